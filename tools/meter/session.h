// SPDX-License-Identifier: MIT
// One peer's conversation on a channel: HDLC frames (after the mode E opening, when asked) or wrapped
// APDUs into the engine, answers back,
// and the misbehaviours played on the channel (silence, noise, a trickle, a cut answer, a wrapper
// header announcing more than comes).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/meter/config.h"
#include "tools/meter/engine.h"
#include "tools/meter/hdlc_server.h"
#include "tools/meter/mode_e.h"
#include "tools/meter/wrapper_server.h"

namespace dlmsmeter {

class Session {
public:
    // `modeE`: every HDLC link is preceded by the IEC 62056-21 mode E opening.
    Session(MeterEngine &engine, const MeterConfig &config, bool wrapper, bool modeE = false);

    // Takes received bytes; returns the bytes to send in answer.
    Bytes Receive(const uint8_t *data, size_t size);
    // True once the peer is to be hung up on: a wrapper stream that cannot be read on, or an answer
    // cut in the middle. On a pseudo-terminal the meter falls silent instead.
    bool Finished() const { return finished_; }
    // True while part of a wrapped message is awaited.
    bool Incomplete() const { return wrapper_ && wrapperServer_.Incomplete(); }
    // True when the answers go out one byte at a time.
    bool Trickles() const;

private:
    Bytes Application(const Bytes &request);
    MeterEngine &engine_;
    const MeterConfig &config_;
    bool wrapper_;
    HdlcServer hdlc_;
    WrapperServer wrapperServer_;
    bool modeE_;
    ModeEOpening opening_;
    bool cutAnswer_ = false; // drop-mid-response: the answer just produced is the one to cut
    bool finished_ = false;
};

} // namespace dlmsmeter
