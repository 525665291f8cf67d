// SPDX-License-Identifier: MIT
// HDLC through libsextant. Its callbacks carry no context, so the line of the session whose call is
// running on this thread is reached through a thread-local pointer, set around every call into the
// library. Failures met inside the callbacks (which must not throw) are kept by the line and reported
// once the library call returned.
#include <cstring>

#include "parley/failure.h"
#include "parley/link/link.h"
#include "sextant.h"

namespace parley {
namespace {

// The received bytes of one frame, handed to the trace when its closing flag arrives.
struct Route {
    Line *Current = nullptr;
    Bytes Incoming;
};
// Initial-exec: one load per byte instead of a call; the few bytes fit the static TLS that the
// run-time linker keeps for libraries loaded later.
[[gnu::tls_model("initial-exec")]] thread_local Route route;

void FlushIncoming() {
    if (route.Current && !route.Incoming.empty() && route.Current->Watch().Tracing())
        route.Current->Watch().Trace(PARLEY_TRACE_FRAME_IN, route.Incoming.data(), route.Incoming.size());
    route.Incoming.clear();
}

void PutBytes(const uint8_t *bytes, int32_t count) {
    Line *line = route.Current;
    if (!line || line->Problem() || count < 0) return;
    FlushIncoming();
    try {
        line->Send(bytes, static_cast<size_t>(count));
    } catch (Failure &failure) {
        line->Note(std::move(failure));
    }
}

int32_t GetByte(uint8_t *byte) {
    Route &r = route;
    Line *line = r.Current;
    if (!line || !line->ReceiveByte(*byte)) return 0;
    if (line->Watch().Tracing() || line->Watch().Watching()) {
        // A frame ends by its length (the format field's 11 bits), not at a flag: the information
        // field may hold 7E. A flag repeated before a frame is dropped.
        if (!(*byte == 0x7E && r.Incoming.size() == 1)) r.Incoming.push_back(*byte);
        const size_t size = r.Incoming.size();
        if (size >= 3 && r.Incoming[0] == 0x7E &&
            size == 2 + (static_cast<size_t>(r.Incoming[1] & 0x07) << 8 | r.Incoming[2])) {
            FlushIncoming();
            line->Watch().Progress(line->Received());
        }
    }
    return 1;
}

// Routes the callbacks of this thread to one line while a library call runs.
class Routed {
public:
    explicit Routed(Line &line) : previous_(route.Current) {
        route.Current = &line;
        route.Incoming.clear();
    }
    ~Routed() {
        FlushIncoming();
        route.Current = previous_;
    }
    Routed(const Routed &) = delete;
    Routed &operator=(const Routed &) = delete;

private:
    Line *previous_;
};

class Hdlc final : public Link {
public:
    Hdlc(Line &line, const LinkAddress &address) : line_(line), address_(address) {
        record_.ClientAddress = address.Client;
        record_.ServerAddressSize = address.ServerSize;
        record_.ServerUpperAddress = address.ServerUpper;
        record_.ServerLowerAddress = address.ServerLower;
        record_.PutBytes = PutBytes;
        record_.GetByte = GetByte;
        if (!HDLCCreateInstance(&record_)) Fail(PARLEY_LIMIT, "out of memory");
    }
    ~Hdlc() override { Disconnect(); }

    void Connect() override {
        HDLCResult result{};
        {
            const Routed routed(line_);
            for (int attempt = 0; attempt <= address_.Retries; ++attempt) {
                HDLCConnect(&record_, &result);
                if (result.Code == 0 || line_.Problem() || line_.Limits().Passed()) break;
                line_.Drain();
            }
        }
        if (result.Code != 0) Report("HDLC connection failed", result.Message);
    }

    Bytes Exchange(const Bytes &request) override {
        HDLCBuffer response = nullptr;
        HDLCResult result{};
        {
            const Routed routed(line_);
            HDLCSendReceive(&record_, request.data(), static_cast<int32_t>(request.size()), &response, &result);
        }
        if (result.Code != 0) Report("HDLC exchange failed", result.Message);
        const uint8_t *data = HDLCBufferData(response);
        Bytes bytes(data, data + HDLCBufferSize(response));
        HDLCReleaseBuffer(&response);
        return bytes;
    }

    void Disconnect() override {
        if (!record_.Context) return;
        const Routed routed(line_);
        line_.BeginCall();
        if (HDLCState(&record_)) line_.Limits().StartCall(line_.Times().FirstByteMs);
        HDLCDestroyInstance(&record_);
    }

private:
    [[noreturn]] void Report(const char *what, const char *message) {
        if (const auto &problem = line_.Problem()) {
            if (problem->Code == PARLEY_TRANSPORT && problem->Detail == PARLEY_TRANSPORT_TIMEOUT)
                line_.ThrowTimeout(what);
            throw *problem;
        }
        if (std::strcmp(message, "No response to SNRM") == 0)
            Fail(PARLEY_TRANSPORT,
                 std::string(what) + ": No response to SNRM (nothing came back: check the line, the baud rate "
                                     "and the addresses)",
                 PARLEY_TRANSPORT_TIMEOUT);
        if (line_.TimedOut() && std::strcmp(message, "Retry count exceeded") == 0)
            line_.ThrowTimeout(what);
        Fail(PARLEY_LINK, std::string(what) + ": " + message);
    }

    Line &line_;
    LinkAddress address_;
    HDLCLink record_{};
};

} // namespace

std::unique_ptr<Link> HdlcLink(Line &line, const LinkAddress &address) {
    return std::make_unique<Hdlc>(line, address);
}

} // namespace parley
