// SPDX-License-Identifier: MIT
// GCM with VAES and VPCLMULQDQ: counter mode, GHASH and the stitched encrypt-and-hash loop over 256-bit
// or 512-bit registers, each width in its own file (gcm_vaes256.cpp, gcm_vaes512.cpp) over the shared
// templates of x86_wide.h. The key schedule and the GHASH key are those of the AES-NI and PCLMULQDQ
// code, which also takes the last blocks that do not fill a register.
#pragma once

#include "ferrule/engine.h"

namespace ferrule {

// The 256-bit engine (the CPU must have AVX2, VAES and VPCLMULQDQ, with the OS saving the YMM state),
// or nullptr when this build has none.
const Engine *Vaes256Engine();
// The 512-bit engine (AVX-512 F, BW and VL, VAES and VPCLMULQDQ, with the OS saving the ZMM state).
const Engine *Vaes512Engine();

} // namespace ferrule
