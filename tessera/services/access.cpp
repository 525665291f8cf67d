// SPDX-License-Identifier: MIT
#include "tessera/services/access.h"

#include "tessera/services/descriptors.h"
#include "tessera/services/results.h"

namespace tessera {

constexpr TIntegerClass T_LongInvokeIdAndPriority{"T_LongInvokeIdAndPriority", xmlLongInvokeIdAndPriority, 4};

constexpr TSequenceClass T_AccessRequestGet{
    "T_AccessRequestGet", xmlAccessRequestGet, {{&T_AttributeDescriptor}}};
// Same layout as the Get record: the value to be written is not here but in the list of data of
// T_AccessRequestBody.
constexpr TSequenceClass T_AccessRequestSet{
    "T_AccessRequestSet", xmlAccessRequestSet, {{&T_AttributeDescriptor}}};
constexpr TSequenceClass T_AccessRequestAction{
    "T_AccessRequestAction", xmlAccessRequestAction, {{&T_MethodDescriptor, xmlMethodDescriptor}}};
// The access selection is mandatory here: no presence byte before it.
constexpr TSequenceClass T_AccessRequestGetWithSelection{
    "T_AccessRequestGetWithSelection",
    xmlAccessRequestGetWithSelection,
    {{&T_AttributeDescriptor}, {&T_SelectiveAccessDescriptor}}};
constexpr TSequenceClass T_AccessRequestSetWithSelection{
    "T_AccessRequestSetWithSelection",
    xmlAccessRequestSetWithSelection,
    {{&T_AttributeDescriptor}, {&T_SelectiveAccessDescriptor}}};

constexpr TChoiceClass T_AccessRequestSpecification{
    "T_AccessRequestSpecification",
    xml_AccessRequestSpecification,
    {
        {1, xmlAccessRequestGet, &T_AccessRequestGet},
        {2, xmlAccessRequestSet, &T_AccessRequestSet},
        {3, xmlAccessRequestAction, &T_AccessRequestAction},
        {4, xmlAccessRequestGetWithSelection, &T_AccessRequestGetWithSelection},
        {5, xmlAccessRequestSetWithSelection, &T_AccessRequestSetWithSelection},
    }};

constexpr TSequenceClass T_AccessResponseGet{
    "T_AccessResponseGet", xmlAccessResponseGet, {{&T_DataAccessResult, xmlResult}}};
constexpr TSequenceClass T_AccessResponseSet{
    "T_AccessResponseSet", xmlAccessResponseSet, {{&T_DataAccessResult, xmlResult}}};
constexpr TSequenceClass T_AccessResponseAction{
    "T_AccessResponseAction", xmlAccessResponseAction, {{&T_ActionResult}}};

// The request's tags 4 and 5, the variants with selection, have no alternative of their own here.
constexpr TChoiceClass T_AccessResponseSpecification{
    "T_AccessResponseSpecification",
    xml_AccessResponseSpecification,
    {
        {1, xmlAccessResponseGet, &T_AccessResponseGet},
        {2, xmlAccessResponseSet, &T_AccessResponseSet},
        {3, xmlAccessResponseAction, &T_AccessResponseAction},
    }};

// List and item keywords differ only by the leading underscore. A Get request nests as
// AccessRequestSpecification, then _AccessRequestSpecification, then AccessRequestGet.
constexpr TSequenceOfClass T_ListOfAccessRequestSpecification{
    "T_ListOfAccessRequestSpecification", xmlAccessRequestSpecification,  &T_AccessRequestSpecification,
    xml_AccessRequestSpecification,       xml_AccessRequestSpecification, TItemNames::Own};
constexpr TSequenceOfClass T_ListOfAccessResponseSpecification{
    "T_ListOfAccessResponseSpecification", xmlAccessResponseSpecification,  &T_AccessResponseSpecification,
    xml_AccessResponseSpecification,       xml_AccessResponseSpecification, TItemNames::Own};

constexpr TSequenceClass T_AccessRequestBody{
    "T_AccessRequestBody",
    xmlAccessRequestBody,
    {{&T_ListOfAccessRequestSpecification}, {&T_ListOfData, xmlAccessRequestListOfData}}};
// The request list may be absent, so a presence byte stands before it; the two lists after it are
// mandatory and have none. The data comes before the results, and the order of the fields here is
// what fixes that.
constexpr TSequenceClass T_AccessResponseBody{"T_AccessResponseBody",
                                              xmlAccessResponseBody,
                                              {
                                                  {&T_ListOfAccessRequestSpecification, FromHolder, Optional},
                                                  {&T_ListOfData, xmlAccessResponseListOfData},
                                                  {&T_ListOfAccessResponseSpecification},
                                              }};

// The helper takes the body's address, so pass a table with static storage, not a temporary.
constexpr TSequenceClass T_AccessRequest =
    WithLongInvokeIdAndDateTime("T_AccessRequest", xmlAccessRequest, T_AccessRequestBody);
constexpr TSequenceClass T_AccessResponse =
    WithLongInvokeIdAndDateTime("T_AccessResponse", xmlAccessResponse, T_AccessResponseBody);

// Each keyword is given twice, in the record and in the choice; a change to one alone stops the
// build.
static_assert(T_AccessRequestSpecification.NamesAreTheClassesOwn());
static_assert(T_AccessResponseSpecification.NamesAreTheClassesOwn());

} // namespace tessera
