// SPDX-License-Identifier: MIT
#include "script_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "sextant/exception.h"

namespace sextant_test {

// Builds server frames and plays the server's side of the link through the three callbacks.
// PutBytes parses and records a frame, then takes the next queued answer into the reply buffer;
// GetByte hands that reply out byte by byte. The callbacks find their server through current_, so
// one must be live on the calling thread.
Bytes Encode(FrameKind kind, uint8_t nr, uint8_t ns, bool segmented, Bytes information) {
    HdlcFrame frame;
    frame.Kind = kind;
    frame.Segmented = segmented;
    frame.Destination = {static_cast<uint16_t>(kClient), 0, 1};
    frame.Source = {static_cast<uint16_t>(kServer), 0, 1};
    // This function takes nr before ns, while the IFrame helper takes ns first.
    frame.ReceiveSequence = nr;
    frame.SendSequence = ns;
    frame.PollFinal = true;
    frame.Information = std::move(information);
    return sextant::EncodeFrame(frame);
}

Bytes WithResponseLlc(const Bytes &apdu) {
    Bytes out;
    out.reserve(apdu.size() + 3);
    for (uint8_t b : {0xE6, 0xE7, 0x00})
        out.push_back(b);
    out.insert(out.end(), apdu.begin(), apdu.end());
    return out;
}

thread_local ScriptServer *ScriptServer::current_ = nullptr;

// Servers on one thread nest: the newest gets the callbacks, and its destructor gives them back to
// the one before, so they must be destroyed in reverse order.
ScriptServer::ScriptServer() : previous_(current_) {
    current_ = this;
}
ScriptServer::~ScriptServer() {
    current_ = previous_;
}

ScriptServer &ScriptServer::Then(Bytes bytes) {
    script_.push_back([bytes = std::move(bytes)](const HdlcFrame &) { return bytes; });
    return *this;
}

ScriptServer &ScriptServer::Then(Answer answer) {
    script_.push_back(std::move(answer));
    return *this;
}

ScriptServer &ScriptServer::Silence(int frames) {
    // Each empty answer uses up one turn, so answers queued afterwards wait until that many frames
    // have been sent.
    for (int i = 0; i < frames; ++i)
        Then(Bytes{});
    return *this;
}

HDLCLink ScriptServer::Link() const {
    HDLCLink link{};
    link.ClientAddress = kClient;
    link.ServerAddressSize = 1;
    link.ServerUpperAddress = kServer;
    link.PutBytes = &ScriptServer::PutBytes;
    link.GetByte = &ScriptServer::GetByte;
    link.StateChanged = &ScriptServer::StateChanged;
    return link;
}

void ScriptServer::PutBytes(const uint8_t *bytes, int32_t count) {
    ScriptServer &server = *current_;
    Bytes frameBytes(bytes, bytes + count);
    HdlcFrame frame;
    try {
        frame = sextant::ParseFrame(frameBytes.data(), frameBytes.size());
    } catch (const sextant::SextantException &e) {
        ADD_FAILURE() << "the library sent a frame that does not parse (" << e.what()
                      << "): " << ToHex(frameBytes);
    }
    // A frame that failed to parse is recorded too, with default fields, which keeps the three
    // vectors in step by index.
    server.sent.push_back(frame);
    server.sentBytes.push_back(std::move(frameBytes));
    server.getByteCalls.push_back(0);
    // Whatever the library left unread of the previous answer is dropped here.
    server.reply_.clear();
    server.replyPos_ = 0;
    if (!server.script_.empty()) {
        // Moved out of the queue before it runs, so an answer that calls Clear does not destroy
        // itself.
        Answer answer = std::move(server.script_.front());
        server.script_.pop_front();
        server.reply_ = answer(frame);
    }
}

int32_t ScriptServer::GetByte(uint8_t *byte) {
    ScriptServer &server = *current_;
    if (server.getByteCalls.empty()) throw std::logic_error("GetByte before any frame was sent");
    // The call that finds nothing left counts as well: reading a 9-byte answer to its end and once
    // more gives 10.
    ++server.getByteCalls.back();
    if (server.replyPos_ == server.reply_.size()) return 0;
    *byte = server.reply_[server.replyPos_++];
    return 1;
}

void ScriptServer::StateChanged() {
    ++current_->stateChanges;
}

} // namespace sextant_test
