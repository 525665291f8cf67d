// SPDX-License-Identifier: MIT
// AES-128-GCM with a 96-bit IV (NIST SP 800-38D) over the engine's AES and GHASH implementations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ferrule/engine.h"

namespace ferrule {

// A piece of the additional authenticated data; the pieces are hashed as one contiguous string.
struct Bytes {
    const std::uint8_t *data;
    std::size_t size;
};

class GhashStream;

// How many blocks GHASH takes for `aad_length` bytes of AAD and `text_length` bytes of text: both
// strings padded to whole blocks, and the length block.
constexpr std::size_t HashedBlocks(std::size_t aad_length, std::size_t text_length) {
    return (aad_length + 15) / 16 + (text_length + 15) / 16 + 1;
}

// The most key-stream blocks a key makes in advance: with [0^128, J0] a pass of eight blocks.
constexpr std::size_t kKeyStreamBlocks = 6;

// One AES key and one 96-bit IV prepared for GCM: the key schedule, the hash subkey H = E(K, 0^128)
// and E(K, J0) (J0 = IV || 00000001), the latter two from one AES pass; a text of at most
// kKeyStreamBlocks blocks has its key stream made in that same pass. All are wiped when the object goes
// away.
class GcmKey {
public:
    // `hashed_blocks` (HashedBlocks of what one tag covers, 0 when no tag is made) and `text_length` (the
    // bytes counter mode runs over) only size the precomputation; Crypt, Tag and Seal take any lengths.
    GcmKey(const Engine &engine, const std::uint8_t key[16], const std::uint8_t iv[12],
           std::size_t hashed_blocks, std::size_t text_length);
    ~GcmKey();
    GcmKey(const GcmKey &) = delete;
    GcmKey &operator=(const GcmKey &) = delete;

    // Counter mode from J0 + 1; encryption and decryption alike.
    void Crypt(const std::uint8_t *in, std::uint8_t *out, std::size_t length) const;

    // The full 16-byte tag: E(K, J0) XOR GHASH(A, C, lengths), with A the concatenated pieces.
    void Tag(std::initializer_list<Bytes> aad, const std::uint8_t *ciphertext, std::size_t length,
             std::uint8_t tag[16]) const;

    // Crypt and Tag in one go: C = P encrypted, tag over A and C.
    void Seal(std::initializer_list<Bytes> aad, const std::uint8_t *plaintext, std::uint8_t *ciphertext,
              std::size_t length, std::uint8_t tag[16]) const;

private:
    void Finish(GhashStream &ghash, std::uint64_t aad_length, std::size_t length, std::uint8_t tag[16]) const;

    const Engine &engine_;
    std::uint8_t iv_[12];
    std::size_t stream_bytes_; // how many bytes of key stream the first pass made (whole blocks)
    AesKeySchedule schedule_;
    GhashKey ghash_;
    // H, E(K, J0), then the key stream from J0 + 1 (stream_bytes_ of it).
    alignas(16) std::uint8_t blocks_[2 + kKeyStreamBlocks][16];
};

// Equality of two byte strings in time that depends only on the length.
bool ConstantTimeEqual(const std::uint8_t *a, const std::uint8_t *b, std::size_t length);

// C = P encrypted, tag = the full 16-byte tag.
void GcmEncrypt(const Engine &engine, const std::uint8_t key[16], const std::uint8_t iv[12], Bytes aad,
                const std::uint8_t *plaintext, std::uint8_t *ciphertext, std::size_t length,
                std::uint8_t tag[16]);

// Checks the leading `tag_length` (0 to 16) bytes of the tag in constant time; only when they match does
// it write the plaintext. Returns the verdict.
bool GcmDecrypt(const Engine &engine, const std::uint8_t key[16], const std::uint8_t iv[12], Bytes aad,
                const std::uint8_t *ciphertext, std::uint8_t *plaintext, std::size_t length,
                const std::uint8_t *tag, std::size_t tag_length);

// One AES-128 block: out = E(key, in).
void AesEncryptBlock(const Engine &engine, const std::uint8_t key[16], const std::uint8_t in[16],
                     std::uint8_t out[16]);

} // namespace ferrule
