// SPDX-License-Identifier: MIT
#include "sextant/exchange.h"

#include <algorithm>
#include <array>
#include <limits>

#include "sextant/exception.h"
#include "sextant/transmit.h"

namespace sextant {
namespace {

constexpr uint8_t kRequestLlc[] = {0xE6, 0xE6, 0x00};
constexpr uint8_t kResponseLlc[] = {0xE6, 0xE7, 0x00};
constexpr size_t kMaxResponse = static_cast<size_t>(std::numeric_limits<int32_t>::max());

uint8_t Next(uint8_t sequence) {
    return static_cast<uint8_t>((sequence + 1) & 7);
}

// One exchange in progress: the request position, the server's readiness, the frame waiting to be
// sent again, the last frame built and the two counters that bound the exchange.
class ExchangeRun {
public:
    ExchangeRun(HDLCContext &context, const uint8_t *request, size_t length, std::vector<uint8_t> &response)
        : context_(context), request_(request), length_(length), response_(response) {}

    void Run() {
        while (!done_)
            Evaluate(TransmitFrame(context_, NextFrame()));
        if (prefixSeen_ < sizeof kResponseLlc || !prefixMatches_)
            throw SextantException("LLC prefix missing in Response");
    }

private:
    // The frame to send: the pending one again, a new I frame with the next request bytes, or an RR.
    // The bytes stay in a member until the next call.
    const std::vector<uint8_t> &NextFrame() {
        if (ready_ && pending_) {
            if (++retries_ > kMaxRetries) throw SextantException("Retry count exceeded");
            pending_ = false;
            if (pendingIsPoll_) CountPoll();
            return pendingFrame_;
        }
        if (ready_ && position_ < length_) {
            HdlcFrame frame = CommandFrame(context_, FrameKind::I);
            frame.SendSequence = context_.SendSequence;
            if (position_ == 0) frame.Information.assign(std::begin(kRequestLlc), std::end(kRequestLlc));
            const size_t room = context_.MaxInfoTransmit -
                                std::min<size_t>(frame.Information.size(), context_.MaxInfoTransmit);
            const size_t take = std::min(room, length_ - position_);
            frame.Information.insert(frame.Information.end(), request_ + position_,
                                     request_ + position_ + take);
            position_ += take;
            frame.Segmented = position_ < length_;
            context_.SendSequence = Next(context_.SendSequence);
            lastBuiltIsI_ = true;
            lastBuiltSequence_ = frame.SendSequence;
            EncodeFrame(frame, lastBuilt_);
            polls_ = 0;
            return lastBuilt_;
        }
        lastBuiltIsI_ = false;
        CountPoll();
        return Poll();
    }

    // An RR with N(R) = V(R): encoded once per value of V(R) in an exchange (addresses do not change).
    const std::vector<uint8_t> &Poll() {
        std::vector<uint8_t> &poll = rrFrames_[context_.ReceiveSequence & 7];
        if (poll.empty()) EncodeFrame(CommandFrame(context_, FrameKind::RR), poll);
        return poll;
    }

    void CountPoll() {
        if (++polls_ > kMaxPollsWithoutIFrame) throw SextantException("Poll limit exceeded");
    }

    void Evaluate(const ReceivedFrame &answer) {
        FrameView frame;
        try {
            frame = ParseFrameInPlace(answer.Bytes, answer.Check);
        } catch (const SextantException &) {
            NoAnswer();
            return;
        }
        switch (frame.Kind) {
        case FrameKind::I:
            Accept(frame);
            break;
        case FrameKind::RNR:
            if (frame.ReceiveSequence != context_.SendSequence) throw SextantException("RNR synch lost");
            ready_ = false;
            break;
        case FrameKind::RR:
            if (frame.ReceiveSequence != context_.SendSequence) {
                if (!lastBuiltIsI_ || frame.ReceiveSequence != lastBuiltSequence_)
                    throw SextantException("R synch lost");
                SetPending(lastBuilt_, false);
                ++retries_;
            }
            ready_ = true;
            break;
        default:
            throw SextantException("Unexpected frame kind");
        }
        if (!pending_) retries_ = 0;
    }

    // Silence, or bytes the codec refused.
    void NoAnswer() {
        if (ready_) {
            SetPending(Poll(), true);
        } else if (++retries_ > kMaxRetries) {
            throw SextantException("Retry count exceeded");
        }
    }

    void Accept(const FrameView &frame) {
        if (position_ < length_) throw SextantException("Unexpected I frame");
        if (frame.SendSequence != context_.ReceiveSequence) throw SextantException("I N(S) synch lost");
        if (frame.ReceiveSequence != context_.SendSequence) throw SextantException("I N(R) synch lost");
        if (frame.Information.size() > kMaxResponse - (prefixSeen_ + response_.size()))
            throw SextantException("Response too long");
        context_.ReceiveSequence = Next(context_.ReceiveSequence);
        // The first three bytes of the response are its LLC header: compared, not kept.
        auto info = frame.Information.begin();
        for (; prefixSeen_ < sizeof kResponseLlc && info != frame.Information.end(); ++info, ++prefixSeen_)
            prefixMatches_ = prefixMatches_ && *info == kResponseLlc[prefixSeen_];
        response_.insert(response_.end(), info, frame.Information.end());
        done_ = !frame.Segmented;
        polls_ = 0;
    }

    void SetPending(const std::vector<uint8_t> &frame, bool isPoll) {
        pendingFrame_ = frame;
        pending_ = true;
        pendingIsPoll_ = isPoll;
    }

    HDLCContext &context_;
    const uint8_t *request_;
    size_t length_;
    std::vector<uint8_t> &response_;

    size_t position_ = 0; // request bytes already sent
    bool ready_ = true;   // the server may receive
    bool done_ = false;
    bool pending_ = false;
    bool pendingIsPoll_ = false;
    std::vector<uint8_t> pendingFrame_;
    bool lastBuiltIsI_ = false;
    uint8_t lastBuiltSequence_ = 0;
    std::vector<uint8_t> lastBuilt_;
    std::array<std::vector<uint8_t>, 8> rrFrames_; // the RR frame for each V(R), built when first needed
    size_t prefixSeen_ = 0;     // how many bytes of the LLC header have arrived
    bool prefixMatches_ = true; // and whether they were E6 E7 00
    int retries_ = 0;
    int polls_ = 0; // RR frames sent since the last new I frame sent or I frame received
};

} // namespace

void Exchange(HDLCContext &context, const uint8_t *request, size_t length, std::vector<uint8_t> &response) {
    ExchangeRun(context, request, length, response).Run();
}

} // namespace sextant
