// SPDX-License-Identifier: MIT
// The conversion driver behind the two exports, with the memory limit that tests use to reach the
// out-of-memory path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera.h"

namespace tessera {

void ConvertXmlToPdu(const char *xmlText, TOutputBuffer *buffer, TConversionResult *result,
                     size_t memoryLimit = SIZE_MAX) noexcept;
void ConvertPduToXml(const uint8_t *pdu, int32_t pduLength, TOutputBuffer *buffer, TConversionResult *result,
                     size_t memoryLimit = SIZE_MAX) noexcept;

} // namespace tessera
