// SPDX-License-Identifier: MIT
// The exported C interface: argument checks, key texts, the caller's buffers and the result record.
// Every export catches everything; no exception leaves the library.
#include "ferrule.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "ferrule/engine.h"
#include "ferrule/exception.h"
#include "ferrule/hex.h"
#include "ferrule/invocation_counter.h"
#include "ferrule/keywrap.h"
#include "ferrule/suite0.h"
#include "ferrule/wipe.h"

#ifndef FERRULE_VERSION_TEXT
// Each cipher export clears Success, does its work inside Guarded and sets Success to 1 as the
// last step, so a thrown problem ends as text in Message with Success still 0. Cipher0 and Cipher
// share ProtectCall and differ only in the callable that supplies the counter; DeCipher follows
// the same order in its own body: pointer checks, key parsing, overlap copy, engine call. The size
// argument comes in as the buffer's capacity and is replaced by the length produced only after the
// engine call has returned. MakeWrappedKey has no result record and answers with 0 or 1.
#define FERRULE_VERSION_TEXT "0.0.0"
#endif

namespace ferrule {
namespace {

// The bounded copy of exactly 256 characters: zero bytes after a shorter text, no terminator after a
// longer one.
void Fail(CipherResult &result, const char *text) {
    const std::size_t length = std::strlen(text);
    // A text of 10 characters copies 10 bytes and clears the other 246; one of 300 copies 256, and
    // the memset below then gets a length of 0.
    const std::size_t copied = length < sizeof result.Message ? length : sizeof result.Message;
    std::memcpy(result.Message, text, copied);
    std::memset(result.Message + copied, 0, sizeof result.Message - copied);
}

// Turns whatever the body throws into a text in the record. Being noexcept, it would terminate the
// process if a handler threw, so the handlers do no more than copy fixed texts.
template <class Body> void Guarded(CipherResult &result, Body &&body) noexcept {
    try {
        body();
    } catch (const Exception &e) {
        Fail(result, e.Text());
    } catch (const std::bad_alloc &) {
        // Reached, for instance, when a ScratchCopy cannot get its memory; Fail itself allocates
        // nothing.
        Fail(result, "Out of memory");
    } catch (...) {
        Fail(result, "Internal error");
    }
}

void Require(bool condition) {
    if (!condition) throw Exception("Null pointer argument");
}

bool Overlap(const void *a, std::size_t a_size, const void *b, std::size_t b_size) {
    // An empty range must be excluded first: size 0 at address 105 against 100 to 115 would pass
    // both comparisons below.
    if (a_size == 0 || b_size == 0) return false;
    // Compared as integers, because ordering pointers into unrelated objects has no specified
    // result.
    const auto pa = reinterpret_cast<std::uintptr_t>(a), pb = reinterpret_cast<std::uintptr_t>(b);
    // The ranges are half-open, so neighbours do not count: 16 bytes at 100 and a range starting
    // at 116 give 116 < 116, which is false.
    return pa < pb + b_size && pb < pa + a_size;
}

// A private copy of an input that overlaps an output; wiped when it goes, as it may hold plaintext.
class ScratchCopy {
public:
    ScratchCopy(const std::uint8_t *data, std::size_t size)
        : size_(size), bytes_(new std::uint8_t[size]) {
        std::memcpy(bytes_.get(), data, size);
    }
    // The body runs before the members are destroyed, so the bytes are wiped while bytes_ still
    // owns them.
    ~ScratchCopy() { SecureWipe(bytes_.get(), size_); }
    ScratchCopy(const ScratchCopy &) = delete;
    ScratchCopy &operator=(const ScratchCopy &) = delete;
    const std::uint8_t *data() const { return bytes_.get(); }

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// Both texts are turned into bytes before either length is checked, so an illegal character in AK is
// reported even when EK has the wrong length.
void ParseKeys(const char *encryption_key, const char *authentication_key, SuiteKeys &keys) {
    const std::size_t ek_length = HexStrToByteStr(encryption_key, keys.ek, sizeof keys.ek);
    const std::size_t ak_length = HexStrToByteStr(authentication_key, keys.ak, sizeof keys.ak);
    // Both lengths must match exactly; a short key is refused like a long one, with the same text
    // for either key.
    if (ek_length != sizeof keys.ek || ak_length != sizeof keys.ak) throw Exception("Wrong assertion");
}

void CheckProtectArguments(const std::uint8_t *apdu, std::int32_t apdu_length,
                           const std::uint8_t *system_title, const char *encryption_key,
                           const char *authentication_key, const std::uint8_t *frame,
                           const std::uint32_t *frame_size) {
    // This test must stay ahead of the later ones, since *frame_size is read two lines below.
    Require(system_title != nullptr && encryption_key != nullptr && authentication_key != nullptr &&
            frame_size != nullptr);
    // A null APDU is accepted only with length 0. A null one with length -5 is therefore reported
    // as a null pointer, not as a negative length.
    Require(apdu != nullptr || apdu_length == 0);
    Require(frame != nullptr || *frame_size == 0);
    if (apdu_length < 0) throw Exception("Negative APDU length");
}

// Cipher0 after the argument checks; Cipher comes here with its clock counter.
void Protect(std::int32_t security_control, const std::uint8_t *apdu, std::int32_t apdu_length,
             const std::uint8_t *system_title, const char *encryption_key, const char *authentication_key,
             std::uint8_t *frame, std::uint32_t *frame_size, CipherResult &result, std::uint32_t counter) {
    // Declared before the parsing, so that its destructor also runs when ParseKeys throws with one
    // key already converted.
    Wiped<SuiteKeys> keys;
    ParseKeys(encryption_key, authentication_key, keys.value);
    // Only the low eight bits count: 0x130 is handled as 0x30.
    const auto sc = static_cast<std::uint8_t>(security_control & 0xFF);
    // Relies on CheckProtectArguments having refused negative lengths, which would become huge
    // values here.
    const auto length = static_cast<std::size_t>(apdu_length);
    const std::size_t frame_length = ProtectedLength(sc, length);
    // Tested before anything is written, so a refusal leaves the frame and *frame_size as they
    // were.
    if (frame_length > *frame_size) throw Exception("CipheredFrame buffer too small");

    std::unique_ptr<ScratchCopy> copy;
    // Compares against the bytes the frame will take, not the whole capacity, so an APDU lying
    // further back in a large buffer costs no copy.
    if (Overlap(apdu, length, frame, frame_length)) {
        copy = std::make_unique<ScratchCopy>(apdu, length);
        apdu = copy->data();
    }
    // `copy` is declared outside the if because `apdu` may point into it until this call returns.
    ProtectApdu(ActiveEngine(), sc, {apdu, length}, system_title, keys.value, counter, frame);
    *frame_size = static_cast<std::uint32_t>(frame_length);
    result.Success = 1;
}

// Cipher0 and Cipher: the argument checks, then the invocation counter (so that a call refused for its
// arguments uses none up), then the protection.
template <class TakeCounter>
void ProtectCall(std::int32_t security_control, const std::uint8_t *apdu, std::int32_t apdu_length,
                 const std::uint8_t *system_title, const char *encryption_key, const char *authentication_key,
                 std::uint8_t *frame, std::uint32_t *frame_size, CipherResult *result,
                 TakeCounter take_counter) {
    if (result == nullptr) return;
    // Set outside Guarded, so every failure path leaves 0 without having to do it itself.
    result->Success = 0;
    Guarded(*result, [&] {
        CheckProtectArguments(apdu, apdu_length, system_title, encryption_key, authentication_key, frame,
                              frame_size);
        Protect(security_control, apdu, apdu_length, system_title, encryption_key, authentication_key, frame,
                frame_size, *result, take_counter());
    });
}

} // namespace
} // namespace ferrule

using namespace ferrule;

extern "C" {

FERRULE_API void Cipher0(int32_t SecurityControl, const uint8_t *Apdu, int32_t ApduLength,
                         const uint8_t *SystemTitle, const char *EncryptionKey, const char *AuthenticationKey,
                         uint8_t *CipheredFrame, uint32_t *CipheredFrameSize, CipherResult *Result,
                         uint32_t InvocationCounter) {
    ProtectCall(SecurityControl, Apdu, ApduLength, SystemTitle, EncryptionKey, AuthenticationKey,
                CipheredFrame, CipheredFrameSize, Result, [InvocationCounter] { return InvocationCounter; });
}

FERRULE_API void Cipher(int32_t SecurityControl, const uint8_t *Apdu, int32_t ApduLength,
                        const uint8_t *SystemTitle, const char *EncryptionKey, const char *AuthenticationKey,
                        uint8_t *CipheredFrame, uint32_t *CipheredFrameSize, CipherResult *Result) {
    // The function itself is passed and called inside Guarded, so anything it throws also ends up
    // in the record.
    ProtectCall(SecurityControl, Apdu, ApduLength, SystemTitle, EncryptionKey, AuthenticationKey,
                CipheredFrame, CipheredFrameSize, Result, NextInvocationCounter);
}

FERRULE_API void DeCipher(const uint8_t *CipheredFrame, int32_t FrameLength, const uint8_t *SystemTitle,
                          const char *EncryptionKey, const char *AuthenticationKey, uint8_t *ApduBuffer,
                          uint32_t *ApduSize, CipherResult *Result) {
    if (Result == nullptr) return;
    Result->Success = 0;
    Guarded(*Result, [&] {
        Require(SystemTitle != nullptr && EncryptionKey != nullptr && AuthenticationKey != nullptr &&
                ApduSize != nullptr);
        Require(CipheredFrame != nullptr || FrameLength == 0);
        Require(ApduBuffer != nullptr || *ApduSize == 0);
        if (FrameLength < 0) throw Exception("Negative frame length");
        Wiped<SuiteKeys> keys;
        ParseKeys(EncryptionKey, AuthenticationKey, keys.value);

        const auto length = static_cast<std::size_t>(FrameLength);
        const std::uint8_t *frame = CipheredFrame;
        std::unique_ptr<ScratchCopy> copy;
        // The output is taken to be no longer than the frame, so the smaller size is tested:
        // capacity 1000 and a 50-byte frame compare only the first 50 bytes of the buffer.
        if (Overlap(ApduBuffer, *ApduSize < length ? *ApduSize : length, frame, length)) {
            copy = std::make_unique<ScratchCopy>(frame, length);
            frame = copy->data();
        }
        *ApduSize = static_cast<std::uint32_t>(
            UnprotectApdu(ActiveEngine(), {frame, length}, SystemTitle, keys.value, ApduBuffer, *ApduSize));
        Result->Success = 1;
    });
}

// The literals join into one static string, "ferrule 0.0.0" by default, which the caller must not
// free.
FERRULE_API const char *FerruleVersion(void) {
    return "ferrule " FERRULE_VERSION_TEXT;
}

FERRULE_API int32_t MakeWrappedKey(const uint8_t *KeyData, const uint8_t *Kek, uint8_t *WrappedKey,
                                   int32_t WrappedKeyLength) {
    if (KeyData == nullptr || Kek == nullptr || WrappedKey == nullptr || WrappedKeyLength != 24) return 1;
    try {
        // Built aside first, so that WrappedKey may overlap the inputs.
        Wiped<std::uint8_t[24]> wrapped;
        WrapKey(ActiveEngine(), Kek, KeyData, 2, wrapped.value);
        // Copied only once WrapKey has returned, so a failure leaves WrappedKey untouched.
        std::memcpy(WrappedKey, wrapped.value, 24);
        return 0;
    } catch (...) {
        return 1;
    }
}

} // extern "C"
