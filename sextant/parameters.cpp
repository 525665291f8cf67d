// SPDX-License-Identifier: MIT
#include "sextant/parameters.h"

#include <algorithm>
#include <cstddef>

#include "sextant/exception.h"
#include "sextant/frame.h"

namespace sextant {
namespace {

// Reads the link parameters out of a UA's information field and works out how much information one
// outgoing frame may carry. Values are stored by identifier, and the receive limit found there is
// what Connect passes to TransmitLimit.
constexpr size_t kGroupHeader = 3;
constexpr uint8_t kFirstIdentifier = 5;
constexpr uint8_t kLastIdentifier = 8;
constexpr size_t kLlcHeader = 3;
// Format (2), control (1), HCS (2) and FCS (2): the bytes between the flags besides addresses and
// information.
constexpr size_t kFrameOverhead = 7;

[[noreturn]] void IllegalData() {
    throw SextantException("Illegal UA data");
}

} // namespace

LinkParameters ReadLinkParameters(std::span<const uint8_t> information) {
    LinkParameters parameters;
    uint32_t *slots[] = {&parameters.MaxInfoTransmit, &parameters.MaxInfoReceive, &parameters.WindowTransmit,
                         &parameters.WindowReceive};
    const size_t end = information.size();
    // Nothing follows the group header, so the defaults of LinkParameters stand.
    if (end <= kGroupHeader) return parameters;
    for (size_t pos = kGroupHeader; pos < end;) {
        const uint8_t identifier = information[pos++];
        if (identifier < kFirstIdentifier || identifier > kLastIdentifier) IllegalData();
        if (pos == end) IllegalData();
        const size_t length = information[pos++];
        uint32_t value = 0;
        if (length == 1 || length == 2 || length == 4) {
            if (length > end - pos) IllegalData();
            // Most significant byte first: 06 02 01 F4 stores 500 in MaxInfoReceive. A repeated
            // identifier overwrites the earlier value.
            for (size_t i = 0; i < length; ++i)
                value = value << 8 | information[pos++];
        }
        *slots[identifier - kFirstIdentifier] = value;
    }
    return parameters;
}

uint32_t TransmitLimit(uint32_t maxInfoReceive, size_t addressBytes) {
    if (maxInfoReceive <= kLlcHeader) throw SextantException("Illegal maximum information length");
    // With two one-byte addresses this is 2047 - 7 - 2 = 2038, which keeps the frame length within
    // its 11 bits.
    const size_t largest = kMaxFrameLength - kFrameOverhead - addressBytes;
    return static_cast<uint32_t>(std::min<size_t>(maxInfoReceive, largest));
}

} // namespace sextant
