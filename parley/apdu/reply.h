// The answer of one call: the response APDU (deciphered, blocks joined), its XML from the converter,
// and per item its result code and its value as a <Data> element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parley/bytes.h"

namespace parley {

struct ReplyItem {
    int32_t Result = 0;
    bool Action = false;
    bool HasValue = false;
    std::string Value;
};

struct Reply {
    Bytes Pdu;
    std::string Xml;
    std::vector<ReplyItem> Items;
};

// Converts the response to XML and reads its items; a protocol failure when it does not convert.
Reply MakeReply(Bytes pdu);

} // namespace parley
