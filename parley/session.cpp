// SPDX-License-Identifier: MIT
#include "parley/session.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "parley/apdu/association.h"
#include "parley/apdu/names.h"
#include "parley/apdu/requests.h"
#include "parley/failure.h"
#include "tessera.h"

namespace parley {
namespace {

// Runs one client session with a meter, from checked settings through association and requests to
// release. Open builds channel, line and link in that order and calls Associate, which for
// HLS-GMAC goes on to Authenticate; the request methods work only after that. Send ciphers,
// exchanges and unwraps one APDU, and SendInBlocks and JoinBlocks repeat it for values too long
// for one. Associate settles meterMaxPdu_, conformance_ and meterTitle_, on which later calls
// depend.
constexpr uint8_t kSecurityControl = 0x30; // authenticated and encrypted
constexpr uint8_t kExceptionResponse = 0xD8, kConfirmedServiceError = 0x0E;
constexpr uint8_t kGloInitiateResponse = 0x28;
// Bits are counted from the top of a 24-bit field: 0x800000 >> 12 is 0x800 and >> 13 is 0x400.
// SendInBlocks tests them against conformance_ before it splits a value.
constexpr uint32_t kBlockTransferWithSet = 0x800000u >> 12, kBlockTransferWithAction = 0x800000u >> 13;
// Tag, the longest A-XDR length of an APDU, security header and tag of a glo-ciphered APDU.
constexpr size_t kCipherOverhead = 1 + 3 + 5 + 12;
constexpr ParleyItem kAssociationObject = {15, {0, 0, 40, 0, 0, 255}, 1};
// Each entry holds the request tag and kind of the continuation blocks, the tag and kind of the
// meter's acknowledgement, the conformance bit needed and two words for messages. The kind of the
// first block is not here: SendSet and SendAction write it into the head.
constexpr Session::Outgoing kSetBlocks{kSetRequest, 3, kSetResponse, 2, kBlockTransferWithSet, "value", "set"};
constexpr Session::Outgoing kActionBlocks{kActionRequest, 6, kActionResponse, 4, kBlockTransferWithAction,
                                          "parameters", "action"};

std::string Text(const char *text) {
    // An omitted setting becomes an empty string, so the checks can report it; building a
    // std::string from null is undefined.
    return text ? text : "";
}

// The glo-ciphered tag of an xDLMS APDU, or 0 when it has none.
uint8_t GloTag(uint8_t tag) {
    // The two groups are shifted differently: 0x01 becomes 0x21, while 0xC0 becomes 0xC8.
    switch (tag) {
    case 0x01: case 0x05: case 0x06: case 0x08: case 0x0C: case 0x0D: case 0x0E: case 0x16: case 0x18:
        return static_cast<uint8_t>(tag + 0x20);
    case 0xC0: case 0xC1: case 0xC3: case 0xC4: case 0xC5: case 0xC7:
        return static_cast<uint8_t>(tag + 8);
    default:
        return 0;
    }
}

bool IsGloResponse(uint8_t tag) {
    // Only the ciphered forms of answers are listed, such as 0xCC for 0xC4 and 0x28 for 0x08. A
    // ciphered request tag such as 0xC8 gives false.
    return tag == 0xCC || tag == 0xCD || tag == 0xCF || tag == 0x28 || tag == 0x2C || tag == 0x2D || tag == 0x2E;
}

// Reads bytes 1 to 4, high byte first, and skips byte 0, the security control. The caller must
// supply at least five bytes; 30 00 00 01 02 gives 258.
uint32_t Counter(const uint8_t *frame) {
    return static_cast<uint32_t>(frame[1]) << 24 | static_cast<uint32_t>(frame[2]) << 16 |
           static_cast<uint32_t>(frame[3]) << 8 | frame[4];
}

// A fresh challenge for each association means that an answer given to an earlier one does not
// match. Each byte keeps the low eight bits of one draw from the device.
Bytes Challenge() {
    std::random_device device;
    Bytes challenge(16);
    for (auto &b : challenge)
        b = static_cast<uint8_t>(device());
    return challenge;
}

void CheckRange(int64_t value, int64_t min, int64_t max, const char *what) {
    // Both ends are allowed. The 64-bit type holds the response limit of 2^40 as well as the
    // 32-bit settings.
    if (value < min || value > max)
        BadArgument(std::string(what) + " must be " + std::to_string(min) + " to " + std::to_string(max) + ", not " +
                    std::to_string(value));
}

// The text of the two lines of a ConfirmedServiceError that name the service and the error.
std::string ServiceErrorText(const Bytes &apdu) {
    // Converts the APDU to XML and picks out the first element inside ServiceError: <Initiate
    // Value="Other" /> would give "Initiate Other". When the conversion fails or the pattern is
    // absent, the caller gets the bytes in hexadecimal, so the text is there either way.
    TOutputBuffer text = nullptr;
    TConversionResult result{};
    PduToXml(apdu.data(), static_cast<int32_t>(apdu.size()), &text, &result);
    std::string out;
    if (result.Code == 0) {
        const std::string xml = reinterpret_cast<const char *>(TesseraBufferData(text));
        const auto at = xml.find("<ServiceError>");
        if (at != std::string::npos) {
            // Starting at + 1 steps over the '<' of the ServiceError tag itself. The positions may
            // be npos from here on and are tested together below.
            const auto start = xml.find('<', at + 1);
            const auto nameEnd = xml.find_first_of(" />", start + 1);
            const auto quote = xml.find('"', nameEnd);
            if (start != std::string::npos && nameEnd != std::string::npos && quote != std::string::npos)
                out = xml.substr(start + 1, nameEnd - start - 1) + " " +
                      xml.substr(quote + 1, xml.find('"', quote + 1) - quote - 1);
        }
    }
    TesseraReleaseBuffer(&text);
    return out.empty() ? Hex(apdu) : out;
}

} // namespace

// All settings are checked here, so Open and the request methods can use them without further
// tests. Texts and keys are copied, but the callbacks and their context pointers are kept as
// given, so the host must keep those valid as long as the session lives.
Session::Session(const ParleySettings &s)
    : settings_(s), observer_(s.Trace, s.Progress, s.ObserverContext,
                              s.Password && s.PasswordLength > 0 ? Bytes(s.Password, s.Password + s.PasswordLength)
                                                                 : Bytes{}) {
    CheckRange(s.Transport, 0, 2, "the transport kind");
    CheckRange(s.Framing, 0, 1, "the framing");
    if (s.Transport == PARLEY_TRANSPORT_SERIAL) {
        device_ = Text(s.Device);
        format_ = s.CharacterFormat ? s.CharacterFormat : "8N1";
        if (device_.empty()) BadArgument("a serial line needs its device");
        if (!ValidBaud(s.Baud)) BadArgument("unsupported baud rate " + std::to_string(s.Baud));
        if (!ValidCharacterFormat(format_))
            BadArgument("the character format must be like 8N1, 7E1 or 8E1, not " + format_);
    } else if (s.Transport == PARLEY_TRANSPORT_TCP) {
        host_ = Text(s.Host);
        if (host_.empty()) BadArgument("TCP needs a host");
        CheckRange(s.Port, 1, 65535, "the TCP port");
    } else if (!s.Send || !s.Receive) {
        BadArgument("the callbacks transport needs both Send and Receive");
    }
    if (s.Framing == PARLEY_FRAMING_WRAPPER) {
        CheckRange(s.ClientAddress, 0, 0xFFFF, "the client wPort");
        CheckRange(s.ServerUpperAddress, 0, 0xFFFF, "the server wPort");
    } else {
        CheckRange(s.ClientAddress, 0, 127, "the client address");
        if (s.ServerAddressSize == 0) {
            // With size 0 the shortest form that holds both addresses is chosen: upper 1 with
            // lower 0 takes 1 byte, upper 1 with lower 17 takes 2, and upper 1 with lower 1000
            // takes 4. Negative values pass this choice but fail the range checks below.
            const bool small = s.ServerUpperAddress < 128 && s.ServerLowerAddress < 128;
            settings_.ServerAddressSize = s.ServerLowerAddress == 0 && s.ServerUpperAddress < 128 ? 1 : small ? 2 : 4;
        }
        const int32_t size = settings_.ServerAddressSize;
        if (size != 1 && size != 2 && size != 4)
            BadArgument("the server address size must be 1, 2 or 4, not " + std::to_string(size));
        // HDLC address bytes carry seven bits each. With 4 bytes each half has two of them, so it
        // reaches 0x3FFF; with 2 bytes each half has one, up to 0x7F. The 1-byte form has no lower
        // half, so the lower address must be 0.
        const int32_t limit = size == 4 ? 0x3FFF : 0x7F;
        CheckRange(s.ServerUpperAddress, 0, limit, "the upper server address");
        CheckRange(s.ServerLowerAddress, 0, size == 1 ? 0 : limit, "the lower server address");
    }
    CheckRange(s.Authentication, 0, 2, "the authentication");
    if (s.Authentication == PARLEY_AUTH_LOW) {
        if (!s.Password || s.PasswordLength <= 0) BadArgument("low-level authentication needs a password");
        CheckRange(s.PasswordLength, 1, 255, "the password's length");
        password_.assign(s.Password, s.Password + s.PasswordLength);
    }
    // The upper bound also lets Associate cast the value to 16 bits without loss.
    CheckRange(s.ProposedMaxPdu, 64, 65535, "the proposed maximum PDU size");
    CheckRange(s.FirstByteTimeoutMs, 1, 3600000, "the first-byte time-out");
    CheckRange(s.InterByteTimeoutMs, 1, 3600000, "the inter-byte time-out");
    CheckRange(s.CallTimeoutMs, 0, INT32_MAX, "the call time-out");
    CheckRange(s.SessionTimeoutMs, 0, INT32_MAX, "the session time-out");
    CheckRange(s.Retries, 0, 20, "the retries");
    CheckRange(s.MaxResponseBytes, 1024, INT64_C(1) << 40, "the largest response");
    if (Keyed()) {
        keys_ = Keys(Text(s.EncryptionKey), Text(s.AuthenticationKey));
        // Must come before counters_ is built, because that constructor may cipher with the keys
        // to get their fingerprint.
        keys_.Check();
        std::copy(std::begin(s.SystemTitle), std::end(s.SystemTitle), title_.begin());
        if (std::all_of(title_.begin(), title_.end(), [](uint8_t b) { return b == 0; }))
            BadArgument("ciphering and HLS-GMAC need the client's system title (it is all zero)");
        counterFile_ = Text(s.CounterFile);
        counters_.emplace(s, counterFile_, title_, keys_);
    }
    // The copies own what the caller's pointers pointed to.
    settings_.Device = settings_.CharacterFormat = settings_.Host = settings_.CounterFile = nullptr;
    settings_.EncryptionKey = settings_.AuthenticationKey = nullptr;
    settings_.Password = nullptr;
}

Session::~Session() {
    // Takes the link and line down without a release request; a caller who wants one calls Release
    // first.
    Close();
    std::fill(password_.begin(), password_.end(), 0);
}

void Session::BeginCall() {
    // There is no line before Open or after Close, and the block count must restart even then.
    if (line_) line_->BeginCall();
    observer_.SetBlocks(blocks_ = 0);
}

void Session::AfterFailure(const Failure &failure) {
    // After a transport or link failure the state of the connection is unknown, so it is dropped
    // and the caller must open again. Other failures, such as a refused request, leave the session
    // usable.
    if (failure.Code == PARLEY_TRANSPORT || failure.Code == PARLEY_LINK) Close();
}

void Session::RequireAssociation() const {
    // Only Associate sets associated_; Release and Close clear it. Requests after Release are
    // therefore refused although the line still exists.
    if (!associated_) BadArgument("the session is not open");
}

void Session::Open() {
    // Tests the line and not associated_, so a released session must be closed before it can be
    // opened again.
    if (line_) BadArgument("the session is open already");
    // A counter store that cannot be read fails here, before any frame leaves.
    if (counters_) counters_->Check();
    Timing timing{settings_.FirstByteTimeoutMs, settings_.InterByteTimeoutMs, settings_.CallTimeoutMs,
                  settings_.SessionTimeoutMs, settings_.MaxResponseBytes};
    std::unique_ptr<Channel> channel;
    if (settings_.Transport == PARLEY_TRANSPORT_SERIAL)
        channel = OpenSerial({device_, settings_.Baud, format_});
    else if (settings_.Transport == PARLEY_TRANSPORT_TCP)
        channel = ConnectTcp(host_, settings_.Port, settings_.FirstByteTimeoutMs);
    else
        channel = HostChannel(settings_.Send, settings_.Receive, settings_.TransportContext);
    line_ = std::make_unique<Line>(std::move(channel), timing, observer_);
    // The session clock starts once the channel exists; connecting over TCP is given the
    // first-byte time-out instead.
    line_->Limits().StartSession(settings_.SessionTimeoutMs);
    line_->BeginCall();
    try {
        const LinkAddress address{settings_.ClientAddress, settings_.ServerUpperAddress, settings_.ServerLowerAddress,
                                  settings_.ServerAddressSize, settings_.Retries};
        link_ = settings_.Framing == PARLEY_FRAMING_WRAPPER ? WrapperLink(*line_, address) : HdlcLink(*line_, address);
        link_->Connect();
        Associate();
    } catch (...) {
        // Without this a failed association would leave line_ set, and the next Open would report
        // an open session.
        Close();
        throw;
    }
}

// Exchanges AARQ and AARE directly on the link and not through Send, because only the
// InitiateRequest inside is ciphered while the AARQ around it stays plain. The answer is then
// taken apart in a fixed order: result, meter title, InitiateResponse, and last the meter's
// challenge.
void Session::Associate() {
    AssociationRequest request;
    request.Ciphered = settings_.Ciphered != 0;
    request.Authentication = settings_.Authentication;
    if (Keyed()) request.CallingTitle.assign(title_.begin(), title_.end());
    if (settings_.Authentication == PARLEY_AUTH_LOW) request.AuthenticationValue = password_;
    if (settings_.Authentication == PARLEY_AUTH_HLS_GMAC) request.AuthenticationValue = challenge_ = Challenge();
    const Bytes initiate =
        BuildInitiateRequest(settings_.ProposedConformance, static_cast<uint16_t>(settings_.ProposedMaxPdu));
    observer_.Trace(PARLEY_TRACE_APDU_OUT, initiate.data(), initiate.size());
    if (settings_.Ciphered) {
        const Bytes frame = keys_.Protect(kSecurityControl, initiate.data(), initiate.size(), title_, counters_->Next());
        // The ciphered form is the glo tag, the length and the frame. An InitiateRequest with tag
        // 0x01 goes out under 0x21.
        request.UserInformation = {GloTag(initiate[0])};
        AppendLength(request.UserInformation, frame.size());
        Append(request.UserInformation, frame);
    } else {
        request.UserInformation = initiate;
    }
    const Bytes aarq = BuildAarq(request);
    const Bytes aare = link_->Exchange(aarq);
    observer_.Trace(PARLEY_TRACE_APDU_IN, aare.data(), aare.size());
    const AssociationResponse response = ParseAare(aare);
    if (response.Result != 0) {
        std::string text = "the meter refused the association: result " + Hex(&response.Result, 1) + " (" +
                           AssociationResultName(response.Result) + ")";
        // The failure carries the diagnostic with its source in the higher bits: 0x100 is added
        // for the service user, 0x200 for the provider. User diagnostic 13 becomes 0x10D, and 0
        // means that neither was given.
        uint32_t value = 0;
        if (response.UserDiagnostic) {
            text += ", ACSEServiceUser diagnostic " + Hex(&*response.UserDiagnostic, 1) + " (" +
                    UserDiagnosticName(*response.UserDiagnostic) + ")";
            value = 0x100u + *response.UserDiagnostic;
        } else if (response.ProviderDiagnostic) {
            text += ", ACSEServiceProvider diagnostic " + Hex(&*response.ProviderDiagnostic, 1) + " (" +
                    ProviderDiagnosticName(*response.ProviderDiagnostic) + ")";
            value = 0x200u + *response.ProviderDiagnostic;
        }
        if (!response.UserInformation.empty() && response.UserInformation[0] == kConfirmedServiceError)
            text += ", service error " + ServiceErrorText(response.UserInformation);
        Fail(PARLEY_ASSOCIATION_REFUSED, text, response.Result, value);
    }
    if (Keyed()) {
        // The title must be stored before Unwrap runs, since Unprotect needs the sender's title to
        // open the frame. Authenticate uses it again to check the meter's proof.
        if (response.RespondingTitle.size() != 8)
            ProtocolFault("the meter's answer has no responding AP title (the meter's system title)");
        std::copy(response.RespondingTitle.begin(), response.RespondingTitle.end(), meterTitle_.begin());
    }
    Bytes user = response.UserInformation;
    if (user.empty()) ProtocolFault("the meter's AARE carries no InitiateResponse");
    if (settings_.Ciphered) {
        if (user[0] != kGloInitiateResponse) ProtocolFault("the meter sent no ciphered InitiateResponse");
        user = Unwrap(user);
    } else if (user[0] == kGloInitiateResponse) {
        ProtocolFault("the meter sent a ciphered InitiateResponse to a plain association");
    }
    // Tested after unwrapping, so it catches both plain and ciphered errors. The AARE's result is
    // 0 on this path, so a fixed 1 is reported in its place.
    if (user[0] == kConfirmedServiceError)
        Fail(PARLEY_ASSOCIATION_REFUSED, "the meter refused the InitiateRequest: service error " + ServiceErrorText(user),
             1, 0);
    const InitiateResponse negotiated = ParseInitiateResponse(user);
    meterMaxPdu_ = negotiated.MaxPdu;
    conformance_ = negotiated.Conformance;
    if (meterMaxPdu_ < 12) ProtocolFault("the meter announces a maximum receive PDU of " + std::to_string(meterMaxPdu_) + " bytes");
    // Set before Authenticate so that Send enforces the meter's size limit there too. If the
    // authentication fails, the Close in Open clears it again.
    associated_ = true;
    if (settings_.Authentication == PARLEY_AUTH_HLS_GMAC) {
        if (response.RespondingAuthentication.empty())
            ProtocolFault("the meter's answer has no challenge (responding authentication value)");
        Authenticate(response.RespondingAuthentication);
    }
}

// Proves the client's keys to the meter, then checks the meter's proof over our own challenge. The
// counter taken here is for the answer; when the session is ciphered, Send reserves another for
// the frame that carries it.
void Session::Authenticate(const Bytes &serverChallenge) {
    const Bytes answer = keys_.GmacAnswer(serverChallenge, title_, counters_->Next());
    // The parameter is an octet string: 09, the length 11 (17 in decimal), then the 17 bytes of
    // the answer.
    Bytes parameter{0x09};
    AppendLength(parameter, answer.size());
    Append(parameter, answer);
    const Bytes response = Send(ActionNormal(settings_.InvokeId, kAssociationObject, &parameter));
    Reader reader(response, "answer to the challenge");
    if (reader.U8() != kActionResponse || reader.U8() != 1)
        ProtocolFault("the meter answered the challenge with something else than an Action-Response");
    reader.U8();
    const uint8_t result = reader.U8();
    if (result != 0)
        Fail(PARLEY_SECURITY,
             std::string("HLS-GMAC: the meter did not accept our answer to its challenge (") + ResultName(result, true) + ")",
             PARLEY_SECURITY_AUTHENTICATION);
    const bool present = reader.U8() != 0;
    // The reads run left to right, and each one consumes input: presence byte, data choice,
    // octet-string tag, length. Reordering the conditions would compare the wrong bytes.
    if (!present || reader.U8() != 0 || reader.U8() != 0x09 || reader.Length() != 17)
        Fail(PARLEY_SECURITY, "HLS-GMAC: the meter returned no answer to our challenge", PARLEY_SECURITY_AUTHENTICATION);
    const uint8_t *proof = reader.Take(17);
    // The meter's answer is recomputed from our challenge with its title and the counter it sent,
    // so both sides agree only when they hold the same keys. Using our own title here would make a
    // correct answer fail.
    const Bytes expected = keys_.GmacAnswer(challenge_, meterTitle_, Counter(proof));
    if (proof[0] != 0x10 || !SameBytes(proof, expected.data(), expected.size()))
        Fail(PARLEY_SECURITY, "HLS-GMAC: the meter's answer to our challenge is wrong (wrong keys, or not this meter)",
             PARLEY_SECURITY_AUTHENTICATION);
}

bool Session::Fits(size_t apduSize) const {
    // Counts the largest ciphering overhead, 21 bytes. If the meter takes 128 bytes, a ciphered
    // session passes APDUs up to 107 bytes and a plain one up to 128.
    return apduSize + (settings_.Ciphered ? kCipherOverhead : 0) <= meterMaxPdu_;
}

// Sends one APDU and returns the answer in clear. Exceptions and service errors become failures
// here, so callers see only other answers, and they never see an empty one.
Bytes Session::Send(const Bytes &apdu) {
    observer_.Trace(PARLEY_TRACE_APDU_OUT, apdu.data(), apdu.size());
    const uint8_t glo = settings_.Ciphered ? GloTag(apdu.at(0)) : 0;
    Bytes wire;
    if (glo) {
        const Bytes frame = keys_.Protect(kSecurityControl, apdu.data(), apdu.size(), title_, counters_->Next());
        wire.reserve(frame.size() + 4);
        wire.push_back(glo);
        AppendLength(wire, frame.size());
        Append(wire, frame);
    }
    const Bytes &out = glo ? wire : apdu;
    // Measured after ciphering, because the limit applies to the bytes on the wire. A ciphered
    // request refused here has already used up its counter.
    if (associated_ && out.size() > meterMaxPdu_)
        Fail(PARLEY_LIMIT, "the request of " + std::to_string(out.size()) +
                               " bytes exceeds the meter's maximum receive PDU of " + std::to_string(meterMaxPdu_) +
                               " bytes; nothing was sent");
    Bytes response = link_->Exchange(out);
    if (response.empty()) ProtocolFault("the meter answered with an empty APDU");
    // Errors are looked at before the ciphering test, since they may arrive in clear even for a
    // ciphered request. A service error can also be inside the ciphered answer, so that test is
    // repeated after Unwrap.
    if (response[0] == kExceptionResponse) Refused(response);
    if (response[0] == kConfirmedServiceError)
        ProtocolFault("the meter answered with a service error: " + ServiceErrorText(response));
    if (glo) {
        if (!IsGloResponse(response[0]))
            Fail(PARLEY_SECURITY, "the meter answered a ciphered request in clear", PARLEY_SECURITY_UNPROTECTED);
        response = Unwrap(response);
        if (response.empty()) ProtocolFault("the meter's ciphered answer holds an empty APDU");
        if (response[0] == kConfirmedServiceError)
            ProtocolFault("the meter answered with a service error: " + ServiceErrorText(response));
    }
    observer_.Trace(PARLEY_TRACE_APDU_IN, response.data(), response.size());
    return response;
}

// Opens one ciphered answer: tag, length, then the frame with its security header. The meter's
// counters must rise strictly within a session; the first frame has nothing to be compared with.
Bytes Session::Unwrap(const Bytes &response) {
    Reader reader(response, "ciphered answer");
    reader.U8();
    const size_t size = reader.Length();
    const uint8_t *frame = reader.Take(size);
    // Counter reads up to frame[4], so the five header bytes must be there before it is called.
    if (size < 5) ProtocolFault("the meter's ciphered answer has no security header");
    // Bit 0x10 of the control byte marks an authenticated frame: 0x30 passes, 0x20 fails.
    if ((frame[0] & 0x10) == 0)
        Fail(PARLEY_SECURITY, "the meter's ciphered answer carries no authentication tag (security control " +
                                  Hex(frame, 1) + ")",
             PARLEY_SECURITY_UNPROTECTED);
    const uint32_t counter = Counter(frame);
    if (lastMeterCounter_ && counter <= *lastMeterCounter_)
        Fail(PARLEY_SECURITY, "the meter's answer repeats an old invocation counter (" + std::to_string(counter) +
                                  " after " + std::to_string(*lastMeterCounter_) + "): a replay",
             PARLEY_SECURITY_COUNTER);
    Bytes plain = keys_.Unprotect(frame, size, meterTitle_);
    // Recorded only after the tag check has passed. Otherwise a damaged frame with a high counter
    // would make the genuine ones after it look old.
    lastMeterCounter_ = counter;
    return plain;
}

// Turns an exception answer into a failure and does not return. Bytes missing from a short answer
// are read as 0.
void Session::Refused(const Bytes &exception) {
    const uint8_t state = exception.size() > 1 ? exception[1] : 0;
    const uint8_t service = exception.size() > 2 ? exception[2] : 0;
    if (service == 6 && counters_) {
        // The expected counter follows the service error, in bytes 3 to 6. Counter skips the first
        // byte it is given, hence data() + 2: D8 01 06 00 00 10 00 gives 4096. The value is passed
        // on before the failure, so that a later run can start high enough.
        const bool said = exception.size() >= 7;
        const uint32_t expected = said ? Counter(exception.data() + 2) : 0;
        if (said) counters_->Expected(expected);
        Fail(PARLEY_SECURITY,
             said ? "the meter refused the invocation counter: it expects " + std::to_string(expected) +
                        " or higher (recorded in " + counters_->Where() + "; run again)"
                  : std::string("the meter refused the invocation counter"),
             PARLEY_SECURITY_COUNTER, expected);
    }
    const std::string text = "the meter answered with an exception: state error " + std::to_string(state) + " (" +
                             ExceptionStateErrorName(state) + "), service error " + std::to_string(service) + " (" +
                             ExceptionServiceErrorName(service) + ")";
    // Reported as a limit so that the caller can tell it from a protocol fault.
    if (service == 4) Fail(PARLEY_LIMIT, text);
    if (service == 5)
        Fail(PARLEY_SECURITY,
             text + ": the meter could not decipher the request (wrong keys, or an invocation counter below the one "
                    "it expects: raise the lowest counter to send)",
             PARLEY_SECURITY_TAG);
    ProtocolFault(text);
}

// Collects the raw bytes of a block sequence, beginning with a first block already received and
// asking for each further one. If the meter refuses midway, refused holds its result code and the
// bytes so far are returned; the caller must look at refused before using them.
Bytes Session::JoinBlocks(Bytes response, const Incoming &kind, std::optional<uint8_t> &refused) {
    const uint8_t invoke = response[2];
    Bytes value;
    int64_t total = 0;
    for (uint32_t expected = 1;; ++expected) {
        Reader reader(response, kind.What);
        reader.Take(3);
        const bool last = reader.U8() != 0;
        const uint32_t block = reader.U32();
        // Blocks count from 1 without gaps, so a repeated or skipped block fails instead of
        // corrupting the joined value.
        if (block != expected)
            ProtocolFault(std::string(kind.What) + " " + std::to_string(block) + " received, expected " +
                          std::to_string(expected));
        // Data blocks put a choice byte before the content: 0 for raw data, anything else for a
        // result code. Parameter blocks have no such byte, and reading one would shift the length.
        if (kind.Choice && reader.U8() != 0) {
            refused = reader.U8();
            return value;
        }
        const size_t size = reader.Length();
        const uint8_t *raw = reader.Take(size);
        // Counts whole responses with their headers, not just the content. A meter that keeps
        // sending empty blocks therefore still reaches the limit, and the loop ends.
        total += static_cast<int64_t>(response.size());
        if (total > settings_.MaxResponseBytes)
            Fail(PARLEY_LIMIT, std::string("the meter's ") + kind.What + "s exceed the largest response accepted (" +
                                   std::to_string(settings_.MaxResponseBytes) + " bytes)");
        Append(value, raw, size);
        observer_.SetBlocks(++blocks_);
        observer_.Progress(line_->Received());
        if (last) return value;
        // Names the block just received, which acknowledges it and asks for the one after it.
        Bytes next{kind.RequestTag, 2, invoke};
        Append32(next, block);
        response = Send(next);
        // Checked before the loop goes on, because the reads at its top assume a block of the same
        // kind.
        if (response.size() < 3 || response[0] != kind.Tag || response[1] != 2)
            ProtocolFault(std::string("the meter ended the ") + kind.What + "s early");
    }
}

// Rebuilds the answer the meter would have sent in one piece, so MakeReply needs no knowledge of
// blocks.
Bytes Session::FollowGetBlocks(Bytes response, bool list) {
    static constexpr Incoming kGetBlocks{kGetResponse, kGetRequest, true, "data block"};
    const uint8_t invoke = response.size() > 2 ? response[2] : settings_.InvokeId;
    std::optional<uint8_t> refused;
    const Bytes value = JoinBlocks(std::move(response), kGetBlocks, refused);
    // A refused single item has a normal answer form: choice 1 and the result code. A list has no
    // place for one code covering the whole answer, so there it becomes a failure.
    if (refused && !list) return {kGetResponse, 1, invoke, 1, *refused};
    if (refused)
        Fail(PARLEY_ACCESS_REFUSED, std::string("the meter broke off the data blocks: ") + ResultName(*refused, false),
             *refused);
    Bytes whole{kGetResponse, static_cast<uint8_t>(list ? 3 : 1), invoke};
    // The choice byte 0 announces data for a single item. In a list the joined bytes already carry
    // a count and a choice for each item.
    if (!list) whole.push_back(0x00);
    whole.reserve(whole.size() + value.size());
    Append(whole, value);
    return whole;
}

// An answer in parameter blocks: each acknowledged with Action-Request-Next-PBlock; joined, they are
// what follows the invoke id of one Action-Response-Normal (the action result, the presence byte and
// the return parameters), or of an Action-Response-With-List (the count and the responses).
Bytes Session::FollowActionBlocks(Bytes response, bool list) {
    static constexpr Incoming kActionBlocks{kActionResponse, kActionRequest, false, "parameter block"};
    // Answers that did not come in blocks pass through unchanged, so callers need not test first.
    if (response.size() < 3 || response[0] != kActionResponse || response[1] != 2) return response;
    const uint8_t invoke = response[2];
    std::optional<uint8_t> refused;
    Bytes whole{kActionResponse, static_cast<uint8_t>(list ? 3 : 1), invoke};
    Append(whole, JoinBlocks(std::move(response), kActionBlocks, refused));
    return whole;
}

// Sends a request whose value does not fit one APDU: the head (tag, first-block kind, invoke id,
// descriptor) with the first block, then the continuation blocks, each acknowledged by the meter.
// The meter's answer to the last block (or an early refusal) is returned.
Bytes Session::SendInBlocks(const Outgoing &kind, const Bytes &head, const Bytes &value) {
    // Checked before the first block leaves, so a meter without the service gets no partial value.
    if (!(conformance_ & kind.Conformance))
        Fail(PARLEY_LIMIT, "the " + std::string(kind.What) + " of " + std::to_string(value.size()) +
                               " bytes does not fit the meter's maximum receive PDU of " +
                               std::to_string(meterMaxPdu_) + " bytes, and the meter offers no block transfer with " +
                               kind.Service + "; nothing was sent");
    const uint8_t invoke = head[2];
    // Example with a limit of 128 and ciphering: the overhead is 8 + 21 = 29. A set's first block
    // has a 13-byte head and room for 86 bytes, later ones a 3-byte head and room for 96. A value
    // of 200 bytes goes as 86, 96 and 18.
    const size_t overhead = 8 + (settings_.Ciphered ? kCipherOverhead : 0); // block header and ciphering
    size_t sent = 0;
    for (uint32_t number = 1;; ++number) {
        Bytes apdu = number == 1 ? head : Bytes{kind.Tag, kind.NextKind, invoke};
        // Keeps the unsigned subtraction below from wrapping to a huge block size, and equality
        // would mean blocks that carry nothing. Later heads are shorter, so a first block that
        // passes means the rest do too.
        if (meterMaxPdu_ <= apdu.size() + overhead)
            Fail(PARLEY_LIMIT, "the meter's maximum receive PDU of " + std::to_string(meterMaxPdu_) +
                                   " bytes leaves no room for a block");
        const size_t size = std::min(meterMaxPdu_ - apdu.size() - overhead, value.size() - sent);
        const bool last = sent + size == value.size();
        AppendBlock(apdu, last, number, value.data() + sent, size);
        sent += size;
        Bytes response = Send(apdu);
        // An acknowledgement needs seven bytes: tag, kind, invoke id and a 4-byte block number.
        // Any other answer before the last block ends the transfer and goes to the caller as the
        // meter's verdict.
        if (last || response.size() < 7 || response[0] != kind.AckTag || response[1] != kind.AckKind) return response;
        Reader reader(response, "block acknowledgement");
        reader.Take(3);
        if (reader.U32() != number)
            ProtocolFault("the meter acknowledged another block than " + std::to_string(number));
    }
}

// A Set-Request-Normal without access selection: whole when it fits the meter, else its value in
// data blocks behind the same descriptor.
Bytes Session::SendSet(const Bytes &normal) {
    if (Fits(normal.size())) return Send(normal);
    // Byte 12 is the access selection flag and stays in the head, so the value starts at byte 13.
    // This holds only when that flag is 0; Exchange checks it before calling.
    Bytes head(normal.begin(), normal.begin() + 13); // tag, kind, invoke id, descriptor, no selection
    head[1] = 2;
    return SendInBlocks(kSetBlocks, head, Bytes(normal.begin() + 13, normal.end()));
}

// An Action-Request-Normal: whole when it fits the meter, else its parameters in parameter blocks;
// an answer in parameter blocks is joined either way.
Bytes Session::SendAction(const Bytes &normal) {
    if (Fits(normal.size())) return FollowActionBlocks(Send(normal), false);
    // Unlike a set, byte 12 is left out: it only says that parameters follow, and the first
    // block's form has no such byte. The blocks carry the parameters from byte 13 on.
    Bytes head(normal.begin(), normal.begin() + 12); // tag, kind, invoke id, descriptor
    head[1] = 4;
    return FollowActionBlocks(SendInBlocks(kActionBlocks, head, Bytes(normal.begin() + 13, normal.end())), false);
}

Reply Session::Get(const ParleyItem &item, const ParleySelection *selection) {
    RequireAssociation();
    const Bytes request = GetNormal(settings_.InvokeId, item, selection ? SelectionBytes(*selection) : Bytes{});
    Bytes response = Send(request);
    // Kind 2 is an answer in data blocks; it is joined before the reply is made.
    if (response.size() >= 2 && response[0] == kGetResponse && response[1] == 2)
        response = FollowGetBlocks(std::move(response), false);
    return MakeReply(std::move(response));
}

Reply Session::GetList(const ParleyItem *items, const ParleySelection *selections, int32_t count) {
    RequireAssociation();
    if (count < 1 || !items) BadArgument("a list needs at least one item");
    // Without selections each entry stays empty, which stands for an item with no access
    // selection.
    std::vector<Bytes> encoded(static_cast<size_t>(count));
    if (selections)
        for (int32_t i = 0; i < count; ++i)
            encoded[static_cast<size_t>(i)] = SelectionBytes(selections[i]);
    const Bytes request = GetWithList(settings_.InvokeId, items, encoded);
    // A list of items is not split into blocks, so its size is checked up front and the message
    // can name the item count.
    if (!Fits(request.size()))
        Fail(PARLEY_LIMIT, "the list of " + std::to_string(count) + " items (" + std::to_string(request.size()) +
                               " bytes) exceeds the meter's maximum receive PDU of " + std::to_string(meterMaxPdu_) +
                               " bytes; nothing was sent");
    Bytes response = Send(request);
    if (response.size() >= 2 && response[0] == kGetResponse && response[1] == 2)
        response = FollowGetBlocks(std::move(response), true);
    return MakeReply(std::move(response));
}

Reply Session::Set(const ParleyItem &item, const char *valueXml) {
    RequireAssociation();
    return MakeReply(SendSet(SetNormal(settings_.InvokeId, item, DataFromXml(valueXml, "value"))));
}

Reply Session::Action(const ParleyItem &item, const char *parameterXml) {
    RequireAssociation();
    // A null text means a method without parameter and is passed on as a null pointer. An empty
    // text is not the same: it still goes to the converter.
    const Bytes parameters = parameterXml ? DataFromXml(parameterXml, "method's parameter") : Bytes{};
    return MakeReply(SendAction(ActionNormal(settings_.InvokeId, item, parameterXml ? &parameters : nullptr)));
}

// Takes any request as XML, converts it and sends it along the same paths as the typed methods, so
// long values and answers in blocks are handled here too.
Reply Session::Exchange(const char *requestXml) {
    RequireAssociation();
    if (!requestXml) BadArgument("the request is missing");
    TOutputBuffer pdu = nullptr;
    TConversionResult result{};
    XmlToPdu(requestXml, &pdu, &result);
    if (result.Code != 0)
        Fail(PARLEY_BAD_ARGUMENT,
             std::string("the request does not convert: ") + result.Message + " (at position " +
                 std::to_string(result.Position) + ")",
             0, static_cast<uint32_t>(result.Position));
    const uint8_t *data = TesseraBufferData(pdu);
    // Copies the bytes before the library's buffer is released; data is not valid after that.
    Bytes request(data, data + TesseraBufferSize(pdu));
    TesseraReleaseBuffer(&pdu);
    if (request.empty() || request[0] == 0xFF) BadArgument("the request is a bare Data value, not an APDU");
    // A Set- or Action-Request-Normal (without access selection) too long for the meter goes in blocks.
    const bool normal = request.size() > 13 && request[1] == 1;
    if (normal && request[0] == kSetRequest && request[12] == 0) return MakeReply(SendSet(request));
    if (normal && request[0] == kActionRequest) return MakeReply(SendAction(request));
    Bytes response = Send(request);
    if (request[0] == kGetRequest && response.size() >= 2 && response[0] == kGetResponse && response[1] == 2)
        response = FollowGetBlocks(std::move(response), request.size() > 1 && request[1] == 3);
    if (request[0] == kActionRequest)
        response = FollowActionBlocks(std::move(response), request.size() > 1 && (request[1] == 3 || request[1] == 5));
    return MakeReply(std::move(response));
}

void Session::Release() {
    RequireAssociation();
    // Cleared before the exchange, so the session counts as released even if the meter does not
    // answer. The line stays up until Close.
    associated_ = false;
    const Bytes rlrq = BuildRlrq();
    observer_.Trace(PARLEY_TRACE_APDU_OUT, rlrq.data(), rlrq.size());
    const Bytes rlre = link_->Exchange(rlrq);
    observer_.Trace(PARLEY_TRACE_APDU_IN, rlre.data(), rlre.size());
    if (rlre.empty() || rlre[0] != 0x63) ProtocolFault("the meter did not answer the release request with a release response");
}

// Safe to repeat and to call on a half-built session, as Open does on failure, since each part is
// tested or reset without harm when absent.
void Session::Close() {
    associated_ = false;
    lastMeterCounter_.reset();
    if (link_) {
        // The link works over the line, so it is disconnected and destroyed while the line still
        // exists.
        link_->Disconnect();
        link_.reset();
    }
    line_.reset();
}

} // namespace parley
