// SPDX-License-Identifier: MIT
// The protected APDUs that have a structure of their own: general-glo-ciphering,
// general-ded-ciphering, general-ciphering with its key information, and general-signing.
//
// The converter carries them and checks nothing: system titles, transaction ids, ciphered content
// and signatures are opaque octet strings; only the key-information choice and its two
// enumerations are interpreted. A successful conversion says nothing about authenticity or
// integrity; the host verifies with ferrule or its own signature code.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

extern const TSequenceClass T_GeneralGloCiphering; // system title, ciphered service
extern const TSequenceClass T_GeneralDedCiphering; // system title, ciphered service
extern const TSequenceClass T_GeneralCiphering;    // five strings, optional key info, ciphered content
extern const TSequenceClass T_GeneralSigning;      // five strings, content, signature

} // namespace tessera
