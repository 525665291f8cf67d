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

// The class of that name, or null.
const TClassUse *ElementClassNamed(std::string_view name);

} // namespace tessera_test
