// SPDX-License-Identifier: MIT
// The byte channels a session talks over: a serial line, a TCP connection, or the host's callbacks.
// Every wait is bounded by the time-out the caller passes; failures are transport failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "parley.h"

namespace parley {

class Channel {
public:
    virtual ~Channel() = default;
    // Writes every byte, waiting at most timeoutMs for room; a transport failure otherwise.
    virtual void Write(const uint8_t *data, size_t size, int timeoutMs) = 0;
    // Waits at most timeoutMs for bytes and stores up to capacity of them; 0 on a time-out; a
    // transport failure (dropped) when the peer closed the line or reading failed.
    virtual size_t Read(uint8_t *buffer, size_t capacity, int timeoutMs) = 0;
};

struct SerialSettings {
    std::string Device;
    int32_t Baud = 9600;
    std::string Format = "8N1";
};

// A serial device in raw mode with the baud rate and character format.
std::unique_ptr<Channel> OpenSerial(const SerialSettings &settings);
// A TCP connection to host (name, IPv4 or IPv6 address) and port, waiting at most timeoutMs.
std::unique_ptr<Channel> ConnectTcp(const std::string &host, int32_t port, int timeoutMs);
// The host's send and receive callbacks.
std::unique_ptr<Channel> HostChannel(ParleySendCallback send, ParleyReceiveCallback receive, void *context);

// Checks a character format such as "8N1", "7E1" or "8E2"; false otherwise.
bool ValidCharacterFormat(const std::string &format);
// True for the baud rates a serial line can be set to.
bool ValidBaud(int32_t baud);

} // namespace parley
