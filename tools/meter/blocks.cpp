// SPDX-License-Identifier: MIT
#include "tools/meter/blocks.h"

#include <algorithm>

namespace dlmsmeter {

// Cuts an outgoing value into numbered blocks and joins incoming ones. Start resets a transfer
// that Next then advances by position; Take appends only the block that follows the last one and
// drops the value on any failure.
void OutgoingBlocks::Start(Bytes raw, bool endless) {
    raw_ = std::move(raw);
    position_ = 0;
    number_ = 0;
    active_ = true;
    endless_ = endless && !raw_.empty();
}

Bytes OutgoingBlocks::Next(size_t room, bool &last) {
    if (endless_ && position_ == raw_.size()) position_ = 0;
    const size_t take = std::min(room, raw_.size() - position_);
    const auto begin = raw_.begin() + static_cast<std::ptrdiff_t>(position_);
    Bytes block(begin, begin + static_cast<std::ptrdiff_t>(take));
    position_ += take;
    ++number_;
    last = !endless_ && position_ == raw_.size();
    // Clear leaves number_ as it is, so Number still names the final block.
    if (last) Clear();
    return block;
}

IncomingBlocks::Outcome IncomingBlocks::Take(uint32_t number, bool last, const Bytes &raw) {
    // Clearing resets number_, so block 1 passes the next test even in mid-transfer.
    if (number == 1) Clear();
    if (number != number_ + 1) {
        Clear();
        return Outcome::OutOfTurn;
    }
    if (raw_.size() + raw.size() > kLimit) {
        Clear();
        return Outcome::TooLong;
    }
    raw_.insert(raw_.end(), raw.begin(), raw.end());
    number_ = number;
    if (!last) return Outcome::Accepted;
    number_ = 0; // complete: the next block 1 starts afresh
    return Outcome::Complete;
}

} // namespace dlmsmeter
