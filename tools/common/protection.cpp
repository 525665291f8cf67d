// SPDX-License-Identifier: MIT
#include "tools/common/protection.h"

#include <cstring>
#include <random>

#include "ferrule.h"
#include "tools/common/error.h"

namespace dlmstool {
namespace {

// Ciphers and deciphers APDUs through ferrule's Cipher0 and DeCipher, and builds the GMAC
// challenge answers on the same ciphering path. Protect and Unprotect check the system title
// length, give ferrule an output buffer with its size, and cut the buffer to the size ferrule
// reports. GmacResponse runs Protect over the challenge and keeps only header and tag.
// CheckGmacResponse recomputes that answer with the counter found in the received one and compares
// the two.
constexpr uint8_t kAuthenticationOnly = 0x10;
constexpr size_t kHeader = 5, kTag = 12;

// strnlen stops at the end of the array, so a message that fills it without a terminating zero is
// still read within bounds.
std::string MessageOf(const CipherResult &result) {
    return std::string(result.Message, strnlen(result.Message, sizeof result.Message));
}

} // namespace

Bytes Protect(uint8_t securityControl, const Bytes &apdu, const SecuritySetup &setup, uint32_t counter) {
    if (setup.SystemTitle.size() != 8) throw ToolError("the system title must be 8 bytes");
    // Room for the 5 header bytes and the 12 tag bytes around the body: a 16-byte APDU gets a
    // buffer of 33 bytes.
    Bytes frame(apdu.size() + kHeader + kTag);
    uint32_t size = static_cast<uint32_t>(frame.size());
    CipherResult result;
    Cipher0(securityControl, apdu.data(), static_cast<int32_t>(apdu.size()), setup.SystemTitle.data(),
            setup.EncryptionKey.c_str(), setup.AuthenticationKey.c_str(), frame.data(), &size, &result,
            counter);
    if (!result.Success) throw ToolError("ciphering failed: " + MessageOf(result));
    frame.resize(size);
    return frame;
}

Bytes Unprotect(const Bytes &frame, const Bytes &systemTitle, const SecuritySetup &keys) {
    if (systemTitle.size() != 8) throw ToolError("the system title must be 8 bytes");
    Bytes apdu(frame.size());
    uint32_t size = static_cast<uint32_t>(apdu.size());
    CipherResult result;
    DeCipher(frame.data(), static_cast<int32_t>(frame.size()), systemTitle.data(), keys.EncryptionKey.c_str(),
             keys.AuthenticationKey.c_str(), apdu.data(), &size, &result);
    if (!result.Success) {
        const std::string text = MessageOf(result);
        // Only ferrule's exact wording tells a failed tag check from other failures, so this text
        // must match the library's for kExitSecurity to be reported.
        if (text == "Deciphering FAILED")
            throw ToolError("the tag check failed: wrong keys or system title, or the frame was altered (" + text +
                                ")",
                            kExitSecurity);
        throw ToolError("the frame cannot be deciphered (" + text + ")");
    }
    apdu.resize(size);
    return apdu;
}

uint32_t FrameCounter(const Bytes &frame) {
    if (frame.size() < kHeader) throw ToolError("ciphered frame too short");
    // The first byte is widened before the shift because a value from 0x80 up would not fit a
    // signed int at bit 24. Bytes 00 00 01 02 give 258.
    return static_cast<uint32_t>(frame[1]) << 24 | frame[2] << 16 | frame[3] << 8 | frame[4];
}

Bytes GmacResponse(const Bytes &challenge, const SecuritySetup &setup, uint32_t counter) {
    const Bytes frame = Protect(kAuthenticationOnly, challenge, setup, counter);
    Bytes answer(kHeader + kTag);
    for (size_t i = 0; i < kHeader; ++i)
        answer[i] = frame[i];
    // The tag is copied from the end of the frame, so the result does not depend on what lies
    // between header and tag.
    for (size_t i = 0; i < kTag; ++i)
        answer[kHeader + i] = frame[frame.size() - kTag + i];
    return answer;
}

bool CheckGmacResponse(const Bytes &answer, const Bytes &challenge, const Bytes &systemTitle,
                       const SecuritySetup &keys) {
    // The length check also guarantees the five bytes FrameCounter needs and the 17 bytes the
    // comparison loop reads.
    if (answer.size() != kHeader + kTag || answer[0] != kAuthenticationOnly) return false;
    const SecuritySetup peer{systemTitle, keys.EncryptionKey, keys.AuthenticationKey};
    const Bytes expected = GmacResponse(challenge, peer, FrameCounter(answer));
    // Differences are collected over all bytes instead of stopping at the first, so the running
    // time does not show where a mismatch lies.
    uint8_t difference = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<uint8_t>(expected[i] ^ answer[i]);
    return difference == 0;
}

Bytes RandomChallenge(size_t size) {
    std::random_device device;
    Bytes challenge(size);
    for (auto &b : challenge)
        b = static_cast<uint8_t>(device());
    return challenge;
}

} // namespace dlmstool
