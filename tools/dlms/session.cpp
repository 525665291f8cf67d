/*
 * Runs a client association with a meter: Associate sends the AARQ, checks the AARE and, for
 * HLS-GMAC, finishes in Authenticate; Request then converts XML to a PDU, sends it and returns the
 * answer as XML. Requests and the challenge answer pass through Send, which ciphers, deciphers and
 * turns exception responses into errors, while the AARQ and RLRQ go straight to the link. With
 * ciphering, Associate must come first, because it stores the meter's system title that Unprotect
 * needs. Invocation counters come from a store that exists only with ciphering or HLS-GMAC.
 */
#include "tools/dlms/session.h"

#include <algorithm>

#include "tools/common/apdu_bytes.h"
#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/options.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/explain.h"
#include "tools/dlms/xml_fields.h"

namespace dlmstool {
namespace {

constexpr uint8_t kSecurityControl = 0x30; // authenticated and encrypted, suite 0
constexpr LogicalName kAssociationName = {0, 0, 40, 0, 0, 255};
constexpr uint8_t kExceptionResponse = 0xD8;

Bytes HexValue(const std::string &xml, const std::string &element, const std::string &what) {
    const auto value = FindValue(xml, element);
    if (!value) throw ToolError("the meter's answer has no " + what);
    return ParseHexOrThrow(*value, what);
}

// The converter's conversions, their failures naming what was being converted.
Bytes Encode(const std::string &xml, const char *what) {
    try {
        return XmlToBytes(xml);
    } catch (const ConversionError &error) {
        throw ToolError(std::string("the converter cannot turn the ") + what +
                        " into a PDU: " + error.what());
    }
}

std::string Decode(const Bytes &pdu, const char *what) {
    try {
        return BytesToXml(pdu);
    } catch (const ConversionError &error) {
        // The PDU is appended in hexadecimal so that the bytes which failed to convert can still
        // be examined from the message.
        throw ToolError(std::string("the converter cannot turn the meter's ") + what +
                        " into XML: " + error.what() + " (PDU " + ToHex(pdu) + ")");
    }
}

// The reasons of a refused association, from the AARE's XML.
std::string Refusal(const std::string &xml) {
    const std::string result = FindValue(xml, "AssociationResult").value_or("??");
    std::string text = "the meter refused the association: result " + result + " (" +
                       Annotate("AssociationResult", result) + ")";
    for (const char *source : {"ACSEServiceUser", "ACSEServiceProvider"})
        if (const auto diagnostic = FindValue(xml, source))
            text += ", " + std::string(source) + " diagnostic " + *diagnostic + " (" +
                    Annotate(source, *diagnostic) + ")";
    // The name and value of a service error stand on the line after the opening ServiceError tag.
    // Stopping at i + 1 < size keeps that next line in range, also when there are no lines at all.
    const auto lines = SplitLines(xml);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto parsed = ParseXmlLine(lines[i]);
        if (!parsed || parsed->StopTag || parsed->Name != "ServiceError") continue;
        if (const auto error = ParseXmlLine(lines[i + 1]))
            text += ", service error " + error->Name + " " + error->Value;
    }
    return text;
}

} // namespace

// Keeps a reference to the link, which must outlive the session. The body reads settings_ because
// the parameter has been moved from. The store and fingerprint are set up only when keys are in
// use.
Session::Session(ApduLink &link, SessionSettings settings) : link_(link), settings_(std::move(settings)) {
    const bool keyed = settings_.Ciphered || settings_.Auth == ClientAuthentication::HighGmac;
    if (keyed) {
        if (settings_.Own.SystemTitle.size() != 8)
            throw ToolError("ciphering and HLS-GMAC need --systitle (8 bytes)");
        counters_.emplace(settings_.CounterFile.empty() ? DefaultCounterPath() : settings_.CounterFile);
        fingerprint_ = KeyFingerprint(settings_.Own.EncryptionKey, settings_.Own.AuthenticationKey);
    }
}

// Requires counters_, so it may be called only with ciphering or HLS-GMAC. Counters are reserved
// under the system title together with the key fingerprint, so another key set has its own count.
uint32_t Session::NextCounter() {
    return counters_->Reserve(ToHex(settings_.Own.SystemTitle), fingerprint_, settings_.CounterFloor);
}

// The tag is looked up before NextCounter runs, so a request without a ciphered form uses up no
// counter. The dlmstool:: prefix is needed because this member hides the free function of the same
// name.
Bytes Session::Protect(const Bytes &apdu) {
    const auto tag = GloTag(apdu.at(0));
    if (!tag) throw ToolError("the request has no glo-ciphered form");
    return WrapCiphered(*tag, dlmstool::Protect(kSecurityControl, apdu, settings_.Own, NextCounter()));
}

