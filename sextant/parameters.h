// SPDX-License-Identifier: MIT
// The link parameters a server announces in the information field of its UA: after three bytes
// (format identifier, group identifier, group length) that are skipped unchecked, each parameter is
// an identifier byte (5 to 8), a length byte and a value of that many bytes, most significant first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sextant {

struct LinkParameters {
    uint32_t MaxInfoTransmit = 128; // 5: the server's maximum transmit information length
    uint32_t MaxInfoReceive = 128;  // 6: the server's maximum receive information length
    uint32_t WindowTransmit = 1;    // 7
    uint32_t WindowReceive = 1;     // 8
};

// Reads the parameters from a UA's information field; the defaults stand for those not given, and all
// of them when the field is 3 bytes or shorter. A length byte other than 1, 2 or 4 gives the value 0
// and consumes only the length byte. Throws "Illegal UA data" for an identifier outside 5 to 8 and for
// a length byte or value that would run past the end of the field.
LinkParameters ReadLinkParameters(std::span<const uint8_t> information);

// The largest information field the library may send, from the server's maximum receive length:
// throws "Illegal maximum information length" for 3 or less (no room for a request byte behind the
// LLC header); lowers a larger value so that a frame's length field stays within 2047 bytes.
uint32_t TransmitLimit(uint32_t maxInfoReceive, size_t addressBytes);

} // namespace sextant
