// SPDX-License-Identifier: MIT
// The IEC 62056-21 mode E opening before HDLC, as optical probes start it: at 300 baud the request
// "/?!" (or "/?ADDRESS!") and CR LF, the meter's identification "/MMM6\2dlms-meter" and CR LF
// (6: up to 19200 baud; \2: mode E), the acknowledgement ACK '2' Z '2' CR LF choosing the rate Z
// ('0' 300 to '6' 19200 baud), then HDLC at that rate. On a pseudo-terminal the rate is notional.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;

class ModeEOpening {
public:
    // Takes received bytes until HDLC begins; answers are appended to `out`. Returns how many bytes it
    // used; when HdlcStarted() turns true the rest belong to HDLC.
    size_t Receive(const uint8_t *data, size_t size, Bytes &out);
    bool HdlcStarted() const { return state_ == State::Hdlc; }
    // The rate the acknowledgement chose, in baud (0 before).
    unsigned Baud() const { return baud_; }
    // The HDLC link ended: the next client signs on again.
    void Restart();

private:
    enum class State { Request, Acknowledgement, Hdlc };
    void Line(Bytes &out);
    State state_ = State::Request;
    Bytes line_;
    unsigned baud_ = 0;
};

} // namespace dlmsmeter
