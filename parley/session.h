// SPDX-License-Identifier: MIT
// One conversation with one meter: the settings, the line and link, the association with its
// negotiated limits, ciphering with the session's counters, and the services on top.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "parley.h"
#include "parley/apdu/reply.h"
#include "parley/link/link.h"
#include "parley/security/counters.h"
#include "parley/security/protection.h"
#include "parley/transport/line.h"
#include "parley/transport/observer.h"

namespace parley {

class Session {
public:
    // Checks and copies the settings; a bad argument names the setting.
    explicit Session(const ParleySettings &settings);
    ~Session();

    void Open();
    Reply Get(const ParleyItem &item, const ParleySelection *selection);
    Reply GetList(const ParleyItem *items, const ParleySelection *selections, int32_t count);
    Reply Set(const ParleyItem &item, const char *valueXml);
    Reply Action(const ParleyItem &item, const char *parameterXml);
    Reply Exchange(const char *requestXml);
    void Release();
    void Close();

    int32_t NegotiatedMaxPdu() const { return associated_ ? meterMaxPdu_ : 0; }
    uint32_t NegotiatedConformance() const { return associated_ ? conformance_ : 0; }

    // Marks the start of a call: its time limit and its received-byte count.
    void BeginCall();
    // A failure of a call: after a transport or link failure the session is closed.
    void AfterFailure(const Failure &failure);

    // How a service sends a value in blocks: its request tag, the kind of its continuation blocks,
    // the tag and kind of the meter's acknowledgement, the conformance bit that allows it.
    struct Outgoing {
        uint8_t Tag, NextKind, AckTag, AckKind;
        uint32_t Conformance;
        const char *What, *Service;
    };
    // How a service receives a value in blocks: the response tag, the request tag that asks for the
    // next block, whether a result choice stands before the raw data (Get), and what a block is called.
    struct Incoming {
        uint8_t Tag, RequestTag;
        bool Choice;
        const char *What;
    };

private:
    bool Keyed() const { return settings_.Ciphered || settings_.Authentication == PARLEY_AUTH_HLS_GMAC; }
    void RequireAssociation() const;
    void Associate();
    void Authenticate(const Bytes &serverChallenge);
    Bytes Send(const Bytes &apdu);
    Bytes Unwrap(const Bytes &response);
    [[noreturn]] void Refused(const Bytes &exception);
    Bytes JoinBlocks(Bytes response, const Incoming &kind, std::optional<uint8_t> &refused);
    Bytes FollowGetBlocks(Bytes response, bool list);
    Bytes FollowActionBlocks(Bytes response, bool list);
    Bytes SendInBlocks(const Outgoing &kind, const Bytes &head, const Bytes &value);
    bool Fits(size_t apduSize) const;
    Bytes SendSet(const Bytes &normal);
    Bytes SendAction(const Bytes &normal);

    ParleySettings settings_{};
    std::string device_, format_, host_, counterFile_;
    Bytes password_;
    Keys keys_;
    SystemTitle title_{};
    std::optional<Counters> counters_;
    Observer observer_;
    std::unique_ptr<Line> line_;
    std::unique_ptr<Link> link_;
    bool associated_ = false;
    SystemTitle meterTitle_{};
    uint16_t meterMaxPdu_ = 0;
    uint32_t conformance_ = 0;
    std::optional<uint32_t> lastMeterCounter_;
    Bytes challenge_;
    int32_t blocks_ = 0;
};

} // namespace parley
