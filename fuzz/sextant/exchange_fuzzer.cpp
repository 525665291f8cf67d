// SPDX-License-Identifier: MIT
// A whole link session (connect, exchange, poll, empty exchange, disconnect) against a server whose
// answers come from the fuzzer's input. Every procedure must end: the number of frames the library
// sends and of bytes it asks for per frame are bounded, and a result record comes back every time.
//
// Input: one byte choosing the server address size, two bytes of request length, then one answer per
// frame the library sends (when the input runs out the server is silent):
//   op < 0x40          a well-formed frame: kind op % 9 + 1, then a byte (bits 0-2 N(R), 3-5 N(S),
//                      bit 6 segmentation, bit 7: N(R) and N(S) that fit the library's), then an
//                      information length n and n bytes
//   0x40 <= op < 0x80  the same frame with one byte, chosen by the next input byte, changed
//   0x80 <= op < 0xC0  raw bytes: a two-byte length (modulo 2100), then the bytes
//   op >= 0xC0         silence
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sextant.h"
#include "sextant/frame.h"

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t pos = 0;
    bool Empty() const { return pos >= size; }
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
};

struct Session {
    Input input;
    sextant::HdlcAddress server;
    std::vector<uint8_t> reply;
    size_t replyPos = 0;
    size_t frames = 0;
    size_t getBytes = 0;  // GetByte calls since the last frame
    uint8_t nextSend = 0; // V(S) of the library, as seen from the frames it sends
    size_t frameLimit = 0;
};

thread_local Session *current = nullptr;

std::vector<uint8_t> Frame(Session &s, uint8_t op) {
    const uint8_t fields = s.input.Byte();
    sextant::HdlcFrame frame;
    frame.Kind = static_cast<sextant::FrameKind>(op % 9 + 1);
    frame.Destination = {0x10, 0, 1};
    frame.Source = s.server;
    frame.PollFinal = true;
    frame.Segmented = fields & 0x40;
    frame.ReceiveSequence = fields & 7;
    frame.SendSequence = (fields >> 3) & 7;
    if (fields & 0x80) frame.ReceiveSequence = s.nextSend;
    const size_t n = s.input.Byte();
    for (size_t i = 0; i < n && !s.input.Empty(); ++i)
        frame.Information.push_back(s.input.Byte());
    return sextant::EncodeFrame(frame);
}

void PutBytes(const uint8_t *bytes, int32_t count) {
    Session &s = *current;
    if (++s.frames > s.frameLimit) std::abort(); // a procedure that does not end
    s.getBytes = 0;
    s.reply.clear();
    s.replyPos = 0;
    try {
        const sextant::HdlcFrame sent = sextant::ParseFrame(bytes, static_cast<size_t>(count));
        if (sent.Kind == sextant::FrameKind::I) s.nextSend = (sent.SendSequence + 1) & 7;
    } catch (...) {
        std::abort(); // the library sent a frame that does not parse
    }
    if (s.input.Empty()) return;
    const uint8_t op = s.input.Byte();
    if (op < 0x80) {
        s.reply = Frame(s, op);
        if (op >= 0x40 && !s.reply.empty()) s.reply[s.input.Byte() % s.reply.size()] ^= s.input.Byte() | 1;
    } else if (op < 0xC0) {
        size_t n = (static_cast<size_t>(s.input.Byte()) << 8 | s.input.Byte()) % 2100;
        for (size_t i = 0; i < n && !s.input.Empty(); ++i)
            s.reply.push_back(s.input.Byte());
    }
}

int32_t GetByte(uint8_t *byte) {
    Session &s = *current;
    if (++s.getBytes > sextant::kMaxFrameLength + 3) std::abort(); // reading past one frame
    if (s.replyPos == s.reply.size()) return 0;
    *byte = s.reply[s.replyPos++];
    return 1;
}

void StateChanged() {}

void ExpectReported(const HDLCResult &result) {
    if (result.Code != 0 && result.Code != 1) std::abort();
    if (result.Code == 1 && result.Message[0] == '\0') std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Session session{Input{data, size}, {}, {}, 0, 0, 0, 0, 0};
    // Each answer consumes at least one input byte; after that, silence ends every procedure within
    // a few frames.
    session.frameLimit = 2 * size + 64;
    current = &session;
    const uint8_t sizes[] = {1, 2, 4};
    HDLCLink link{};
    link.ClientAddress = 0x10;
    link.ServerAddressSize = sizes[session.input.Byte() % 3];
    link.ServerUpperAddress = 1;
    link.ServerLowerAddress = 0x11;
    link.PutBytes = PutBytes;
    link.GetByte = GetByte;
    link.StateChanged = StateChanged;
    session.server = {1, 0x11, static_cast<uint32_t>(link.ServerAddressSize)};
    const size_t requestLength =
        (static_cast<size_t>(session.input.Byte()) << 8 | session.input.Byte()) % 5000;
    std::vector<uint8_t> request(requestLength);
    for (size_t i = 0; i < requestLength; ++i)
        request[i] = static_cast<uint8_t>(i);

    HDLCResult result{};
    if (!HDLCCreateInstance(&link)) return 0;
    HDLCConnect(&link, &result);
    ExpectReported(result);
    if (result.Code == 0) {
        for (size_t length : {requestLength, size_t{0}}) {
            HDLCBuffer response = nullptr;
            HDLCSendReceive(&link, request.data(), static_cast<int32_t>(length), &response, &result);
            ExpectReported(result);
            if ((result.Code == 0) != (response != nullptr)) std::abort();
            if (response && HDLCBufferSize(response) > 0 && HDLCBufferData(response) == nullptr) std::abort();
            HDLCReleaseBuffer(&response);
            HDLCPoll(&link, &result);
        }
    }
    HDLCDisconnect(&link, &result);
    if (HDLCState(&link) != 0) std::abort();
    HDLCDestroyInstance(&link);
    current = nullptr;
    return 0;
}
