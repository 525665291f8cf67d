// SPDX-License-Identifier: MIT
// The meter's byte channels and its serving loop: a pseudo-terminal it creates, or a TCP port on the
// loopback address, carrying HDLC frames or wrapped APDUs, answered until SIGTERM or SIGINT.
#pragma once

#include <string>

#include "tools/meter/config.h"

namespace dlmsmeter {

struct ServeOptions {
    bool Pty = false;
    int TcpPort = 0; // 0 with Pty false: an ephemeral port
    bool Wrapper = false;
    bool ModeE = false; // pty: the IEC 62056-21 mode E opening before each HDLC link
};

// Prints the slave device path (pty) or the port number (TCP) on a line of its own on standard
// output, then serves. Returns when a termination signal arrived; ToolError on a setup failure.
void Serve(const MeterConfig &config, const ServeOptions &options);

} // namespace dlmsmeter
