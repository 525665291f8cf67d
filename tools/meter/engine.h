// SPDX-License-Identifier: MIT
// The meter's application layer: one request APDU in, one response APDU out. It opens and releases
// associations (no, low or HIGH_SECURITY_GMAC authentication), unwraps and wraps glo-ciphered APDUs
// (refusing a counter not above the last one of the same client system title), refuses requests
// longer than its maximum receive PDU, and serves Get, Set and Action on the object model: normal,
// with lists and in blocks both ways, never answering with more than the client's maximum PDU.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/common/apdu_bytes.h"
#include "tools/meter/blocks.h"
#include "tools/meter/client_counters.h"
#include "tools/meter/config.h"
#include "tools/meter/objects.h"
#include "tools/meter/requests.h"

namespace dlmsmeter {

class MeterEngine {
public:
    explicit MeterEngine(
        MeterConfig config, ObjectModel::Clock clock = [] { return std::time(nullptr); });

    // The answer to a request; empty when the meter leaves it unanswered.
    Bytes Handle(const Bytes &request);
    // The link went down or came up: the association ends. The invocation counters stay.
    void EndAssociation();

private:
    Bytes Associate(const Bytes &request);
    Bytes Ciphered(const Bytes &request);
    Bytes Oversize() const;
    Bytes Serve(const Bytes &request);
    Bytes Get(dlmstool::ByteReader &reader, uint8_t kind, uint8_t invoke);
    Bytes Set(dlmstool::ByteReader &reader, uint8_t kind, uint8_t invoke);
    Bytes Action(dlmstool::ByteReader &reader, uint8_t kind, uint8_t invoke);
    Bytes GetDataResult(const Descriptor &target) const;
    uint8_t SetValue(const Descriptor &target, const Bytes &value);
    // Starts a Set value or Action parameters arriving in blocks: the targets and the first block.
    BlockSA StartIncoming(dlmstool::ByteReader &reader, uint8_t tag, bool list);
    // The joined blocks read as a value list; empty when they do not read as one.
    std::vector<Bytes> JoinedValueList() const;
    Bytes SetBlock(uint8_t invoke, const BlockSA &block);
    Bytes ActionBlock(uint8_t invoke, const BlockSA &block);
    // action-result, presence byte and return parameters of one method invocation
    Bytes SingleActionResponse(const Descriptor &target, const Bytes &parameters);
    ActionResult ReplyToChallenge(const Bytes &parameters);
    // An answer longer than the client takes goes out in blocks where the conformance allows.
    Bytes Fit(Bytes answer, uint8_t invoke);
    Bytes NextOutgoingBlock(uint8_t invoke);
    size_t CipherOverhead() const;
    bool Negotiated(unsigned bit) const;
    Bytes Reject(uint8_t diagnostic, Bytes userInformation = {});
    uint32_t NextCounter();

    MeterConfig config_;
    ObjectModel model_;
    bool associated_ = false;
    bool authenticated_ = false; // HLS: only once the client answered the challenge
    Bytes clientTitle_;
    Bytes challengeToClient_, challengeFromClient_;
    uint16_t clientMaxPdu_ = 0; // the most the meter sends: the client's size and its own, the smaller
    uint32_t conformance_ = 0;  // negotiated
    ClientCounters clientCounters_;
    uint32_t counter_;
    uint8_t securityControl_ = 0x30;
    // An answer handed out in blocks, and the tag of its service's response.
    OutgoingBlocks outgoing_;
    uint8_t outgoingTag_ = 0;
    // A Set value or Action parameters arriving in blocks: the service's request tag, whether it is a
    // list, and the targets.
    IncomingBlocks incoming_;
    uint8_t incomingTag_ = 0;
    bool incomingList_ = false;
    std::vector<Descriptor> incomingTargets_;
};

} // namespace dlmsmeter
