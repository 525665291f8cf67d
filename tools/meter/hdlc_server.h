// SPDX-License-Identifier: MIT
// The server (secondary station) side of the HDLC link, driven byte by byte: SNRM/UA with the link
// parameters, I frames in both directions with segmentation, RR/RNR, DISC/UA or DM, on the meter's
// own frame codec. Each complete request APDU goes to the application; its response APDU
// goes back in as many I frames as the information field needs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/meter/hdlc_codec.h"
#include "tools/common/address.h"

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;

class HdlcServer {
public:
    using Application = std::function<Bytes(const Bytes &request)>;
    // Told when the link is set up (SNRM) or ended (DISC): the application forgets its association.
    using LinkEvent = std::function<void()>;

    HdlcServer(const dlmstool::ServerAddress &address, int clientAddress, unsigned maxInfo, unsigned window,
               Application application, LinkEvent linkEvent);

    // Takes received bytes; the frames to send in answer are appended to `out`.
    void Receive(const uint8_t *data, size_t size, Bytes &out);
    bool Connected() const { return connected_; }

private:
    void Frame(const hdlc::Frame &frame, Bytes &out);
    void Information(const hdlc::Frame &frame, Bytes &out);
    void SendNextSegment(Bytes &out);
    Bytes Build(hdlc::Kind kind, Bytes information = {}, bool segmented = false);

    hdlc::Address own_;
    int clientAddress_;
    unsigned maxInfo_, window_;
    Application application_;
    LinkEvent linkEvent_;

    Bytes input_; // bytes of a frame not yet complete
    bool connected_ = false;
    uint8_t client_ = 0;          // the client address of the link
    uint8_t sendSequence_ = 0;    // V(S)
    uint8_t receiveSequence_ = 0; // V(R)
    Bytes request_;               // request segments gathered so far
    Bytes response_;              // response bytes not yet sent
    size_t responsePosition_ = 0;
    Bytes lastSent_; // the last I frame, for a retransmission
    uint8_t lastSentSequence_ = 0;
    bool haveLastSent_ = false;
};

} // namespace dlmsmeter
