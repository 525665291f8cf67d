// A reader over a text with its first token already read, as the conversions set it up.
#pragma once

#include "tessera/frame/context.h"
#include "tessera/frame/xml_reader.h"

namespace tessera_test {

struct Reader {
    explicit Reader(const char *text) : R(Context, text) { R.Next(); }
    tessera::TContext Context;
    tessera::TXmlReader R;
};

} // namespace tessera_test
