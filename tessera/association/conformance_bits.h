// SPDX-License-Identifier: MIT
// The names of the bits of the conformance block, bit 0 first: the names of its ConformanceBit
// elements in XML. Plain data, so that the command-line tool names the bits with the same table.
#pragma once

#include <string_view>

namespace tessera {

inline constexpr std::string_view kConformanceBitNames[24] = {
    "Reserved0",
    "GeneralProtection",
    "GeneralBlockTransfer",
    "Read",
    "Write",
    "UnconfirmedWrite",
    "Reserved6",
    "Reserved7",
    "Attribute0SupportedWithSet",
    "PriorityMgmtSupported",
    "Attribute0SupportedWithGet",
    "BlockTransferWithGetOrRead",
    "BlockTransferWithSetOrWrite",
    "BlockTransferWithAction",
    "MultipleReferences",
    "InformationReport",
    "DataNotification",
    "Access",
    "ParametrizedAccess",
    "Get",
    "Set",
    "SelectiveAccess",
    "EventNotification",
    "Action",
};

} // namespace tessera
