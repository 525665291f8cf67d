// SPDX-License-Identifier: MIT
// What both harnesses check: a failure is a clean result record; whatever one direction produces the
// other takes back, and the pair reaches a fixed point (XML -> bytes -> the same XML).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tessera.h"

namespace fuzz_tessera {

[[noreturn]] inline void Fail(const char *what, const TConversionResult &r) {
    std::fprintf(stderr, "%s: code %d, position %d, \"%.255s\"\n", what, r.Code, r.Position, r.Message);
    std::abort();
}

// One conversion; true on success with the output in *out. A failure must carry the direction's code,
// a non-empty NUL-terminated text and no handle.
inline bool Convert(bool toPdu, const std::string &input, std::string *out, TConversionResult *r) {
    TOutputBuffer b = nullptr;
    if (toPdu)
        XmlToPdu(input.c_str(), &b, r);
    else
        PduToXml(reinterpret_cast<const uint8_t *>(input.data()), static_cast<int32_t>(input.size()), &b, r);
    if (r->Code != 0) {
        if (r->Code != (toPdu ? 1 : 3) || b != nullptr ||
            std::memchr(r->Message, 0, sizeof r->Message) == nullptr || r->Message[0] == 0)
            Fail("unclean failure", *r);
        return false;
    }
    if (b == nullptr) Fail("success without a buffer", *r);
    out->assign(reinterpret_cast<const char *>(TesseraBufferData(b)),
                static_cast<size_t>(TesseraBufferSize(b)));
    TesseraReleaseBuffer(&b);
    return true;
}

// xml is what PduToXml made of pdu: it must convert to bytes that give exactly this xml again. Those
// bytes are pdu in canonical form (shortest lengths, presence bytes 01, unused bits cleared, bytes after
// the APDU dropped), so they begin with the same tag. They are never longer except for conformance
// blocks, which have 24 bits when read from XML: a block of three octets (5F, length, unused bits)
// comes back as seven, so the canonical form is at most three times as long.
inline void CheckXmlFixedPoint(const std::string &xml, const std::string &pdu) {
    TConversionResult r;
    std::string canonical, again;
    if (!Convert(true, xml, &canonical, &r)) Fail("XmlToPdu refused the text of PduToXml", r);
    if (canonical.empty() || canonical[0] != pdu[0] || canonical.size() > 3 * pdu.size())
        Fail("XmlToPdu gave bytes that are no normal form of the input", r);
    if (!Convert(false, canonical, &again, &r)) Fail("PduToXml refused the bytes of XmlToPdu", r);
    if (again != xml) Fail("XML -> PDU -> XML changed the text", r);
}

} // namespace fuzz_tessera
