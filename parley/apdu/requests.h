// SPDX-License-Identifier: MIT
// The request APDUs a session sends, built at byte level: Get, Set and Action in their normal, list
// and block forms, the selective-access descriptors of profiles, and the converter's <Data> texts
// turned into value bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "parley.h"
#include "parley/bytes.h"

namespace parley {

inline constexpr uint8_t kGetRequest = 0xC0, kSetRequest = 0xC1, kActionRequest = 0xC3;
inline constexpr uint8_t kGetResponse = 0xC4, kSetResponse = 0xC5, kActionResponse = 0xC7;

// The encoded Data value of a <Data> element of the converter; a bad argument naming `what` and
// the converter's text and position otherwise.
Bytes DataFromXml(const char *xml, const char *what);
// The selective-access descriptor (selector byte and parameters), or nothing for kind 0.
Bytes SelectionBytes(const ParleySelection &selection);

// Class id, logical name and attribute or method id.
void AppendDescriptor(Bytes &out, const ParleyItem &item);

Bytes GetNormal(uint8_t invoke, const ParleyItem &item, const Bytes &selection);
Bytes GetWithList(uint8_t invoke, const ParleyItem *items, const std::vector<Bytes> &selections);
Bytes GetNextBlock(uint8_t invoke, uint32_t block);
Bytes SetNormal(uint8_t invoke, const ParleyItem &item, const Bytes &value);
Bytes ActionNormal(uint8_t invoke, const ParleyItem &item, const Bytes *parameters);

// A block of a Set (data block) or Action (parameter block): last-block byte, number, raw data.
void AppendBlock(Bytes &out, bool last, uint32_t number, const uint8_t *raw, size_t size);

} // namespace parley