// Steps over the tag, reads the length and takes that many bytes as the protected frame.
// serverTitle_ must already hold the title from the AARE.
Bytes Session::Unprotect(const Bytes &apdu) {
    ByteReader reader(apdu, "ciphered response");
    reader.U8();
    const Bytes frame = reader.Take(reader.Length());
    return dlmstool::Unprotect(frame, serverTitle_, settings_.Own);
}

Bytes Session::Send(const Bytes &apdu) {
    // Tag 0x01 is the InitiateRequest, which Associate protects itself before placing it in the
    // AARQ. APDUs without a glo form go out plain even when ciphering is on.
    const bool cipher = settings_.Ciphered && GloTag(apdu.at(0)).has_value() && apdu[0] != 0x01;
    Bytes response = link_.Exchange(cipher ? Protect(apdu) : apdu);
    if (response.empty()) throw ToolError("the meter answered with an empty APDU");
    if (response[0] == kExceptionResponse) {
        // Service error 6 reports a wrong invocation counter and is followed by four bytes, hence
        // the minimum of 7. Without a counter store it falls through to the general message.
        if (response.size() >= 7 && response[2] == 6 && counters_) {
            // The counter is big-endian: 00 00 01 2C gives 1 * 256 + 44 = 300. Raising the store
            // to it lets the next run start from a value the meter accepts.
            const uint32_t expected =
                static_cast<uint32_t>(response[3]) << 24 | response[4] << 16 | response[5] << 8 | response[6];
            counters_->RaiseTo(ToHex(settings_.Own.SystemTitle), fingerprint_, expected);
            throw ToolError("the meter refused the invocation counter: it expects " +
                            std::to_string(expected) + " or higher (recorded in " + counters_->Path() +
                            "; run again)");
        }
        throw ToolError("the meter answered with an exception: " + DescribeException(response));
    }
    if (cipher) {
        // The check runs before Unprotect, which would otherwise read a plain response as tag,
        // length and frame. Exceptions were handled above because they arrive unciphered.
        if (!PlainTagOf(response[0])) throw ToolError("the meter answered a ciphered request in clear");
        return Unprotect(response);
    }
    return response;
}

// The order matters: the AARQ carries our title and challenge, the AARE brings the meter's, and
// only then can its InitiateResponse be deciphered or its challenge answered.
void Session::Associate() {
    AssociationRequestXml request;
    request.Ciphered = settings_.Ciphered;
    std::string initiate = InitiateRequestXml(settings_.MaxPdu);
    // HLS-GMAC needs the title even without ciphering, since the meter uses it to check our
    // answer.
    if (settings_.Ciphered || settings_.Auth == ClientAuthentication::HighGmac)
        request.CallingTitle = settings_.Own.SystemTitle;
    if (settings_.Auth == ClientAuthentication::Low) {
        request.Mechanism = "LOW_SECURITY";
        request.AuthenticationValue.assign(settings_.Password.begin(), settings_.Password.end());
    } else if (settings_.Auth == ClientAuthentication::HighGmac) {
        request.Mechanism = "HIGH_SECURITY_GMAC";
        // Kept in challenge_ because Authenticate later checks the meter's proof against the same
        // bytes.
        challenge_ = RandomChallenge();
        request.AuthenticationValue = challenge_;
    }
    if (settings_.Ciphered) {
        const Bytes plain = Encode(initiate, "InitiateRequest");
        const Bytes frame = dlmstool::Protect(kSecurityControl, plain, settings_.Own, NextCounter());
        initiate = ValueElement(0, "glo_InitiateRequest", ToHex(frame));
    }
    request.UserInformation = initiate;
    const Bytes aare = link_.Exchange(Encode(AssociationRequest(request), "AARQ"));
    const std::string xml = Decode(aare, "AARE");
    if (!HasElement(xml, "AssociationResponse"))
        throw ToolError("the meter did not answer the AARQ with an AARE");
    // A missing result also differs from "00" and is therefore treated as a refusal.
    if (FindValue(xml, "AssociationResult") != "00") throw ToolError(Refusal(xml));
    if (settings_.Ciphered || settings_.Auth == ClientAuthentication::HighGmac)
        serverTitle_ = HexValue(xml, "RespondingAPTitle", "responding AP title (the meter's system title)");
    if (settings_.Ciphered) {
        const Bytes frame = HexValue(xml, "glo_InitiateResponse", "ciphered InitiateResponse");
        const std::string response =
            Decode(dlmstool::Unprotect(frame, serverTitle_, settings_.Own), "InitiateResponse");
        if (!HasElement(response, "InitiateResponse")) throw ToolError("the meter sent no InitiateResponse");
    } else if (!HasElement(xml, "InitiateResponse")) {
        throw ToolError("the meter's AARE carries no InitiateResponse");
    }
    if (settings_.Auth == ClientAuthentication::HighGmac) {
        serverChallenge_ =
            HexValue(xml, "RespondingAuthenticationValue", "challenge (responding authentication value)");
        Authenticate();
    }
}

