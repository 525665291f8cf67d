// SPDX-License-Identifier: MIT
// Random frames protected by the library and by OpenSSL's EVP AES-128-GCM must agree byte for byte, open
// again, and (with authentication) fail on any changed byte.
#include <random>

#include "ferrule.h"
#include "ferrule/gcm.h"
#include "support.h"

namespace ferrule_test {
namespace {

// The keys are raw bytes for the reference; the library gets them as text from KeyText.
struct Case {
    std::uint8_t sc;
    ByteString apdu, title, ek, ak;
    std::uint32_t ic;
};

// The frame as OpenSSL computes it.
ByteString ReferenceFrame(const Case &c) {
    ByteString frame = {c.sc, std::uint8_t(c.ic >> 24), std::uint8_t(c.ic >> 16), std::uint8_t(c.ic >> 8),
                        std::uint8_t(c.ic)};
    // Eight bytes of title and the four counter bytes just written make the 12-byte IV, so the
    // header has to be built first.
    ByteString iv = c.title;
    iv.insert(iv.end(), frame.begin() + 1, frame.end());
    const bool authenticated = (c.sc & 0x10) != 0, encrypted = (c.sc & 0x20) != 0;
    ByteString aad;
    // The associated data is SC, then AK, then the APDU if it stays in clear: 17 bytes for an
    // encrypted frame, 17 + 13 for a clear APDU of 13 bytes. Without authentication it stays
    // empty.
    if (authenticated) {
        aad = c.ak;
        aad.insert(aad.begin(), c.sc);
        if (!encrypted) aad.insert(aad.end(), c.apdu.begin(), c.apdu.end());
    }
    // The seal ends with a 16-byte tag. With authentication only, the plaintext is empty and the
    // seal is nothing but that tag.
    const ByteString sealed = OpenSslSeal(c.ek, iv, aad, encrypted ? c.apdu : ByteString{});
    if (encrypted)
        frame.insert(frame.end(), sealed.begin(), sealed.end() - 16);
    else
        frame.insert(frame.end(), c.apdu.begin(), c.apdu.end());
    // The frame carries the first 12 of the 16 tag bytes.
    if (authenticated) frame.insert(frame.end(), sealed.end() - 16, sealed.end() - 4);
    return frame;
}

// Key text in any of the accepted spellings: either case, spaces anywhere.
std::string KeyText(const ByteString &key, std::mt19937 &rng) {
    std::string text;
    for (char ch : ToHex(key)) {
        if (rng() % 4 == 0) text += ' ';
        // Digits sort before 'A' in ASCII, so just the letters A to F change case.
        text += (rng() % 2 == 0 && ch >= 'A') ? char(ch - 'A' + 'a') : ch;
    }
    return text;
}

class Differential : public OnEachPath {};
FERRULE_ON_EACH_PATH(Differential);

TEST_P(Differential, AgreesWithOpenSslAndDetectsChanges) {
    // The fixed seed repeats the same cases on each run and path, so a failing iteration can be
    // reproduced.
    std::mt19937 rng(20240601);
    auto bytes = [&](std::size_t n) {
        ByteString b(n);
        for (auto &x : b)
            x = std::uint8_t(rng());
        return b;
    };
    for (int iteration = 0; iteration < 400; ++iteration) {
        Case c;
        // One of the three protections, the other bits of SC random.
        c.sc = std::uint8_t((rng() & 0xCF) | (0x10 * (1 + rng() % 3)));
        // Three ranges, so that short APDUs, the empty one included, come up often beside those of
        // several thousand bytes.
        const std::size_t lengths[] = {rng() % 40, rng() % 300, rng() % 4100};
        c.apdu = bytes(lengths[rng() % 3]);
        c.title = bytes(8);
        c.ek = bytes(16);
        c.ak = bytes(16);
        c.ic = std::uint32_t(rng());
        SCOPED_TRACE("iteration " + std::to_string(iteration) + " SC " + std::to_string(c.sc) + " length " +
                     std::to_string(c.apdu.size()));

        const std::string ek = KeyText(c.ek, rng), ak = KeyText(c.ak, rng);
        const ByteString expected = ReferenceFrame(c);
        ByteString frame(expected.size());
        std::uint32_t size = std::uint32_t(frame.size());
        CipherResult result{};
        Cipher0(c.sc, c.apdu.data(), int32_t(c.apdu.size()), c.title.data(), ek.c_str(), ak.c_str(),
                frame.data(), &size, &result, c.ic);
        ASSERT_EQ(result.Success, 1) << result.Message;
        ASSERT_EQ(size, expected.size());
        ASSERT_EQ(ToHex(frame), ToHex(expected));

        // One byte more than needed: had apdu_size stayed at the capacity, the resized buffer
        // would be longer than the APDU and the comparison would fail.
        ByteString apdu(c.apdu.size() + 1);
        std::uint32_t apdu_size = std::uint32_t(apdu.size());
        DeCipher(frame.data(), int32_t(frame.size()), c.title.data(), ek.c_str(), ak.c_str(), apdu.data(),
                 &apdu_size, &result);
        ASSERT_EQ(result.Success, 1) << result.Message;
        apdu.resize(apdu_size);
        ASSERT_EQ(apdu, c.apdu);

        if ((c.sc & 0x10) == 0) continue;
        // One changed bit anywhere except in bits 4 and 5 of SC (those change the layout).
        ByteString tampered = frame;
        const std::size_t at = rng() % tampered.size();
        // A change in SC alters the associated data, one in the counter alters the IV, and one in
        // the body or the tag breaks the match directly, so each must be refused. In byte 0 the
        // shift is 0 to 3, 6 or 7.
        tampered[at] ^=
            std::uint8_t(at == 0 ? 0x01 << (rng() % 2 == 0 ? rng() % 4 : 6 + rng() % 2) : 1 << (rng() % 8));
        // The buffer is just large enough, so the refusal must come from the tag.
        ByteString untouched(c.apdu.size(), 0x5A);
        std::uint32_t untouched_size = std::uint32_t(untouched.size());
        DeCipher(tampered.data(), int32_t(tampered.size()), c.title.data(), ek.c_str(), ak.c_str(),
                 untouched.data(), &untouched_size, &result);
        ASSERT_EQ(result.Success, 0) << "changed byte " << at;
        ASSERT_STREQ(result.Message, "Deciphering FAILED");
        ASSERT_EQ(untouched, ByteString(c.apdu.size(), 0x5A));
        ASSERT_EQ(untouched_size, c.apdu.size());
    }
}

// Long inputs through the eight-block loops, the fused encrypt-and-hash loop and their tails, with the
// 32-bit counter's low byte carrying inside a group of eight blocks.
TEST_P(Differential, LongMessagesAgreeWithOpenSsl) {
    const ByteString key = Hex("FEFFE9928665731C6D6A8F9467308308"), iv = Hex("CAFEBABEFACEDBADDECAF888");
    // Eight blocks are 128 bytes, hence the lengths around 128. The first data block uses counter
    // 2, so 4000 bytes end at counter 251, while 4111 bytes reach 258 and pass the carry at 256.
    for (std::size_t length : {127u, 128u, 129u, 255u, 4000u, 4111u, 8199u, 70001u}) {
        for (std::size_t aad_length : {0u, 17u}) {
            ByteString pt(length), aad(aad_length, 0x30);
            // Adding i >> 8 keeps the pattern from repeating every 256 bytes, so blocks swapped at
            // that distance would show.
            for (std::size_t i = 0; i < length; ++i)
                pt[i] = std::uint8_t(i * 31 + (i >> 8));
            const ByteString expected = OpenSslSeal(key, iv, aad, pt);
            ByteString ct(length);
            std::uint8_t tag[16];
            ferrule::GcmEncrypt(ferrule::ActiveEngine(), key.data(), iv.data(), {aad.data(), aad.size()},
                                pt.data(), ct.data(), length, tag);
            ASSERT_EQ(ToHex(ct) + ToHex(tag, 16), ToHex(expected)) << length << " bytes, AAD " << aad_length;
            ByteString opened(length);
            ASSERT_TRUE(ferrule::GcmDecrypt(ferrule::ActiveEngine(), key.data(), iv.data(),
                                            {aad.data(), aad.size()}, ct.data(), opened.data(), length, tag,
                                            16));
            ASSERT_EQ(opened, pt);
        }
    }
}

} // namespace
} // namespace ferrule_test
