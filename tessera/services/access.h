// SPDX-License-Identifier: MIT
// The Access service: several Get, Set and Action requests bundled in one Access-Request and
// answered in one Access-Response, and the long invoke id that the access and data-notification
// APDUs open with. The lists are carried as they are: nothing checks that the list of data has
// one entry per request, nor that a response matches its request.
#pragma once

#include "tessera/data/data.h"
#include "tessera/frame/element.h"

namespace tessera {

// Four bytes as they stand (the invoke id, priority and flags are not split); LongInvokeIdAndPriority.
extern const TIntegerClass T_LongInvokeIdAndPriority;

// The access and data-notification APDUs: the long invoke id, the date-time, then the body. The
// date-time here is a length and any number of bytes (empty when absent), not the 12-byte date-time
// of a Data value: the field binds the name DateTime to a variable-length octet string.
constexpr TSequenceClass WithLongInvokeIdAndDateTime(std::string_view name, TXmlKeyword keyword,
                                                     const TSequenceClass &body) {
    return {name, keyword, {{&T_LongInvokeIdAndPriority}, {&T_OctetString, xmlDateTime}, {&body}}};
}

// The items of the access request and response lists, each always written inside its own element
// (_AccessRequestSpecification, _AccessResponseSpecification) around the alternative.
extern const TChoiceClass T_AccessRequestSpecification;            // 1 Get .. 5 Set with selection
extern const TChoiceClass T_AccessResponseSpecification;           // 1 Get, 2 Set, 3 Action
extern const TSequenceOfClass T_ListOfAccessRequestSpecification;  // AccessRequestSpecification
extern const TSequenceOfClass T_ListOfAccessResponseSpecification; // AccessResponseSpecification

extern const TSequenceClass T_AccessRequest;  // long invoke id, date-time, request body
extern const TSequenceClass T_AccessResponse; // long invoke id, date-time, response body

} // namespace tessera
