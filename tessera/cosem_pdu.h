// SPDX-License-Identifier: MIT
// T_COSEMpdu: the root of every conversion, the choice among all APDUs the converter knows.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// Chosen by the APDU's first byte on the wire and by the name of its element in XML.
extern const TChoiceClass T_COSEMpdu;
// The same choice preceded by its length: the APDU inside the user-information field of the
// association and release APDUs.
extern const TChoiceClass T_BERCOSEMpdu;

} // namespace tessera
