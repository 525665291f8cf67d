// SPDX-License-Identifier: MIT
// PduToXml on arbitrary bytes; whatever it accepts, XmlToPdu must accept back.
#include "fuzz/tessera/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string pdu(reinterpret_cast<const char *>(data), size);
    TConversionResult r;
    std::string xml;
    if (fuzz_tessera::Convert(false, pdu, &xml, &r)) fuzz_tessera::CheckXmlFixedPoint(xml, pdu);
    return 0;
}
