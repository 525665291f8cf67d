// SPDX-License-Identifier: MIT
// The IEC 62056-21 mode E opening of a serial line (optical probes): at 300 baud 7E1 the request
// "/?!" CR LF, the meter's identification "/XXXZ\2..." CR LF, the acknowledgement ACK "2" Z "2" CR LF
// with the baud rate chosen; then HDLC at that rate, which the session opens on the same device.
#pragma once

#include <cstdint>
#include <string>

namespace dlmstool {

// Signs on when constructed; the line stays open until destroyed, so that the session opens the device
// while the meter still sees it held (a pseudo-terminal whose last holder closes hangs up). ToolError
// (status kExitLink) when the device cannot be opened or the meter does not identify itself.
class ModeESignOn {
public:
    ModeESignOn(const std::string &device, int32_t baud, int32_t timeoutMs);
    ~ModeESignOn();
    ModeESignOn(const ModeESignOn &) = delete;
    ModeESignOn &operator=(const ModeESignOn &) = delete;
    // The baud rate agreed: the one asked for, or the meter's highest when lower.
    int32_t Baud() const { return baud_; }

private:
    int fd_ = -1;
    int32_t baud_ = 0;
};

// The baud-rate character of the identification and acknowledgement: '0' 300 ... '6' 19200; -1 for
// another rate.
int BaudCode(int32_t baud);

} // namespace dlmstool
