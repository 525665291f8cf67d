// SPDX-License-Identifier: MIT
#include "parley/apdu/association.h"

#include "parley/failure.h"

namespace parley {
namespace {

// Encodes the association requests and decodes the meter's answers. Builders work from the inside
// out, because a field's length stands before its contents and so the contents must be complete
// first. Parsers give nested contents a Reader limited to that field, so an inner length cannot
// reach past it, and a malformed answer ends in ProtocolFault. The bytes of BuildInitiateRequest
// can travel as the AARQ's UserInformation; the UserInformation from ParseAare must be plain
// before ParseInitiateResponse can read it.
constexpr uint8_t kContextLn = 1, kContextLnCiphered = 3;
constexpr uint8_t kMechanismLow = 1, kMechanismGmac = 5;

// A BER length: short form, 81 or 82.
void AppendBerLength(Bytes &out, size_t length) {
    AppendLength(out, length);
}

void AppendField(Bytes &out, uint8_t tag, const Bytes &contents) {
    out.push_back(tag);
    AppendBerLength(out, contents.size());
    Append(out, contents);
}

Bytes Wrapped(uint8_t innerTag, const Bytes &value) {
    Bytes inner;
    AppendField(inner, innerTag, value);
    return inner;
}

// 2.16.756.5.8.kind.last: an application context (kind 1) or a mechanism name (kind 2).
Bytes ObjectId(uint8_t kind, uint8_t last) {
    return {0x60, 0x85, 0x74, 0x05, 0x08, kind, last};
}

// The fields of a BER record: tag, contents.
struct Field {
    uint8_t Tag;
    // Points into the reader's buffer without owning it, so a Field must not outlive the APDU it
    // was read from.
    const uint8_t *Data;
    size_t Size;
};

// Lengths 0 to 127 are the first byte itself; 82 01 04 gives 260. The indefinite form 80 and forms
// from 83 up are refused.
size_t BerLength(Reader &reader) {
    const uint8_t first = reader.U8();
    if (first < 0x80) return first;
    if (first == 0x81) return reader.U8();
    if (first == 0x82) return reader.U16();
    ProtocolFault("the meter's AARE holds a length form that is not used");
}

Field ReadField(Reader &reader) {
    const uint8_t tag = reader.U8();
    const size_t size = BerLength(reader);
    return {tag, reader.Take(size), size};
}

// The contents of a field that wraps one inner field with tag `inner`.
Bytes Inner(const Field &field, uint8_t inner) {
    // Reads only the first inner field; an empty one gives empty Bytes.
    Reader reader(field.Data, field.Size, "AARE");
    const Field value = ReadField(reader);
    if (value.Tag != inner) ProtocolFault("the meter's AARE holds an unexpected inner tag");
    return Bytes(value.Data, value.Data + value.Size);
}

uint8_t SmallInteger(const Field &field) {
    // Contents 02 01 00 give 0; an integer of two or more bytes is refused, even if its value is
    // small.
    const Bytes value = Inner(field, 0x02);
    if (value.size() != 1) ProtocolFault("the meter's AARE holds a result of " + std::to_string(value.size()) + " bytes");
    return value[0];
}

} // namespace

Bytes BuildInitiateRequest(uint32_t conformance, uint16_t maxPdu) {
    // Only the low 24 bits of conformance are sent: 0x00501D becomes 00 50 1D. The 04 counts the
    // 00 before them as well as these three bytes.
    Bytes apdu{0x01, 0x00, 0x00, 0x00, 0x06, 0x5F, 0x1F, 0x04, 0x00, static_cast<uint8_t>(conformance >> 16),
               static_cast<uint8_t>(conformance >> 8), static_cast<uint8_t>(conformance)};
    Append16(apdu, maxPdu);
    return apdu;
}

Bytes BuildAarq(const AssociationRequest &request) {
    Bytes body;
    // The fields must stay in ascending tag order, as the AARQ is a sequence. For the unciphered
    // context this one is A1 09 06 07 60 85 74 05 08 01 01.
    AppendField(body, 0xA1, Wrapped(0x06, ObjectId(1, request.Ciphered ? kContextLnCiphered : kContextLn)));
    if (!request.CallingTitle.empty()) AppendField(body, 0xA6, Wrapped(0x04, request.CallingTitle));
    if (request.Authentication != PARLEY_AUTH_NONE) {
        // A bit string with 7 unused bits, which leaves the single bit 1.
        AppendField(body, 0x8A, {0x07, 0x80});
        // Here the object identifier goes in without an inner 06 tag, unlike the context name
        // above. Each kind other than none and low gets the GMAC mechanism.
        AppendField(body, 0x8B,
                    ObjectId(2, request.Authentication == PARLEY_AUTH_LOW ? kMechanismLow : kMechanismGmac));
    }
    if (!request.AuthenticationValue.empty()) AppendField(body, 0xAC, Wrapped(0x80, request.AuthenticationValue));
    if (!request.UserInformation.empty()) AppendField(body, 0xBE, Wrapped(0x04, request.UserInformation));
    Bytes apdu;
    AppendField(apdu, 0x60, body);
    return apdu;
}

AssociationResponse ParseAare(const Bytes &apdu) {
    Reader outer(apdu, "AARE");
    if (outer.U8() != 0x61) ProtocolFault("the meter did not answer the AARQ with an AARE");
    const size_t size = BerLength(outer);
    // From here on the AARE's own length sets the end, not the size of apdu.
    Reader reader(outer.Take(size), size, "AARE");
    AssociationResponse response;
    while (!reader.AtEnd()) {
        const Field field = ReadField(reader);
        switch (field.Tag) {
        case 0xA2:
            response.Result = SmallInteger(field);
            break;
        // One level deeper than the result: in A3 05 A1 03 02 01 0D, the A1 names the user as
        // source and 0D is diagnostic 13.
        case 0xA3: {
            Reader inner(field.Data, field.Size, "AARE");
            const Field source = ReadField(inner);
            const uint8_t diagnostic = SmallInteger(source);
            if (source.Tag == 0xA1) response.UserDiagnostic = diagnostic;
            else if (source.Tag == 0xA2) response.ProviderDiagnostic = diagnostic;
            else ProtocolFault("the meter's AARE holds a diagnostic of an unknown source");
            break;
        }
        case 0xA4:
            response.RespondingTitle = Inner(field, 0x04);
            break;
        case 0xAA:
            response.RespondingAuthentication = Inner(field, 0x80);
            break;
        case 0xBE:
            response.UserInformation = Inner(field, 0x04);
            break;
        // Fields of no interest are skipped; ReadField has already moved past their contents.
        default:
            break;
        }
    }
    // 0xFF is the initial value of Result, so it still stands here when no A2 field came.
    if (response.Result == 0xFF) ProtocolFault("the meter's AARE has no result");
    return response;
}

InitiateResponse ParseInitiateResponse(const Bytes &apdu) {
    Reader reader(apdu, "InitiateResponse");
    if (reader.U8() != 0x08) ProtocolFault("the meter's AARE carries no InitiateResponse");
    // The first byte is a presence flag; the value byte follows only when it is not 0.
    if (reader.U8() != 0) reader.U8(); // negotiated quality of service
    reader.U8();                       // version
    // Tag 5F 1F, length 4 and the unused-bits byte, which is stepped over so that the next three
    // bytes are the conformance bits.
    const uint8_t *head = reader.Take(4);
    if (head[0] != 0x5F || head[1] != 0x1F || head[2] != 0x04)
        ProtocolFault("the meter's InitiateResponse holds no conformance block");
    const uint8_t *bits = reader.Take(3);
    InitiateResponse response;
    response.Conformance = static_cast<uint32_t>(bits[0]) << 16 | static_cast<uint32_t>(bits[1]) << 8 | bits[2];
    response.MaxPdu = reader.U16();
    return response;
}

Bytes BuildRlrq() {
    return {0x62, 0x03, 0x80, 0x01, 0x00};
}

} // namespace parley
