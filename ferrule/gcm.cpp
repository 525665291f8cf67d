// SPDX-License-Identifier: MIT
#include "ferrule/gcm.h"

#include <bit>
#include <cstring>

#include "ferrule/exception.h"
#include "ferrule/wipe.h"

namespace ferrule {

// GHASH over a string given in pieces. The blocks are gathered in a buffer of kMaxPowers blocks and
// handed to the implementation a buffer at a time, so a short message is hashed in one call (with one
// reduction on the carry-less paths); long pieces go straight through. `Pad` closes a string with zero
// bytes.
class GhashStream {
public:
    GhashStream(const GhashImpl &impl, const GhashKey &key) : impl_(impl), key_(key) {}
    ~GhashStream() {
        SecureWipe(y_, sizeof y_);
        SecureWipe(pending_, used_);
    }

    void Absorb(const std::uint8_t *data, std::size_t size) {
        if (size < kBuffer - fill_) { // the usual case: the piece fits, no block is hashed yet
            std::memcpy(pending_ + fill_, data, size);
            fill_ += size;
            used_ = fill_ > used_ ? fill_ : used_;
            return;
        }
        while (size > 0) {
            if (fill_ == 0 && size >= kBuffer) {
                const std::size_t blocks = size / 16;
                impl_.update(key_, y_, data, blocks);
                data += 16 * blocks;
                size -= 16 * blocks;
                continue;
            }
            const std::size_t take = size < kBuffer - fill_ ? size : kBuffer - fill_;
            std::memcpy(pending_ + fill_, data, take);
            fill_ += take;
            used_ = fill_ > used_ ? fill_ : used_;
            data += take;
            size -= take;
            if (fill_ == kBuffer) Flush();
        }
    }

    // One whole block, at a block boundary.
    void AbsorbBlock(const std::uint8_t block[16]) {
        std::memcpy(pending_ + fill_, block, 16);
        fill_ += 16;
        used_ = fill_ > used_ ? fill_ : used_;
        if (fill_ == kBuffer) Flush();
    }

    void Pad() {
        const std::size_t rest = fill_ % 16;
        if (rest == 0) return;
        // Here fill_ < kBuffer, so the spare block behind the buffer takes a whole block of zeros.
        std::memset(pending_ + fill_, 0, 16);
        used_ = fill_ + 16 > used_ ? fill_ + 16 : used_;
        fill_ += 16 - rest;
    }

    const std::uint8_t *Value() {
        Flush();
        return y_;
    }
    // The running value, for a fused loop that hashes whole blocks itself (only between strings).
    std::uint8_t *State() {
        Flush();
        return y_;
    }

private:
    // Hashes the gathered blocks (only at a block boundary).
    void Flush() {
        if (fill_ == 0) return;
        impl_.update(key_, y_, pending_, fill_ / 16);
        fill_ = 0;
    }

