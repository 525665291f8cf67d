// SPDX-License-Identifier: MIT
// Long values in numbered blocks, both ways: an answer too long for one APDU handed out block by
// block (Get data blocks, Action parameter blocks), and a value arriving in blocks (Set data
// blocks, Action parameter blocks) joined until its last block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;

class OutgoingBlocks {
public:
    // Starts a transfer of `raw`; an endless one starts over at the end and never sends its last block.
    void Start(Bytes raw, bool endless = false);
    void Clear() { raw_.clear(), active_ = false; }
    bool Active() const { return active_; }
    // The number of the block sent last (0 before the first).
    uint32_t Number() const { return number_; }
    // The next block's bytes, at most `room` of them; `last` tells whether it ends the transfer,
    // which then is no longer active.
    Bytes Next(size_t room, bool &last);

private:
    Bytes raw_;
    size_t position_ = 0;
    uint32_t number_ = 0;
    bool active_ = false;
    bool endless_ = false;
};

class IncomingBlocks {
public:
    enum class Outcome { Accepted, Complete, OutOfTurn, TooLong };
    // Block 1 starts a transfer; any other block must be the one after the last accepted. A block out
    // of turn, or one that makes the value longer than kLimit, ends the transfer.
    Outcome Take(uint32_t number, bool last, const Bytes &raw);
    void Clear() { raw_.clear(), number_ = 0; }
    bool Active() const { return number_ != 0; }
    uint32_t Number() const { return number_; }
    // The joined value, once complete.
    const Bytes &Joined() const { return raw_; }
    // Refuses to join more than this (a client sending blocks without end).
    static constexpr size_t kLimit = 1 << 20;

private:
    Bytes raw_;
    uint32_t number_ = 0;
};

} // namespace dlmsmeter
