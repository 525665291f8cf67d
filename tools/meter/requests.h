// SPDX-License-Identifier: MIT
// The pieces of the logical-name service requests the meter reads: attribute and method descriptors
// with their optional selective access, lists of them, value lists and the blocks of Set and Action.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/common/apdu_bytes.h"
#include "tools/meter/objects.h"

namespace dlmsmeter {

struct Descriptor {
    uint16_t ClassId = 0;
    LogicalName Name{};
    uint8_t Id = 0; // attribute or method
    std::optional<Selection> Access;
};

// Class id, logical name and attribute or method id (9 bytes); with `selection` also the presence byte
// and, when present, the access selector and its parameters (a Data value).
Descriptor ReadDescriptor(dlmstool::ByteReader &reader, bool selection);
// An A-XDR count, then that many descriptors.
std::vector<Descriptor> ReadDescriptorList(dlmstool::ByteReader &reader, bool selection);
// An A-XDR count, then that many Data values.
std::vector<Bytes> ReadValueList(dlmstool::ByteReader &reader);

// A data block of Set or a parameter block of Action: last-block byte, block number, raw data.
struct BlockSA {
    bool Last = false;
    uint32_t Number = 0;
    Bytes Raw;
};
BlockSA ReadBlock(dlmstool::ByteReader &reader);
// The answer's head followed by a block number (4 bytes).
Bytes WithBlockNumber(Bytes head, uint32_t number);

} // namespace dlmsmeter