    const GhashImpl &impl_;
    const GhashKey &key_;
    std::uint8_t y_[16] = {};
    static constexpr std::size_t kBuffer = 16 * kMaxPowers;
    alignas(16) std::uint8_t pending_[kBuffer + 16]; // and a spare block for Pad
    std::size_t fill_ = 0;
    std::size_t used_ = 0; // how far pending_ was written, for the wipe
};

namespace {

void StoreBe64(std::uint8_t *p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

// out = a XOR b over `length` bytes, sixteen at a time; `out` may equal `a`, or lie before it.
void XorBytes(const std::uint8_t *a, const std::uint8_t *b, std::uint8_t *out, std::size_t length) {
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        std::uint64_t x[2], y[2];
        std::memcpy(x, a + i, 16);
        std::memcpy(y, b + i, 16);
        x[0] ^= y[0];
        x[1] ^= y[1];
        std::memcpy(out + i, x, 16);
    }
    for (; i < length; ++i)
        out[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
}

} // namespace

GcmKey::GcmKey(const Engine &engine, const std::uint8_t key[16], const std::uint8_t iv[12],
               std::size_t hashed_blocks, std::size_t text_length)
    : engine_(engine) {
    std::memcpy(iv_, iv, 12);
    engine_.aes->expand(schedule_, key);
    // [0^128, J0, J0 + 1, ...] encrypted together: H, E(K, J0) and, for a short text, its key stream.
    const std::size_t stream_blocks = text_length <= 16 * kKeyStreamBlocks ? (text_length + 15) / 16 : 0;
    stream_bytes_ = 16 * stream_blocks;
    std::memset(blocks_[0], 0, 16);
    std::memcpy(blocks_[1], iv, 12);
    std::memset(blocks_[1] + 12, 0, 3);
    blocks_[1][15] = 1;
    for (std::size_t i = 2; i < 2 + stream_blocks; ++i) {
        std::memcpy(blocks_[i], blocks_[1], 16);
        blocks_[i][15] = static_cast<std::uint8_t>(i);
    }
    engine_.aes->encrypt_blocks(schedule_, blocks_[0], blocks_[0], 2 + stream_blocks);
    engine_.ghash->init(ghash_, blocks_[0], hashed_blocks);
}

GcmKey::~GcmKey() {
    SecureWipe(&schedule_, engine_.aes->schedule_bytes);
    WipeGhashKey(ghash_);
    SecureWipe(blocks_, 32);
    SecureWipe(blocks_[2], stream_bytes_);
}

void GcmKey::Crypt(const std::uint8_t *in, std::uint8_t *out, std::size_t length) const {
    if (length <= stream_bytes_)
        XorBytes(in, blocks_[2], out, length);
    else
        engine_.aes->ctr32(schedule_, iv_, 2, in, out, length);
}

namespace {

std::uint64_t AbsorbAad(GhashStream &ghash, std::initializer_list<Bytes> aad) {
    std::uint64_t aad_length = 0;
    for (const Bytes &piece : aad) {
        if (piece.size > 0) ghash.Absorb(piece.data, piece.size);
        aad_length += piece.size;
    }
    ghash.Pad();
    return aad_length;
}

} // namespace

// The length block (bit lengths of A and C, 64 bits each) closes the hash; the tag is E(K, J0) XOR it.
void GcmKey::Finish(GhashStream &ghash, std::uint64_t aad_length, std::size_t length,
                    std::uint8_t tag[16]) const {
    ghash.Pad();
    std::uint8_t lengths[16];
    StoreBe64(lengths, aad_length * 8);
    StoreBe64(lengths + 8, static_cast<std::uint64_t>(length) * 8);
    ghash.AbsorbBlock(lengths);
    XorBytes(blocks_[1], ghash.Value(), tag, 16);
}

void GcmKey::Tag(std::initializer_list<Bytes> aad, const std::uint8_t *ciphertext, std::size_t length,
                 std::uint8_t tag[16]) const {
    GhashStream ghash(*engine_.ghash, ghash_);
    const std::uint64_t aad_length = AbsorbAad(ghash, aad);
    if (length > 0) ghash.Absorb(ciphertext, length);
    Finish(ghash, aad_length, length, tag);
}

void GcmKey::Seal(std::initializer_list<Bytes> aad, const std::uint8_t *plaintext, std::uint8_t *ciphertext,
                  std::size_t length, std::uint8_t tag[16]) const {
    GhashStream ghash(*engine_.ghash, ghash_);
    const std::uint64_t aad_length = AbsorbAad(ghash, aad);
    std::size_t done = 0; // the bytes the fused loop encrypted and hashed
    if (length <= stream_bytes_) {
        XorBytes(plaintext, blocks_[2], ciphertext, length);
    } else {
        if (engine_.seal != nullptr)
            done = engine_.seal(schedule_, ghash_, iv_, 2, plaintext, ciphertext, length, ghash.State());
        if (length > done)
            engine_.aes->ctr32(schedule_, iv_, static_cast<std::uint32_t>(2 + done / 16), plaintext + done,
                               ciphertext + done, length - done);
    }
    if (length > done) ghash.Absorb(ciphertext + done, length - done);
    Finish(ghash, aad_length, length, tag);
}

bool ConstantTimeEqual(const std::uint8_t *a, const std::uint8_t *b, std::size_t length) {
    unsigned difference = 0;
    for (std::size_t i = 0; i < length; ++i)
        difference |= static_cast<unsigned>(a[i] ^ b[i]);
    // Turn "any bit set" into a verdict without branching on the bytes.
    return ((difference - 1u) >> 8 & 1u) == 1u;
}

void GcmEncrypt(const Engine &engine, const std::uint8_t key[16], const std::uint8_t iv[12], Bytes aad,
                const std::uint8_t *plaintext, std::uint8_t *ciphertext, std::size_t length,
                std::uint8_t tag[16]) {
    const GcmKey gcm(engine, key, iv, HashedBlocks(aad.size, length), length);
    gcm.Seal({aad}, plaintext, ciphertext, length, tag);
}

bool GcmDecrypt(const Engine &engine, const std::uint8_t key[16], const std::uint8_t iv[12], Bytes aad,
                const std::uint8_t *ciphertext, std::uint8_t *plaintext, std::size_t length,
                const std::uint8_t *tag, std::size_t tag_length) {
    if (tag_length > 16) throw Exception("Wrong assertion");
    const GcmKey gcm(engine, key, iv, HashedBlocks(aad.size, length), length);
    Wiped<std::uint8_t[16]> expected;
    gcm.Tag({aad}, ciphertext, length, expected.value);
    if (!ConstantTimeEqual(expected.value, tag, tag_length)) return false;
    gcm.Crypt(ciphertext, plaintext, length);
    return true;
}

void AesEncryptBlock(const Engine &engine, const std::uint8_t key[16], const std::uint8_t in[16],
                     std::uint8_t out[16]) {
    Wiped<AesKeySchedule> schedule;
    engine.aes->expand(schedule.value, key);
    engine.aes->encrypt_blocks(schedule.value, in, out, 1);
}

} // namespace ferrule
