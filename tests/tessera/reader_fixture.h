// SPDX-License-Identifier: MIT
// A reader over a text with its first token already read, as the conversions set it up.
#pragma once

#include "tessera/frame/context.h"
#include "tessera/frame/xml_reader.h"

namespace tessera {
// What the tests look at inside the reader.
struct TXmlReaderProbe {
    static std::string_view Name(const TXmlReader &reader) { return reader.Name; }
};
} // namespace tessera

namespace tessera_test {

struct Reader {
    explicit Reader(const char *text) : R(Context, text) { R.Next(); }
    // The name of the current tag, as read.
    std::string_view TagName() const { return tessera::TXmlReaderProbe::Name(R); }
    tessera::TContext Context;
    tessera::TXmlReader R;
};

} // namespace tessera_test
