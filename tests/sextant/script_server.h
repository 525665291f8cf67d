// SPDX-License-Identifier: MIT
// A scripted HDLC server for the tests: it parses every frame the library hands to PutBytes and
// answers it with the bytes the test queued for that turn (nothing queued: silence). The callbacks are
// plain C functions, so the server that is currently live is reached through a thread-local pointer.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sextant.h"
#include "sextant/frame.h"
#include "tests/support/hex.h"

namespace sextant_test {

using Bytes = std::vector<uint8_t>;
using sextant::FrameKind;
using sextant::HdlcFrame;

inline Bytes Hex(const std::string &hex) {
    return test_support::FromHex<Bytes>(hex);
}
inline std::string ToHex(const Bytes &bytes) {
    return test_support::ToHex(bytes);
}

inline constexpr int32_t kClient = 0x10;
inline constexpr int32_t kServer = 0x01;

// A frame from the server (upper address 1, one byte) to the client (0x10) with the final bit set.
Bytes Encode(FrameKind kind, uint8_t nr = 0, uint8_t ns = 0, bool segmented = false, Bytes information = {});
inline Bytes UA(Bytes information = {}) {
    return Encode(FrameKind::UA, 0, 0, false, std::move(information));
}
inline Bytes RR(uint8_t nr) {
    return Encode(FrameKind::RR, nr);
}
inline Bytes RNR(uint8_t nr) {
    return Encode(FrameKind::RNR, nr);
}
inline Bytes IFrame(uint8_t ns, uint8_t nr, Bytes information, bool segmented = false) {
    return Encode(FrameKind::I, nr, ns, segmented, std::move(information));
}
inline Bytes Of(FrameKind kind) {
    return Encode(kind);
}
// A response segment: E6 E7 00 in front of the APDU bytes.
Bytes WithResponseLlc(const Bytes &apdu);

class ScriptServer {
public:
    using Answer = std::function<Bytes(const HdlcFrame &received)>;

    ScriptServer();
    ~ScriptServer();
    ScriptServer(const ScriptServer &) = delete;
    ScriptServer &operator=(const ScriptServer &) = delete;

    // Queues the answer to the next frame the library sends (empty bytes: silence).
    ScriptServer &Then(Bytes bytes);
    ScriptServer &Then(Answer answer);
    ScriptServer &Silence(int frames);
    void Clear() { script_.clear(); }

    // A link record to this server: client 0x10, server upper 1 with one-byte address.
    HDLCLink Link() const;

    std::vector<HdlcFrame> sent;   // every frame the library sent, parsed
    std::vector<Bytes> sentBytes;  // the same, as sent
    std::vector<int> getByteCalls; // GetByte calls after each frame sent
    int stateChanges = 0;

private:
    static void PutBytes(const uint8_t *bytes, int32_t count);
    static int32_t GetByte(uint8_t *byte);
    static void StateChanged();

    static thread_local ScriptServer *current_;
    ScriptServer *previous_;
    std::deque<Answer> script_;
    Bytes reply_;
    size_t replyPos_ = 0;
};

} // namespace sextant_test
