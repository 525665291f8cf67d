// The client's APDU link to a meter: HDLC through libsextant over a serial line or TCP, or the
// IEC 62056-47 wrapper over TCP. Every read is bounded (response time-out, inter-byte gap and an
// overall limit), so a silent or babbling meter ends in a ToolError, never a hang.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/address.h"

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

struct LinkSettings {
    std::string Device; // serial device, or
    long Baud = 9600;
    std::string Format = "8N1";
    std::string Tcp;      // HOST:PORT
    bool Wrapper = false; // TCP only: the wrapper instead of HDLC
    uint8_t Client = 16;
    ServerAddress Server;
    int TimeoutMs = 3000;       // for the first byte of an answer
    int GapMs = 500;            // between two bytes of an answer
    int Retries = 1;            // further attempts of the HDLC connect
    int MaxSeconds = 120;       // the whole session
    bool Trace = false;         // every frame in hexadecimal on standard error
    std::vector<Bytes> Secrets; // byte strings the trace shows as stars
};

class ApduLink {
public:
    virtual ~ApduLink() = default;
    // One request APDU for one response APDU; ToolError on failure.
    virtual Bytes Exchange(const Bytes &request) = 0;
    // Ends the link (HDLC DISC); never throws.
    virtual void Close() = 0;
};

// Opens the transport and, for HDLC, connects (SNRM/UA). ToolError on failure.
std::unique_ptr<ApduLink> OpenLink(const LinkSettings &settings);

// The hexadecimal text of bytes with every occurrence of a secret shown as stars.
std::string MaskedHex(const Bytes &bytes, const std::vector<Bytes> &secrets);

} // namespace dlmstool
