// SPDX-License-Identifier: MIT
// The General-Block-Transfer APDU: one block of a longer APDU. The converter carries the block as
// it is; it neither splits the block-control byte into its bits nor joins blocks into an APDU.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

extern const TIntegerClass T_BlockControl;          // the block-control byte as a whole
extern const TSequenceClass T_GeneralBlockTransfer; // block control, two block numbers, block data

} // namespace tessera
