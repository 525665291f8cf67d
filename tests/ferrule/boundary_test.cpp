// SPDX-License-Identifier: MIT
// The exported interface: error texts and their order, the result record, the caller's buffers,
// overlapping buffers, the key wrap export and the version text.
#include <openssl/evp.h>

#include <cstring>
#include <optional>

#include "ferrule.h"
#include "support.h"

namespace ferrule_test {
namespace {


// One call of Cipher0 or DeCipher, with every argument open to change by a table row.
struct Call {
    bool decipher = false;
    std::int32_t sc = 0x30;
    // A separate length lets a row claim -1 or -5 bytes while the pointer still refers to real
    // data.
    ByteString input = kApdu;                          // the APDU, or the frame when deciphering
    std::optional<std::int32_t> length = std::nullopt; // default: the input's size
    const std::uint8_t *title = kTitle.data();
    const char *ek = kEk, *ak = kAk;
    // Perform hands over a buffer of 1000 bytes whatever stands here, so a row may state less than
    // 1000 but must not state more.
    std::uint32_t capacity = 1000;
    // Perform takes these pointers from its own buffers, which a table row can't reach, so a flag
    // asks for null; title, ek and ak are pointers already and take nullptr directly.
    bool null_input = false, null_output = false, null_size = false;
};

struct Outcome {
    CipherResult result;
    ByteString output;  // the whole output buffer after the call
    std::uint32_t size; // the size value after the call
};

constexpr std::uint8_t kFill = 0xA5;

Outcome Perform(const Call &c) {
    Outcome o{};
    // Each byte of the record starts as 'X', so a Success of 0 or 1 and the zeros after an error
    // text must have been written by the call, and an untouched Message can be recognized.
    std::memset(&o.result, 'X', sizeof o.result);
    // The buffer keeps its 1000 bytes even when the stated capacity is smaller, so a small overrun
    // lands in the fill, where the tests can see it.
    o.output.assign(1000, kFill);
    o.size = c.capacity;
    const std::uint8_t *in = c.null_input ? nullptr : c.input.data();
    const std::int32_t length = c.length.value_or(std::int32_t(c.input.size()));
    std::uint8_t *out = c.null_output ? nullptr : o.output.data();
    std::uint32_t *size = c.null_size ? nullptr : &o.size;
    // DeCipher gets no security control: it stands in the frame's first byte, so c.sc has no
    // effect here. The fixed counter passed to Cipher0 makes equal inputs give equal frames, which
    // the layout and overlap tests rely on.
    if (c.decipher)
        DeCipher(in, length, c.title, c.ek, c.ak, out, size, &o.result);
    else
        Cipher0(c.sc, in, length, c.title, c.ek, c.ak, out, size, &o.result, 0x01234567);
    return o;
}

// Cuts the 1000-byte buffer down to the size the call reported: the 13-byte kApdu under 0x30 gives
// 5 + 13 + 12 = 30 bytes. The check is an EXPECT, since ASSERT can't be used in a function that
// returns a value.
ByteString Protect(std::uint8_t sc, const ByteString &apdu) {
    Call c;
    c.sc = sc;
    c.input = apdu;
    Outcome o = Perform(c);
    EXPECT_EQ(o.result.Success, 1) << o.result.Message;
    o.output.resize(o.size);
    return o.output;
}

// The defaults of Call succeed, so a row names just what it changes. Rows with two faults pin down
// which check comes first: SC 0 together with the key "00" must report the key.
struct ErrorCase {
    const char *name;
    Call call;
    const char *message;
};

// Every failure: Success 0, the text followed by zero bytes, output and size untouched.
TEST(Boundary, ErrorTexts) {
    const ByteString frame30 = Protect(0x30, kApdu), frame10 = Protect(0x10, kApdu);
    ByteString bad_tag = frame30;
    bad_tag.back() ^= 0x80;
    const ErrorCase cases[] = {
        {"EK of 15 bytes", {.ek = "000102030405060708090A0B0C0D0E"}, "Wrong assertion"},
        {"AK of 17 bytes", {.ak = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDFE0"}, "Wrong assertion"},
        {"empty EK", {.ek = ""}, "Wrong assertion"},
        {"AK with a G", {.ak = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDG"}, "HexStrToByteStr: Illegal character"},
        {"SC selects nothing",
         {.sc = 0xC0},
         "Security control selects neither authentication nor encryption"},
        {"frame one byte too long", {.capacity = 5 + 13 + 12 - 1}, "CipheredFrame buffer too small"},
        {"no system title", {.title = nullptr}, "Null pointer argument"},
        {"no key text", {.ak = nullptr}, "Null pointer argument"},
        {"no size", {.null_size = true}, "Null pointer argument"},
        {"no APDU with a length", {.null_input = true}, "Null pointer argument"},
        {"no frame buffer with a capacity", {.null_output = true}, "Null pointer argument"},
        {"negative APDU length", {.length = -1}, "Negative APDU length"},
        {"key checked before SC", {.sc = 0, .ek = "00"}, "Wrong assertion"},

        {"frame of 4 bytes", {.decipher = true, .input = Hex("30000000")}, "Ciphered frame too short"},
        {"empty frame", {.decipher = true, .input = {}}, "Ciphered frame too short"},
        {"authenticated frame of 16 bytes",
         {.decipher = true, .input = ByteString(16, 0x10)},
         "Ciphered frame too short"},
        {"frame SC selects nothing",
         {.decipher = true, .input = ByteString(30, 0x0F)},
         "Illegal ciphered frame"},
        {"key checked before the layout",
         {.decipher = true, .input = ByteString(30, 0), .ek = "0"},
         "Wrong assertion"},
        {"changed tag", {.decipher = true, .input = bad_tag}, "Deciphering FAILED"},
        {"tag checked before the buffer",
         {.decipher = true, .input = bad_tag, .capacity = 0},
         "Deciphering FAILED"},
        {"APDU one byte too long",
         {.decipher = true, .input = frame10, .capacity = 12},
         "APDU buffer too small"},
        {"other AK",
         {.decipher = true, .input = frame30, .ak = "D1D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"},
         "Deciphering FAILED"},
        {"negative frame length",
         {.decipher = true, .input = frame30, .length = -5},
         "Negative frame length"},
        {"no APDU buffer with a capacity",
         {.decipher = true, .input = frame30, .null_output = true},
         "Null pointer argument"},
    };
    for (const ErrorCase &e : cases) {
        const Outcome o = Perform(e.call);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(o.result.Success, 0);
        EXPECT_STREQ(o.result.Message, e.message);
        const std::size_t n = std::strlen(e.message);
        // Compares all 256 bytes through an explicit length, since a C string comparison stops at
        // the first zero and would miss leftover 'X' bytes behind it.
        EXPECT_EQ(std::string(o.result.Message + n, sizeof o.result.Message - n), std::string(256 - n, '\0'));
        EXPECT_EQ(o.size, e.call.capacity);
        EXPECT_EQ(o.output, ByteString(1000, kFill));
    }
}

// A capacity equal to the output's length fits; a successful call leaves Message as it was.
TEST(Boundary, ExactCapacityFitsAndMessageIsKept) {
    for (std::uint8_t sc : {0x10, 0x20, 0x30}) {
        Call protect;
        protect.sc = sc;
        // The 12 tag bytes count just when bit 0x10 is set: 30 bytes for 0x10 and 0x30, 18 for
        // 0x20.
        protect.capacity = std::uint32_t(5 + kApdu.size() + (sc & 0x10 ? 12 : 0));
        const Outcome p = Perform(protect);
        ASSERT_EQ(p.result.Success, 1) << p.result.Message;
        EXPECT_EQ(p.size, protect.capacity);
        EXPECT_EQ(std::string(p.result.Message, 256), std::string(256, 'X'));
        EXPECT_EQ(p.output[p.size], kFill);

        Call open;
        open.decipher = true;
        open.input.assign(p.output.begin(), p.output.begin() + p.size);
        open.capacity = std::uint32_t(kApdu.size());
        const Outcome o = Perform(open);
        ASSERT_EQ(o.result.Success, 1) << o.result.Message;
        EXPECT_EQ(std::string(o.result.Message, 256), std::string(256, 'X'));
        EXPECT_EQ(ByteString(o.output.begin(), o.output.begin() + o.size), kApdu);
        EXPECT_EQ(o.output[o.size], kFill);
    }
}

// The layout of each protection, an empty APDU included.
TEST(Boundary, FrameLayout) {
    // Five header bytes and a 12-byte tag make 17, and without the tag 5. The 17-byte APDU is one
    // byte more than an AES block and still gives 5 + 17 + 12 = 34, so nothing is padded.
    EXPECT_EQ(Protect(0x10, {}).size(), 17u);
    EXPECT_EQ(Protect(0x20, {}).size(), 5u);
    EXPECT_EQ(Protect(0x30, ByteString(17, 1)).size(), 34u);
    const ByteString frame = Protect(0x10, kApdu);
    EXPECT_EQ(ToHex(frame.data(), 5), "1001234567");
    EXPECT_EQ(ByteString(frame.begin() + 5, frame.end() - 12), kApdu); // the APDU in clear

    Call open; // an authenticated empty APDU opens to nothing, with no output buffer at all
    open.decipher = true;
    open.input = Protect(0x10, {});
    // Null is accepted here because the capacity is 0; the error table expects the same null
    // pointer to be refused with a capacity of 1000.
    open.null_output = true;
    open.capacity = 0;
    const Outcome o = Perform(open);
    EXPECT_EQ(o.result.Success, 1) << o.result.Message;
    EXPECT_EQ(o.size, 0u);
}

// With encryption only there is no tag: a changed byte changes the APDU and goes unnoticed.
TEST(Boundary, EncryptionOnlyDetectsNothing) {
    ByteString frame = Protect(0x20, kApdu);
    // Behind the five header bytes, frame[7] is APDU byte 2. The cipher XORs a key stream onto the
    // text, so the same bit flips in the opened APDU.
    frame[7] ^= 0x04;
    Call open;
    open.decipher = true;
    open.input = frame;
    const Outcome o = Perform(open);
    ASSERT_EQ(o.result.Success, 1);
    ByteString expected = kApdu;
    expected[2] ^= 0x04;
    EXPECT_EQ(ByteString(o.output.begin(), o.output.begin() + o.size), expected);
}

// The caller may protect and open in place, with the output before, on or after the input.
TEST(Boundary, OverlappingBuffers) {
    const ByteString apdu(300, 0x3C);
    const ByteString expected = Protect(0x30, apdu);
    // The ciphertext starts five bytes into the frame, so {0, 0} writes it 5 bytes ahead of the
    // input and {40, 0} 35 bytes behind it. A plain forward pass would overwrite unread input in
    // the first case, a backward pass in the second.
    const std::pair<std::size_t, std::size_t> placements[] = {{0, 0}, {0, 5}, {40, 0}, {3, 20}};
    for (const auto &[in_at, out_at] : placements) {
        SCOPED_TRACE("APDU at " + std::to_string(in_at) + ", frame at " + std::to_string(out_at));
        ByteString buffer(400, 0);
        std::memcpy(buffer.data() + in_at, apdu.data(), apdu.size());
        std::uint8_t *frame = buffer.data() + out_at;
        std::uint32_t size = std::uint32_t(buffer.size() - out_at);
        CipherResult r{};
        Cipher0(0x30, buffer.data() + in_at, std::int32_t(apdu.size()), kTitle.data(), kEk, kAk, frame, &size,
                &r, 0x01234567);
        ASSERT_EQ(r.Success, 1) << r.Message;
        EXPECT_EQ(ByteString(frame, frame + size), expected);

        // Open it again to where the APDU was.
        std::uint8_t *apdu_out = buffer.data() + in_at;
        std::uint32_t apdu_size = std::uint32_t(buffer.size() - in_at);
        // By now size holds the frame's length, 5 + 300 + 12 = 317, and no longer the capacity.
        DeCipher(frame, std::int32_t(size), kTitle.data(), kEk, kAk, apdu_out, &apdu_size, &r);
        ASSERT_EQ(r.Success, 1) << r.Message;
        EXPECT_EQ(ByteString(apdu_out, apdu_out + apdu_size), apdu);
    }
}

// Without a result record the three calls must leave size alone. A Cipher0 call that ran would
// have lowered it from 64 to the frame's 30 bytes, so the 64 at the end shows that the calls were
// dropped and not merely silent.
TEST(Boundary, NullResultIsIgnored) {
    std::uint8_t frame[64];
    std::uint32_t size = sizeof frame;
    Cipher0(0x30, kApdu.data(), std::int32_t(kApdu.size()), kTitle.data(), kEk, kAk, frame, &size, nullptr,
            1);
    Cipher(0x30, kApdu.data(), std::int32_t(kApdu.size()), kTitle.data(), kEk, kAk, frame, &size, nullptr);
    DeCipher(frame, 30, kTitle.data(), kEk, kAk, frame, &size, nullptr);
    EXPECT_EQ(size, sizeof frame);
}

TEST(Boundary, Version) {
    const char *version = FerruleVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("ferrule ", 0), 0u);
    // Compares the two pointers, not the text: both calls must return the same string.
    EXPECT_EQ(version, FerruleVersion());
}

// RFC 3394 section 4.1 through the export; OpenSSL's unwrap gives back the key and the integrity check.
TEST(MakeWrappedKey, WrapsAndRefuses) {
    const ByteString kek = Hex("000102030405060708090A0B0C0D0E0F"),
                     key = Hex("00112233445566778899AABBCCDDEEFF");
    // A 16-byte key wraps to 24 bytes, as the integrity check adds 8.
    std::uint8_t wrapped[24];
    // Here 0 means success and 1 a refusal, unlike Success in the result record.
    ASSERT_EQ(MakeWrappedKey(key.data(), kek.data(), wrapped, 24), 0);
    EXPECT_EQ(ToHex(wrapped, 24), "1FA68B0A8112B447AEF34BD8FB5A7B829D3E862371D2CFE5");
    std::uint8_t again[24];
    ASSERT_EQ(MakeWrappedKey(key.data(), kek.data(), again, 24), 0);
    EXPECT_EQ(ToHex(again, 24), ToHex(wrapped, 24));

    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // OpenSSL refuses wrap ciphers through EVP unless this flag is set, so it has to come before
    // the init call.
    EVP_CIPHER_CTX_set_flags(ctx, EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    std::uint8_t unwrapped[32];
    int n = 0, tail = 0;
    ASSERT_EQ(EVP_DecryptInit_ex(ctx, EVP_aes_128_wrap(), nullptr, kek.data(), nullptr), 1);
    ASSERT_EQ(EVP_DecryptUpdate(ctx, unwrapped, &n, wrapped, 24), 1); // checks A6A6A6A6A6A6A6A6
    ASSERT_EQ(EVP_DecryptFinal_ex(ctx, unwrapped + n, &tail), 1);
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_EQ(ToHex(unwrapped, std::size_t(n + tail)), ToHex(key));

    // The output length must be exactly 24: a larger buffer is refused just like a smaller one.
    for (std::int32_t length : {0, 16, 23, 25, 32, -24}) {
        std::uint8_t out[32];
        // The byte 0x77 prints as "77", so an untouched buffer of 32 bytes reads as 64 sevens.
        std::memset(out, 0x77, sizeof out);
        EXPECT_EQ(MakeWrappedKey(key.data(), kek.data(), out, length), 1) << length;
        EXPECT_EQ(ToHex(out, 32), std::string(64, '7'));
    }
    EXPECT_EQ(MakeWrappedKey(nullptr, kek.data(), wrapped, 24), 1);
    EXPECT_EQ(MakeWrappedKey(key.data(), nullptr, wrapped, 24), 1);
    EXPECT_EQ(MakeWrappedKey(key.data(), kek.data(), nullptr, 24), 1);
}

} // namespace
} // namespace ferrule_test
