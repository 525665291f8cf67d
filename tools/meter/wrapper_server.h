// SPDX-License-Identifier: MIT
// The server side of the TCP wrapper: wrapped request APDUs gathered from the byte stream, each
// answered with a wrapped response. A message for another wPort is skipped; a header with another
// version cannot be resynchronised, so the connection is to be closed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;

class WrapperServer {
public:
    using Application = std::function<Bytes(const Bytes &request)>;
    // Answers messages to wPort `server` from any source wPort, or from `client` only (>= 0).
    WrapperServer(uint16_t server, int client, Application application);

    // Takes received bytes; the wrapped answers are appended to `out`. False when the stream cannot
    // be read on (a bad version), and the connection should be closed.
    bool Receive(const uint8_t *data, size_t size, Bytes &out);
    // True while part of a message has arrived and the rest is awaited.
    bool Incomplete() const { return !input_.empty(); }
    // With `length` set, every answer announces that many bytes and is padded to them.
    void AnnounceLength(uint16_t length) { announced_ = length; }

private:
    uint16_t server_;
    int client_;
    Application application_;
    Bytes input_;
    uint16_t announced_ = 0;
};

} // namespace dlmsmeter
