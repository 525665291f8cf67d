// SPDX-License-Identifier: MIT
// The link under the association: one request APDU out, one response APDU back. HDLC (through
// libsextant) or the wrapper, both over a Line.
#pragma once

#include <cstdint>
#include <memory>

#include "parley/bytes.h"
#include "parley/transport/line.h"

namespace parley {

struct LinkAddress {
    int32_t Client = 16;
    int32_t ServerUpper = 1;
    int32_t ServerLower = 0;
    int32_t ServerSize = 1;
    int32_t Retries = 1; // further attempts of the HDLC connect
};

class Link {
public:
    virtual ~Link() = default;
    // Connects (HDLC: SNRM/UA); a failure names why.
    virtual void Connect() = 0;
    // One request for one response.
    virtual Bytes Exchange(const Bytes &request) = 0;
    // Ends the link (HDLC: DISC); never fails.
    virtual void Disconnect() = 0;
};

std::unique_ptr<Link> HdlcLink(Line &line, const LinkAddress &address);
std::unique_ptr<Link> WrapperLink(Line &line, const LinkAddress &address);

} // namespace parley
