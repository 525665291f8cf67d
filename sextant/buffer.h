// SPDX-License-Identifier: MIT
// HDLCBufferRec: the library-owned buffer that hands one response APDU to the host.
#pragma once

#include <cstdint>
#include <vector>

struct HDLCBufferRec {
    std::vector<uint8_t> Bytes;
};
