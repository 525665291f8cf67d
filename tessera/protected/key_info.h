// SPDX-License-Identifier: MIT
// The key information of a general-ciphering APDU: which key protects the content, given by its
// id, wrapped under a key-encryption key, or agreed by a key-agreement scheme.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

extern const TEnumerationClass T_KeyId; // 0 global unicast, 1 global broadcast encryption key
extern const TEnumerationClass T_KekId; // 0 master key
extern const TSequenceClass T_IdentifiedKey;
extern const TSequenceClass T_WrappedKey;
extern const TSequenceClass T_AgreedKey;
// Always written inside its own KeyInfo element: tag 0 identified, 1 wrapped, 2 agreed key.
extern const TChoiceClass T_KeyInfo;

} // namespace tessera
