// SPDX-License-Identifier: MIT
#include "tools/meter/association.h"

#include "tools/common/apdu_bytes.h"
#include "tools/common/error.h"

namespace dlmsmeter {
namespace {

using dlmstool::AppendLength;
using dlmstool::ByteReader;
using dlmstool::ToolError;

// Reads and builds the association messages as nested fields of tag, length and content. Reading
// goes from the outside in: ParseAssociationRequest walks the fields and unwraps them with Inner
// and OidNumber. Building goes from the inside out with Wrapped and Field, because a length can be
// written only once its content is complete. The user information may be ciphered, so it is handed
// out as bytes, and ParseInitiateRequest reads it in a separate call.
constexpr uint8_t kOidPrefix[] = {0x60, 0x85, 0x74, 0x05, 0x08};

// tag, BER length, content
void Field(Bytes &out, uint8_t tag, const Bytes &content) {
    out.push_back(tag);
    AppendLength(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
}

// Supplies the inner level of an explicitly tagged field: tag 02 with the value 00 gives 02 01 00,
// and Field with A2 around it gives A2 03 02 01 00.
Bytes Wrapped(uint8_t innerTag, const Bytes &value) {
    Bytes inner;
    Field(inner, innerTag, value);
    return inner;
}

Bytes ObjectIdentifier(uint8_t arc, uint8_t number) {
    Bytes oid(std::begin(kOidPrefix), std::end(kOidPrefix));
    oid.push_back(arc);
    oid.push_back(number);
    return oid;
}

// The last byte of a DLMS object identifier under the given arc.
uint8_t OidNumber(const Bytes &oid, uint8_t arc) {
    // Five bytes of prefix, the arc and the number make seven; the size is tested first because
    // the comparison and oid[5] rely on it.
    if (oid.size() != 7 || !std::equal(std::begin(kOidPrefix), std::end(kOidPrefix), oid.begin()) ||
        oid[5] != arc)
        throw ToolError("AARQ: unknown object identifier");
    return oid[6];
}

// The value inside an explicitly tagged field: inner tag, length, value.
Bytes Inner(const Bytes &content, uint8_t innerTag) {
    ByteReader reader(content, "AARQ");
    if (reader.U8() != innerTag) throw ToolError("AARQ: unexpected inner tag");
    return reader.Take(reader.Length());
}

} // namespace

AssociationRequest ParseAssociationRequest(const Bytes &apdu) {
    ByteReader reader(apdu, "AARQ");
    if (reader.U8() != 0x60) throw ToolError("AARQ: wrong tag");
    const size_t length = reader.Length();
    // The length must cover exactly the rest, which refuses both a truncated message and bytes
    // after it.
    if (length != reader.Remaining()) throw ToolError("AARQ: length does not match");
    AssociationRequest request;
    while (!reader.AtEnd()) {
        const uint8_t tag = reader.U8();
        // The content is taken before the tag is examined, so an unknown field is stepped over
        // whole and the reader stands at the next tag.
        const Bytes content = reader.Take(reader.Length());
        switch (tag) {
        case 0xA1:
            request.Context = OidNumber(Inner(content, 0x06), 1);
            break;
        case 0xA6:
            request.CallingTitle = Inner(content, 0x04);
            break;
        case 0x8B:
            // This field is tagged implicitly: its content is the identifier itself, without the
            // inner 06 that the context in A1 has.
            request.Mechanism = OidNumber(content, 2);
            break;
        case 0xAC:
            request.CallingAuthentication = Inner(content, 0x80);
            break;
        case 0xBE:
            request.UserInformation = Inner(content, 0x04);
            break;
        default:
            break; // fields the meter does not look at
        }
    }
    return request;
}

InitiateRequest ParseInitiateRequest(const Bytes &apdu) {
    ByteReader reader(apdu, "InitiateRequest");
    if (reader.U8() != 0x01) throw ToolError("InitiateRequest: wrong tag");
    // Each optional element begins with a presence byte, zero when it is absent. The key carries
    // its own length, the other two are one byte each; all must be passed to reach the version.
    if (reader.U8() != 0) reader.Skip(reader.Length()); // dedicated key
    if (reader.U8() != 0) reader.Skip(1);               // response allowed
    if (reader.U8() != 0) reader.Skip(1);               // quality of service
    InitiateRequest request;
    request.Version = reader.U8();
    if (reader.U8() != 0x5F) throw ToolError("InitiateRequest: conformance block expected");
    if (reader.U8() != 0x1F) throw ToolError("InitiateRequest: conformance block expected");
    if (reader.U8() != 0x04 || reader.U8() != 0x00)
        throw ToolError("InitiateRequest: conformance block of 24 bits expected");
    request.Conformance = static_cast<uint32_t>(reader.U8()) << 16;
    // A statement of its own fixes the order of the two reads, which the operands of a single |
    // would not.
    request.Conformance |= static_cast<uint32_t>(reader.U16());
    request.MaxPdu = reader.U16();
    return request;
}

Bytes BuildInitiateResponse(uint32_t conformance, uint16_t maxPdu) {
    // Same layout as ParseInitiateRequest expects: the conformance bits follow 5F 1F 04 00, high
    // byte first, then the PDU size, where 1024 goes out as 04 00.
    return {0x08,
            0x00,
            0x06,
            0x5F,
            0x1F,
            0x04,
            0x00,
            static_cast<uint8_t>(conformance >> 16),
            static_cast<uint8_t>(conformance >> 8),
            static_cast<uint8_t>(conformance),
            static_cast<uint8_t>(maxPdu >> 8),
            static_cast<uint8_t>(maxPdu),
            0x00,
            0x07};
}

Bytes BuildConfirmedServiceError(uint8_t choice, uint8_t value) {
    return {0x0E, 0x01, choice, value};
}

Bytes BuildAssociationResponse(const AssociationResponse &response) {
    Bytes content;
    // The fields follow the order of the AARE definition, so a new one belongs at its place in
    // that order, not at the end.
    Field(content, 0xA1, Wrapped(0x06, ObjectIdentifier(1, response.Context)));
    Field(content, 0xA2, Wrapped(0x02, {response.Result}));
    // Three levels: diagnostic 0 without ProviderDiagnostic gives A3 05 A1 03 02 01 00.
    Field(content, 0xA3,
          Wrapped(response.ProviderDiagnostic ? 0xA2 : 0xA1, Wrapped(0x02, {response.Diagnostic})));
    if (!response.RespondingTitle.empty()) Field(content, 0xA4, Wrapped(0x04, response.RespondingTitle));
    // Presence decides, not the value: a mechanism set to 0 is sent too.
    if (response.Mechanism) {
        Field(content, 0x88, {0x07, 0x80}); // responder ACSE requirements: authentication
        Field(content, 0x89, ObjectIdentifier(2, *response.Mechanism));
    }
    if (!response.RespondingAuthentication.empty())
        Field(content, 0xAA, Wrapped(0x80, response.RespondingAuthentication));
    if (!response.UserInformation.empty()) Field(content, 0xBE, Wrapped(0x04, response.UserInformation));
    Bytes apdu;
    Field(apdu, 0x61, content);
    return apdu;
}

} // namespace dlmsmeter
