// SPDX-License-Identifier: MIT
#include "parley/security/protection.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ferrule.h"
#include "parley/failure.h"

namespace parley {
namespace {

// Ciphers and opens APDUs with the two keys through libferrule and turns its results into
// failures. Protect is the core: GmacAnswer and Fingerprint run it with control byte 0x10 and keep
// only parts of its frame, which is a 5-byte header, the body and a 12-byte tag. Check belongs
// before the others, because they pass the key texts on unexamined.
constexpr size_t kHeader = 5, kTag = 12;

std::string TextOf(const CipherResult &result) {
    return std::string(result.Message, strnlen(result.Message, sizeof result.Message));
}

void Wipe(std::string &text) {
    // Writing through volatile keeps the compiler from dropping stores to a string that is about
    // to be destroyed.
    volatile char *p = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
}

} // namespace

Keys::~Keys() {
    Wipe(encryption_);
    Wipe(authentication_);
}

bool SameBytes(const uint8_t *a, const uint8_t *b, size_t size) {
    uint8_t difference = 0;
    for (size_t i = 0; i < size; ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

// Spaces between digits are skipped and not counted. The messages name the key and its digit
// count, but not its text.
void Keys::Check() const {
    for (const auto *key : {&encryption_, &authentication_}) {
        const char *name = key == &encryption_ ? "encryption key (EK)" : "authentication key (AK)";
        size_t digits = 0;
        for (char c : *key) {
            if (c == ' ') continue;
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                BadArgument(std::string("the ") + name + " holds a character that is no hexadecimal digit");
            ++digits;
        }
        if (digits != 32)
            BadArgument(std::string("the ") + name + " must be 32 hexadecimal digits (16 bytes), not " +
                        std::to_string(digits));
    }
}

Bytes Keys::Protect(uint8_t securityControl, const uint8_t *apdu, size_t size, const SystemTitle &title,
                    uint32_t counter) const {
    // A 16-byte APDU needs 33 bytes: 5 of header, 16 of ciphertext, 12 of tag. The library reports
    // the length it used in frameSize.
    Bytes frame(size + kHeader + kTag);
    uint32_t frameSize = static_cast<uint32_t>(frame.size());
    CipherResult result;
    Cipher0(securityControl, apdu, static_cast<int32_t>(size), title.data(), encryption_.c_str(),
            authentication_.c_str(), frame.data(), &frameSize, &result, counter);
    if (!result.Success) Fail(PARLEY_BAD_ARGUMENT, "ciphering failed: " + TextOf(result));
    frame.resize(frameSize);
    return frame;
}

Bytes Keys::Unprotect(const uint8_t *frame, size_t size, const SystemTitle &title) const {
    Bytes apdu(size);
    uint32_t apduSize = static_cast<uint32_t>(apdu.size());
    CipherResult result;
    DeCipher(frame, static_cast<int32_t>(size), title.data(), encryption_.c_str(), authentication_.c_str(),
             apdu.data(), &apduSize, &result);
    if (!result.Success) {
        const std::string text = TextOf(result);
        // The tag failure is known only by this exact text; any other wording ends as a protocol
        // fault.
        if (text == "Deciphering FAILED")
            Fail(PARLEY_SECURITY, "the meter's ciphered reply fails its tag check (wrong keys, or altered on the way)",
                 PARLEY_SECURITY_TAG);
        ProtocolFault("the meter's ciphered reply cannot be opened: " + text);
    }
    apdu.resize(apduSize);
    return apdu;
}

Bytes Keys::GmacAnswer(const Bytes &challenge, const SystemTitle &title, uint32_t counter) const {
    const Bytes frame = Protect(0x10, challenge.data(), challenge.size(), title, counter);
    // A 16-byte challenge makes a 33-byte frame; its first 5 and last 12 bytes form the 17-byte
    // answer.
    Bytes answer(kHeader + kTag);
    std::copy_n(frame.begin(), kHeader, answer.begin());
    std::copy_n(frame.end() - kTag, kTag, answer.begin() + kHeader);
    return answer;
}

std::string Keys::Fingerprint() const {
    // Text, title and counter are fixed, so equal keys give equal fingerprints. Changing one of
    // them would orphan the counters already stored.
    static constexpr char kText[] = "dlms invocation counter key fingerprint";
    static constexpr SystemTitle kTitle = {'f', 'i', 'n', 'g', 'e', 'r', 'p', 't'};
    const Bytes frame =
        Protect(0x10, reinterpret_cast<const uint8_t *>(kText), sizeof kText - 1, kTitle, 0);
    return Hex(frame.data() + frame.size() - kTag, kTag);
}

} // namespace parley
