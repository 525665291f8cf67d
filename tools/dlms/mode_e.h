// The IEC 62056-21 mode E opening of a serial line (optical probes): at 300 baud 7E1 the request
// "/?!" CR LF, the meter's identification "/XXXZ\2..." CR LF, the acknowledgement ACK "2" Z "2" CR LF
// with the baud rate chosen; then HDLC at that rate, which the session opens on the same device.
#pragma once

#include <cstdint>
#include <string>

namespace dlmstool {

// Signs on and returns the baud rate agreed: the one asked for, or the meter's highest when lower.
// ToolError (status kExitLink) when the device cannot be opened or the meter does not identify itself.
int32_t SignOnModeE(const std::string &device, int32_t baud, int32_t timeoutMs);

// The baud-rate character of the identification and acknowledgement: '0' 300 ... '6' 19200; -1 for
// another rate.
int BaudCode(int32_t baud);

} // namespace dlmstool
