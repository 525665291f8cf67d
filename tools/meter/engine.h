// The meter's application layer: one request APDU in, one response APDU out. It opens and releases
// associations (no, low or HIGH_SECURITY_GMAC authentication), unwraps and wraps glo-ciphered APDUs
// (refusing a repeated or lower invocation counter), and serves Get (with data blocks for values
// longer than the client's PDU), Set and Action on the object model.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/meter/config.h"
#include "tools/meter/objects.h"

namespace dlmsmeter {

class MeterEngine {
public:
    explicit MeterEngine(
        MeterConfig config, ObjectModel::Clock clock = [] { return std::time(nullptr); });

    Bytes Handle(const Bytes &request);
    // The link went down or came up: the association ends. The invocation counters stay.
    void EndAssociation();

private:
    Bytes Associate(const Bytes &request);
    Bytes Ciphered(const Bytes &request);
    Bytes Plain(const Bytes &request);
    Bytes Get(const Bytes &request);
    Bytes Set(const Bytes &request);
    Bytes Action(const Bytes &request);
    Bytes NextBlock(uint8_t invoke);
    Bytes ReplyToChallenge(uint8_t invoke, const Bytes &parameters);
    Bytes Reject(uint8_t diagnostic, Bytes userInformation = {});
    uint32_t NextCounter();

    MeterConfig config_;
    ObjectModel model_;
    bool associated_ = false;
    bool authenticated_ = false; // HLS: only once the client answered the challenge
    Bytes clientTitle_;
    Bytes challengeToClient_, challengeFromClient_;
    uint16_t clientMaxPdu_ = 0;
    std::optional<uint32_t> lastClientCounter_;
    uint32_t counter_;
    uint8_t securityControl_ = 0x30;
    // A Get answered in blocks: the whole value, the bytes sent and the last block number.
    Bytes pending_;
    size_t pendingPosition_ = 0;
    uint32_t blockNumber_ = 0;
};

} // namespace dlmsmeter
