// SPDX-License-Identifier: MIT
// ParseFrame on arbitrary bytes: it either refuses them with a text or returns a frame that encodes
// and parses back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sextant/exception.h"
#include "sextant/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    sextant::HdlcFrame frame;
    try {
        frame = sextant::ParseFrame(data, size);
    } catch (const sextant::SextantException &) {
        return 0;
    }
    if (sextant::AddressLength(frame.Destination) == 0 || sextant::AddressLength(frame.Source) == 0) return 0;
    const std::vector<uint8_t> bytes = sextant::EncodeFrame(frame);
    if (!(sextant::ParseFrame(bytes.data(), bytes.size()) == frame)) std::abort();
    return 0;
}
