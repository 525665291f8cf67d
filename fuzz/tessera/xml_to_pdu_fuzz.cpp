// SPDX-License-Identifier: MIT
// XmlToPdu on arbitrary text (a NUL-terminated copy of the input); whatever it accepts converts to XML
// that gives the same bytes again.
#include "fuzz/tessera/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char *>(data), size); // c_str() ends it with a NUL
    TConversionResult r;
    std::string pdu, xml, again;
    if (!fuzz_tessera::Convert(true, text, &pdu, &r)) return 0;
    if (!fuzz_tessera::Convert(false, pdu, &xml, &r))
        fuzz_tessera::Fail("PduToXml refused the bytes of XmlToPdu", r);
    if (!fuzz_tessera::Convert(true, xml, &again, &r))
        fuzz_tessera::Fail("XmlToPdu refused the text of PduToXml", r);
    if (again != pdu) fuzz_tessera::Fail("PDU -> XML -> PDU changed the bytes", r);
    return 0;
}