// Proves our keys first, then checks the meter's proof. It needs serverChallenge_, challenge_ and
// serverTitle_ from Associate.
void Session::Authenticate() {
    // This counter goes into the GMAC. With ciphering, Send reserves another for the request
    // around it, so one authentication takes two here.
    const Bytes answer = GmacResponse(serverChallenge_, settings_.Own, NextCounter());
    const std::string request = ActionRequestNormal(settings_.Invoke, 15, kAssociationName, 1, answer);
    const std::string xml = Decode(Send(Encode(request, "ActionRequest")), "ActionResponse");
    if (FindValue(xml, "Result") != "Success")
        throw ToolError("HLS-GMAC: the meter did not accept our answer to its challenge (" +
                        FindValue(xml, "Result").value_or("no result") + ")");
    const auto proof = FindValue(xml, "OctetString");
    if (!proof) throw ToolError("HLS-GMAC: the meter returned no answer to our challenge");
    if (!CheckGmacResponse(ParseHexOrThrow(*proof, "f(CtoS)"), challenge_, serverTitle_, settings_.Own))
        throw ToolError(
            "HLS-GMAC: the meter's answer to our challenge is wrong (wrong keys, or not this meter)");
}

std::string Session::Request(const std::string &requestXml) {
    Bytes request;
    try {
        request = XmlToBytes(requestXml);
    } catch (const ConversionError &error) {
        throw ToolError("the request does not convert: " + DescribeFailure(error, BlankComments(requestXml)));
    }
    // In a Get or Action request the third byte is the invoke id and priority. It is passed on so
    // that follow-up requests and the joined response carry the caller's value.
    const uint8_t invoke = request.size() > 2 ? request[2] : settings_.Invoke;
    return FollowBlocks(Decode(Send(request), "response"), invoke);
}

// Other responses return unchanged. Blocks must arrive numbered 1, 2, 3 and so on; a gap or repeat
// ends the read, since joining them would corrupt the value.
std::string Session::FollowBlocks(std::string xml, uint8_t invoke) {
    if (!HasElement(xml, "GetResponseWithDataBlock")) return xml;
    Bytes value;
    for (uint32_t expected = 1;; ++expected) {
        if (const auto failure = FindValue(xml, "DataAccessResult"))
            throw ToolError("the meter broke off the data blocks: " + *failure);
        // The block number is hexadecimal text, so 0x is put in front: 0000000A is read as 10.
        const uint32_t block = static_cast<uint32_t>(
            ParseInt("0x" + FindValue(xml, "BlockNumber").value_or(""), "block number", 0, 0xFFFFFFFF));
        if (block != expected)
            throw ToolError("data block " + std::to_string(block) + " received, expected " +
                            std::to_string(expected));
        const Bytes raw = HexValue(xml, "RawData", "raw data of a data block");
        value.insert(value.end(), raw.begin(), raw.end());
        // Only "00" asks for more, so a missing LastBlock ends the loop as well.
        if (FindValue(xml, "LastBlock") != "00") break;
        // Asks by the number of the block just received, which is how the meter learns that it
        // arrived.
        xml = Decode(Send(Encode(GetRequestNextBlock(invoke, block), "GetRequest")), "response");
        if (!HasElement(xml, "GetResponseWithDataBlock"))
            throw ToolError("the meter ended the data blocks early");
    }
    // Rebuilds the response as if it had come in one piece: a four-byte header, where the last
    // 0x00 announces data, then the value. Blocks of 200 and 50 bytes give 254 bytes.
    Bytes whole(4 + value.size());
    whole[0] = 0xC4; // Get-Response-Normal with the joined Data
    whole[1] = 0x01;
    whole[2] = invoke;
    whole[3] = 0x00;
    std::copy(value.begin(), value.end(), whole.begin() + 4);
    return Decode(whole, "joined data blocks");
}

void Session::Release() {
    // A failed release must not hide the result already obtained, so ToolError is dropped, whether
    // from the conversion or the link. Other exceptions still pass.
    try {
        link_.Exchange(Encode(ReleaseRequest(), "RLRQ"));
    } catch (const ToolError &) {}
}

} // namespace dlmstool
