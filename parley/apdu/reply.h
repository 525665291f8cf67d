// SPDX-License-Identifier: MIT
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
    std::vector<ReplyItem> Items;
    // The whole response as XML, converted on first use.
    const std::string &Xml() const;

private:
    friend Reply MakeReply(Bytes pdu);
    mutable std::string xml_;
    mutable bool converted_ = false;
};

// Reads the response's items (converting what is needed to XML); a protocol failure when the
// response does not convert.
Reply MakeReply(Bytes pdu);

} // namespace parley
