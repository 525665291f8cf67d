// SPDX-License-Identifier: MIT
// The wrapper that carries one APDU over TCP without HDLC: version 0x0001, source wPort,
// destination wPort and APDU length, two bytes each, most significant first, then the APDU. The
// client's wPort is its client address, the meter's the upper server address. Every byte is read
// within the session's time limits, so a peer that announces a long APDU and trickles it cannot hold
// the client beyond them.
#include "parley/failure.h"
#include "parley/link/link.h"

namespace parley {
namespace {

constexpr size_t kHeader = 8;
constexpr uint16_t kVersion = 1;

class Wrapper final : public Link {
public:
    Wrapper(Line &line, const LinkAddress &address) : line_(line), address_(address) {}

    void Connect() override {}

    Bytes Exchange(const Bytes &request) override {
        if (request.size() > 0xFFFF)
            Fail(PARLEY_LIMIT, "an APDU of " + std::to_string(request.size()) + " bytes is too long for the wrapper");
        Bytes message;
        message.reserve(kHeader + request.size());
        Append16(message, kVersion);
        Append16(message, static_cast<uint16_t>(address_.Client));
        Append16(message, static_cast<uint16_t>(address_.ServerUpper));
        Append16(message, static_cast<uint16_t>(request.size()));
        Append(message, request);
        line_.Send(message.data(), message.size());

        Bytes answer;
        Read(answer, kHeader, "wrapper header");
        Reader header(answer, "wrapper header");
        const uint16_t version = header.U16(), source = header.U16(), destination = header.U16();
        const uint16_t length = header.U16();
        if (version != kVersion) {
            Trace(answer);
            ProtocolFault("wrapper version " + std::to_string(version) + " received, expected 1");
        }
        Read(answer, kHeader + length, "wrapped APDU");
        Trace(answer);
        line_.Watch().Progress(line_.Received());
        if (destination != address_.Client || source != address_.ServerUpper)
            ProtocolFault("answer from wPort " + std::to_string(source) + " to wPort " + std::to_string(destination) +
                          ", expected from " + std::to_string(address_.ServerUpper) + " to " +
                          std::to_string(address_.Client));
        return Bytes(answer.begin() + kHeader, answer.end());
    }

    void Disconnect() override {}

private:
    void Read(Bytes &answer, size_t until, const char *what) {
        uint8_t byte;
        while (answer.size() < until) {
            if (!line_.ReceiveByte(byte)) {
                Trace(answer);
                if (const auto &problem = line_.Problem();
                    problem && !(problem->Code == PARLEY_TRANSPORT && problem->Detail == PARLEY_TRANSPORT_TIMEOUT))
                    throw *problem;
                if (answer.empty()) line_.ThrowTimeout("no answer from the meter");
                line_.ThrowTimeout((std::string(what) + " incomplete after " + std::to_string(answer.size()) +
                                    " bytes")
                                       .c_str());
            }
            answer.push_back(byte);
        }
    }
    void Trace(const Bytes &answer) {
        if (!answer.empty()) line_.Watch().Trace(PARLEY_TRACE_FRAME_IN, answer.data(), answer.size());
    }

    Line &line_;
    LinkAddress address_;
};

} // namespace

std::unique_ptr<Link> WrapperLink(Line &line, const LinkAddress &address) {
    return std::make_unique<Wrapper>(line, address);
}

} // namespace parley
