// SPDX-License-Identifier: MIT
// The host's own transport, reached through its two callbacks.
#include <climits>

#include "parley/failure.h"
#include "parley/transport/channel.h"

namespace parley {
namespace {

// Adapts the host's two callbacks to the channel interface, handing the context pointer back on
// each call. Write expects the send callback to take the whole buffer, with 0 as success, and does
// not pass on its time-out. Read passes the time-out on and leaves it to the host to keep to it.
class CallbackChannel final : public Channel {
public:
    CallbackChannel(ParleySendCallback send, ParleyReceiveCallback receive, void *context)
        : send_(send), receive_(receive), context_(context) {}

    void Write(const uint8_t *data, size_t size, int) override {
        if (size > INT32_MAX || send_(context_, data, static_cast<int32_t>(size)) != 0)
            Fail(PARLEY_TRANSPORT, "the host's send callback failed", PARLEY_TRANSPORT_DROPPED);
    }

    size_t Read(uint8_t *buffer, size_t capacity, int timeoutMs) override {
        // Capped so that the size fits the callback's 32-bit count; a return of 0 passes through
        // as a time-out.
        const auto cap = static_cast<int32_t>(capacity > INT32_MAX ? INT32_MAX : capacity);
        const int32_t n = receive_(context_, buffer, cap, timeoutMs);
        if (n < 0) Fail(PARLEY_TRANSPORT, "the host's receive callback reports the line closed", PARLEY_TRANSPORT_DROPPED);
        if (n > cap) Fail(PARLEY_BAD_ARGUMENT, "the host's receive callback returned more bytes than asked for");
        return static_cast<size_t>(n);
    }

private:
    ParleySendCallback send_;
    ParleyReceiveCallback receive_;
    void *context_;
};

} // namespace

std::unique_ptr<Channel> HostChannel(ParleySendCallback send, ParleyReceiveCallback receive, void *context) {
    return std::make_unique<CallbackChannel>(send, receive, context);
}

} // namespace parley
