// SPDX-License-Identifier: MIT
// The block numbers are two-byte unsigned numbers here (the data blocks of the LN services number
// theirs with four bytes under the same name); the block data is a length and the bytes.
#include "tessera/services/block_transfer.h"

#include "tessera/data/data.h"

namespace tessera {

constexpr TIntegerClass T_BlockControl{"T_BlockControl", xmlBlockControl, 1};

constexpr TSequenceClass T_GeneralBlockTransfer{"T_GeneralBlockTransfer",
                                                xmlGeneralBlockTransfer,
                                                {
                                                    {&T_BlockControl},
                                                    {&T_Unsigned16, xmlBlockNumber},
                                                    {&T_Unsigned16, xmlBlockNumberAck},
                                                    {&T_OctetString, xmlBlockData},
                                                }};

} // namespace tessera
