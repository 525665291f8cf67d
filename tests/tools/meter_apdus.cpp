// SPDX-License-Identifier: MIT
#include "meter_apdus.h"

#include <ctime>

#include "tools/common/apdu_bytes.h"

namespace toolstest {

// Builds request APDUs from nested tag-length-value pieces, ciphers and deciphers them, and takes
// answers apart. Context, Mechanism and UserInformation each give one field; callers concatenate
// them and wrap the result with Aarq. Seal, Open and Gmac share the fixed keys and one nonce
// layout, the system title followed by the counter. Checks use EXPECT, so a mismatch is recorded
// and parsing goes on.
Bytes Tlv(uint8_t tag, const Bytes &content) {
    Bytes out{tag};
    dlmstool::AppendLength(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// The lengths grow outwards: number 1 gives A1 09 06 07 60857405080101.
Bytes Context(uint8_t number) {
    return Tlv(0xA1, Tlv(0x06, Concat({Hex("608574050801"), Bytes{number}})));
}
Bytes Mechanism(uint8_t number) {
    return Concat({Hex("8A020780"), Tlv(0x8B, Concat({Hex("608574050802"), Bytes{number}}))});
}
Bytes Aarq(const Bytes &content) {
    return Tlv(0x60, content);
}
Bytes UserInformation(const Bytes &apdu) {
    return Tlv(0xBE, Tlv(0x04, apdu));
}

Bytes InitiateRequest(uint32_t conformance, uint16_t maxPdu) {
    return Concat({Hex("01000000065F1F0400"),
                   {uint8_t(conformance >> 16), uint8_t(conformance >> 8), uint8_t(conformance)},
                   {uint8_t(maxPdu >> 8), uint8_t(maxPdu)}});
}

// A tag that occurs twice keeps its last content.
std::map<uint8_t, Bytes> Fields(const Bytes &aare) {
    dlmstool::ByteReader reader(aare);
    EXPECT_EQ(reader.U8(), 0x61);
    const size_t length = reader.Length();
    EXPECT_EQ(length, reader.Remaining());
    std::map<uint8_t, Bytes> fields;
    while (!reader.AtEnd()) {
        const uint8_t tag = reader.U8();
        fields[tag] = reader.Take(reader.Length());
    }
    return fields;
}

Bytes Counter(uint32_t ic) {
    return {uint8_t(ic >> 24), uint8_t(ic >> 16), uint8_t(ic >> 8), uint8_t(ic)};
}

Bytes Seal(const Bytes &title, uint32_t ic, const Bytes &apdu) {
    // GcmSeal ends with a 16-byte tag, but suite 0 sends 12, so the last 4 are dropped.
    const Bytes sealed = GcmSeal(kEk, Concat({title, Counter(ic)}), Concat({{0x30}, kAk}), apdu);
    return Concat({{0x30}, Counter(ic), Bytes(sealed.begin(), sealed.end() - 4)});
}

Bytes Open(const Bytes &frame, const Bytes &title, uint32_t *ic) {
    // 17 is the frame of an empty APDU: 1 security control byte, 4 of counter and 12 of tag.
    EXPECT_GE(frame.size(), 17u);
    if (frame.size() < 17) return {};
    EXPECT_EQ(frame[0], 0x30);
    if (ic) *ic = uint32_t(frame[1]) << 24 | frame[2] << 16 | frame[3] << 8 | frame[4];
    Bytes plain;
    EXPECT_TRUE(GcmOpen(kEk, Concat({title, Bytes(frame.begin() + 1, frame.begin() + 5)}),
                        Concat({{0x30}, kAk}), Bytes(frame.begin() + 5, frame.end() - 12),
                        Bytes(frame.end() - 12, frame.end()), plain));
    return plain;
}

Bytes Gmac(const Bytes &title, uint32_t ic, const Bytes &challenge) {
    // With no plaintext the output is the tag alone; the challenge is authenticated as associated
    // data.
    const Bytes tag = GcmSeal(kEk, Concat({title, Counter(ic)}), Concat({{0x10}, kAk, challenge}), {});
    return Concat({{0x10}, Counter(ic), Bytes(tag.begin(), tag.begin() + 12)});
}

Bytes Unwrap(const Bytes &apdu, uint8_t tag) {
    dlmstool::ByteReader reader(apdu);
    EXPECT_EQ(reader.U8(), tag);
    return reader.Take(reader.Length());
}

Bytes ExpectedProfile(unsigned count, unsigned first) {
    Bytes out{0x01};
    dlmstool::AppendLength(out, count);
    for (unsigned i = first; i < first + count; ++i) {
        // Row 1 is 900 s after 2026-01-01 00:00 UTC: 00:15, value 1025. The year bytes 07EA below
        // are fixed, so rows must stay within 2026.
        const std::time_t t = 1767225600 + std::time_t(i) * 900;
        std::tm tm{};
        gmtime_r(&t, &tm);
        const uint32_t value = 1000 + 25 * i;
        // tm_wday counts Sunday as 0, DLMS as 7.
        out.insert(out.end(), {0x02, 0x02, 0x09, 0x0C, 0x07, 0xEA, uint8_t(tm.tm_mon + 1),
                               uint8_t(tm.tm_mday), uint8_t(tm.tm_wday == 0 ? 7 : tm.tm_wday),
                               uint8_t(tm.tm_hour), uint8_t(tm.tm_min), 0x00, 0x00, 0x80, 0x00, 0x00, 0x06});
        const Bytes v = Counter(value);
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

} // namespace toolstest
