// SPDX-License-Identifier: MIT
// Every element class of the converter, once each, as the tests and the fuzzers iterate them.
#pragma once

#include <span>

#include "tessera/frame/element_base.h"

namespace tessera_test {

// A class and a keyword that one of its holders passes it (the name it takes when it has none of
// its own).
struct TClassUse {
    const tessera::TElementClass *Class;
    tessera::TXmlKeyword Holder;
};

// Every class an APDU can hold, found from the APDU choice through the alternatives, fields and
// items of the holding families, the APDU choice first. The same on every call.
std::span<const TClassUse> ElementClasses();

// What the class's PduToXml reads of the bytes its XmlToPdu appended: all of them, but for the APDU
// choice of user information, whose length in front its holder reads.
std::string_view ReadOnItsOwn(const TClassUse &use, std::string_view pdu);

// The class of that name, or null (the first of two of one name: the APDU choice before its form
// in user information).
const TClassUse *ElementClassNamed(std::string_view name);

} // namespace tessera_test
