// SPDX-License-Identifier: MIT
#include "ferrule/suite0.h"

#include <cstring>

#include "ferrule/exception.h"
#include "ferrule/wipe.h"

namespace ferrule {
namespace {

// IV = system title || IC (the IC as it stands in the security header, most significant byte first).
void MakeIv(std::uint8_t iv[12], const std::uint8_t system_title[8], const std::uint8_t ic[4]) {
    std::memcpy(iv, system_title, 8);
    std::memcpy(iv + 8, ic, 4);
}

// A received frame, split into its parts. Opening is two steps, so that nothing is written before the
// tag and the capacity have been checked.
class ProtectedFrame {
public:
    // Throws "Ciphered frame too short" or "Illegal ciphered frame".
    ProtectedFrame(const std::uint8_t *frame, std::size_t length);

    std::size_t ApduLength() const { return body_length_; }
    std::size_t TagLength() const { return (sc_ & kAuthentication) != 0 ? kTagSize : 0; }

    // How many blocks the tag hashes (0 without one) and how many bytes are deciphered, for the
    // precomputation of GcmKey.
    std::size_t HashedBlocks() const;
    std::size_t CipheredLength() const { return (sc_ & kEncryption) != 0 ? body_length_ : 0; }

    // The IV: the system title and the IC of the frame's security header.
    void Iv(const std::uint8_t system_title[8], std::uint8_t iv[12]) const { MakeIv(iv, system_title, frame_ + 1); }

    // The tag verdict, in constant time; always true with encryption only (there is no tag).
    bool Verify(const GcmKey &gcm, const std::uint8_t ak[16]) const;

    // Writes the APDU (ApduLength() bytes) to `out`, which must not overlap the frame.
    void Open(const GcmKey &gcm, std::uint8_t *out) const;

private:
    const std::uint8_t *frame_;
    std::uint8_t sc_;
    std::size_t body_length_;
};

} // namespace

std::size_t ProtectedLength(std::uint8_t sc, std::size_t apdu_length) {
    if ((sc & (kAuthentication | kEncryption)) == 0)
        throw Exception("Security control selects neither authentication nor encryption");
    return kHeaderSize + apdu_length + ((sc & kAuthentication) != 0 ? kTagSize : 0);
}

void ProtectApdu(const Engine &engine, std::uint8_t sc, Bytes apdu, const std::uint8_t system_title[8],
                 const SuiteKeys &keys, std::uint32_t invocation_counter, std::uint8_t *frame) {
    const bool authenticated = (sc & kAuthentication) != 0;
    const bool encrypted = (sc & kEncryption) != 0;
    const std::size_t length = ProtectedLength(sc, apdu.size);
    frame[0] = sc;
    for (int i = 0; i < 4; ++i)
        frame[1 + i] = static_cast<std::uint8_t>(invocation_counter >> (24 - 8 * i));
    std::uint8_t iv[12];
    MakeIv(iv, system_title, frame + 1);

    // The AAD is SC || AK, with authentication only followed by the APDU.
    const std::size_t aad_length = 1 + 16 + (encrypted ? 0 : apdu.size),
                      text_length = encrypted ? apdu.size : 0;
    const GcmKey gcm(engine, keys.ek, iv, authenticated ? HashedBlocks(aad_length, text_length) : 0,
                     text_length);
    std::uint8_t *body = frame + kHeaderSize;
    const Bytes sc_byte{frame, 1}, ak{keys.ak, 16};
    if (!authenticated) {
        gcm.Crypt(apdu.data, body, apdu.size);
        return;
    }
    Wiped<std::uint8_t[16]> tag;
    if (encrypted) {
        gcm.Seal({sc_byte, ak}, apdu.data, body, apdu.size, tag.value);
    } else {
        if (apdu.size > 0) std::memcpy(body, apdu.data, apdu.size);
        gcm.Tag({sc_byte, ak, apdu}, nullptr, 0, tag.value);
    }
    std::memcpy(frame + length - kTagSize, tag.value, kTagSize);
}

namespace {

ProtectedFrame::ProtectedFrame(const std::uint8_t *frame, std::size_t length)
    : frame_(frame), sc_(0), body_length_(0) {
    if (length < kHeaderSize) throw Exception("Ciphered frame too short");
    sc_ = frame[0];
    if ((sc_ & (kAuthentication | kEncryption)) == 0) throw Exception("Illegal ciphered frame");
    if (length < kHeaderSize + TagLength()) throw Exception("Ciphered frame too short");
    body_length_ = length - kHeaderSize - TagLength();
}

std::size_t ProtectedFrame::HashedBlocks() const {
    if (TagLength() == 0) return 0;
    return ferrule::HashedBlocks(1 + 16 + body_length_ - CipheredLength(), CipheredLength());
}

bool ProtectedFrame::Verify(const GcmKey &gcm, const std::uint8_t ak[16]) const {
    if ((sc_ & kAuthentication) == 0) return true;
    const Bytes sc_byte{frame_, 1}, key{ak, 16}, body{frame_ + kHeaderSize, body_length_};
    Wiped<std::uint8_t[16]> expected;
    if ((sc_ & kEncryption) != 0)
        gcm.Tag({sc_byte, key}, body.data, body.size, expected.value);
    else
        gcm.Tag({sc_byte, key, body}, nullptr, 0, expected.value);
    return ConstantTimeEqual(expected.value, frame_ + kHeaderSize + body_length_, kTagSize);
}

void ProtectedFrame::Open(const GcmKey &gcm, std::uint8_t *out) const {
    const std::uint8_t *body = frame_ + kHeaderSize;
    if ((sc_ & kEncryption) == 0) {
        if (body_length_ > 0) std::memmove(out, body, body_length_);
        return;
    }
    gcm.Crypt(body, out, body_length_);
}

} // namespace

std::size_t UnprotectApdu(const Engine &engine, Bytes frame, const std::uint8_t system_title[8],
                          const SuiteKeys &keys, std::uint8_t *out, std::size_t capacity) {
    const ProtectedFrame parts(frame.data, frame.size);
    std::uint8_t iv[12];
    parts.Iv(system_title, iv);
    const GcmKey gcm(engine, keys.ek, iv, parts.HashedBlocks(), parts.CipheredLength());
    if (!parts.Verify(gcm, keys.ak)) throw Exception("Deciphering FAILED");
    if (parts.ApduLength() > capacity) throw Exception("APDU buffer too small");
    parts.Open(gcm, out);
    return parts.ApduLength();
}

} // namespace ferrule
