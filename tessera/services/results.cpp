// SPDX-License-Identifier: MIT
#include "tessera/services/results.h"

#include "tessera/data/data.h"

namespace tessera {

namespace {

// The result codes both enumerations name alike; each goes on with names of its own.
constexpr TEnumerationClass::TNames kSharedResultNames{
    {0, "Success"},
    {1, "HardwareFault"},
    {2, "TemporaryFailure"},
    {3, "ReadWriteDenied"},
    {4, "ObjectUndefined"},
    {9, "ObjectClassInconsistent"},
    {11, "ObjectUnavailable"},
    {12, "TypeUnmatched"},
    {13, "ScopeOfAccessViolated"},
    {14, "DataBlockUnavailable"},
};

} // namespace

// The holder names the element: DataAccessError in T_GetDataResult, DataAccessResult in
// T_DataBlockGResult, Result in the Set responses. Codes 5 to 8 and 10 have no name here, so a
// received 10 can be read but not written as XML.
constexpr TEnumerationClass T_DataAccessResult{"T_DataAccessResult",
                                               FromHolder,
                                               kSharedResultNames,
                                               {
                                                   {15, "LongGetOrReadAborted"},
                                                   {16, "NoLongGetOrReadInProgress"},
                                                   {17, "LongSetOrWriteAborted"},
                                                   {18, "NoLongSetOrWriteInProgress"},
                                                   {19, "DataBlockNumberInvalid"},
                                                   {250, "OtherReason"},
                                               }};
// 10 shared names plus 6 of its own; a name added to the shared table changes this count and the
// one below.
static_assert(T_DataAccessResult.Names.Count == 16);

// Codes 15 and 16 mean something else here than in T_DataAccessResult, which keeps them out of the
// shared table: 15 is LongActionAborted here and LongGetOrReadAborted there.
constexpr TEnumerationClass T_ActionResult{"T_ActionResult",
                                           xmlResult,
                                           kSharedResultNames,
                                           {
                                               {15, "LongActionAborted"},
                                               {16, "NoLongActionInProgress"},
                                               {250, "OtherReason"},
                                           }};
static_assert(T_ActionResult.Names.Count == 13);

// Tag 1 followed by code 3, for instance, reports ReadWriteDenied in place of a value.
constexpr TChoiceClass T_GetDataResult{
    "T_GetDataResult", FromHolder, {{0, xmlData, &T_Data}, {1, xmlDataAccessError, &T_DataAccessResult}}};
// The raw data is an octet string, not a Data value, so a block's content is not interpreted here.
constexpr TChoiceClass T_DataBlockGResult{
    "T_DataBlockGResult",
    xmlResult,
    {{0, xmlRawData, &T_OctetString}, {1, xmlDataAccessResult, &T_DataAccessResult}}};

// The choice puts a tag between the block number and the content: 0 before the raw data's length,
// 1 before a result code.
constexpr TSequenceClass T_DataBlock_G{
    "T_DataBlock_G",
    xmlResult,
    {{&T_Boolean, xmlLastBlock}, {&T_Unsigned32, xmlBlockNumber}, {&T_DataBlockGResult}}};
// Has no such tag: the length of the raw data follows the block number directly, so this block
// cannot carry an error code.
constexpr TSequenceClass T_DataBlock_SA{
    "T_DataBlock_SA",
    FromHolder,
    {{&T_Boolean, xmlLastBlock}, {&T_Unsigned32, xmlBlockNumber}, {&T_OctetString, xmlRawData}}};

// The return parameters are themselves a value or an error, separate from the action result before
// them.
constexpr TSequenceClass T_SingleActionResponse{
    "T_SingleActionResponse",
    xml_SingleActionResponse,
    {{&T_ActionResult}, {&T_GetDataResult, xmlReturnParameters, Optional}}};

constexpr TSequenceOfClass T_ListOfDataAccessResult{"T_ListOfDataAccessResult", xmlResult,
                                                    &T_DataAccessResult,        xml_DataAccessResult,
                                                    xml_DataAccessResult,       TItemNames::Own};
// The items get no wrapping element, so the element chosen by the tag, Data or DataAccessError,
// stands directly under Result.
constexpr TSequenceOfClass T_ListOfGetDataResult{
    "T_ListOfGetDataResult", xmlResult, &T_GetDataResult, xmlIgnore, xml_GetDataResult, TItemNames::Bare};
// The item class brings its own element name, hence FromHolder for both item names.
constexpr TSequenceOfClass T_ListOfSingleActionResponse{"T_ListOfSingleActionResponse",
                                                        xmlListOfSingleActionResponse,
                                                        &T_SingleActionResponse,
                                                        FromHolder,
                                                        FromHolder,
                                                        TItemNames::Own};
constexpr TSequenceOfClass T_ListOfData{"T_ListOfData", FromHolder, &T_Data,
                                        xmlIgnore,      xml_Data,   TItemNames::Bare};

} // namespace tessera
