// SPDX-License-Identifier: MIT
#include "tessera/services/set.h"

#include "tessera/data/data.h"
#include "tessera/services/descriptors.h"
#include "tessera/services/results.h"

namespace tessera {

// Describes Set requests and responses as two choices, in each of which a number from 1 to 5
// selects a sequence that begins with the invoke-id byte. A value travels either whole, as Data,
// or in pieces, as the raw data of T_DataBlock_SA. The target is named in the first request of a
// block transfer and left out of the following ones. The responses mirror this with a result, a
// block number, or both.
constexpr TSequenceClass T_SetRequestNormal{"T_SetRequestNormal",
                                            xmlSetRequestNormal,
                                            {{&T_InvokeIdAndPriority},
                                             {&T_AttributeDescriptor},
                                             {&T_SelectiveAccessDescriptor, FromHolder, Optional},
                                             {&T_Data, xmlValue}}};
// The target and its selection precede the first block; the block replaces the Data value of the
// normal request.
constexpr TSequenceClass T_SetRequestWithFirstDataBlock{"T_SetRequestWithFirstDataBlock",
                                                        xmlSetRequestWithFirstDataBlock,
                                                        {{&T_InvokeIdAndPriority},
                                                         {&T_AttributeDescriptor},
                                                         {&T_SelectiveAccessDescriptor, FromHolder, Optional},
                                                         {&T_DataBlock_SA, xmlDataBlock}}};
// Repeats neither the attribute nor the selection, so this APDU alone does not tell what is being
// written.
constexpr TSequenceClass T_SetRequestWithDataBlock{
    "T_SetRequestWithDataBlock",
    xmlSetRequestWithDataBlock,
    {{&T_InvokeIdAndPriority}, {&T_DataBlock_SA, xmlDataBlock}}};
// Attributes and values are two separate lists, each with its own count, and correspond by
// position; nothing in this descriptor compares the two counts.
constexpr TSequenceClass T_SetRequestWithList{
    "T_SetRequestWithList",
    xmlSetRequestWithList,
    {{&T_InvokeIdAndPriority}, {&T_ListOfAttributeDescriptorWithSelection}, {&T_ListOfData, xmlValueList}}};
// The attribute list is sent complete, and only the values are cut into blocks.
constexpr TSequenceClass T_SetRequestWithListAndWithFirstDatablock{
    "T_SetRequestWithListAndWithFirstDatablock",
    xmlSetRequestWithListAndWithFirstDatablock,
    {{&T_InvokeIdAndPriority}, {&T_ListOfAttributeDescriptorWithSelection}, {&T_DataBlock_SA, xmlDataBlock}}};

// Alternatives 2 and 5 open a block transfer and 3 continues either kind.
constexpr TChoiceClass T_SetRequest{
    "T_SetRequest",
    xmlSetRequest,
    {{1, xmlSetRequestNormal, &T_SetRequestNormal},
     {2, xmlSetRequestWithFirstDataBlock, &T_SetRequestWithFirstDataBlock},
     {3, xmlSetRequestWithDataBlock, &T_SetRequestWithDataBlock},
     {4, xmlSetRequestWithList, &T_SetRequestWithList},
     {5, xmlSetRequestWithListAndWithFirstDatablock, &T_SetRequestWithListAndWithFirstDatablock}}};

constexpr TSequenceClass T_SetResponseNormal{"T_SetResponseNormal",
                                             xmlSetResponseNormal,
                                             {{&T_InvokeIdAndPriority}, {&T_DataAccessResult, xmlResult}}};
constexpr TSequenceClass T_SetResponseForDataBlock{
    "T_SetResponseForDataBlock",
    xmlSetResponseForDataBlock,
    {{&T_InvokeIdAndPriority}, {&T_Unsigned32, xmlBlockNumber}}};
// The result precedes the block number, and fields are carried in the order listed, so swapping
// the two would change the encoding.
constexpr TSequenceClass T_SetResponseForLastDataBlock{
    "T_SetResponseForLastDataBlock",
    xmlSetResponseForLastDataBlock,
    {{&T_InvokeIdAndPriority}, {&T_DataAccessResult, xmlResult}, {&T_Unsigned32, xmlBlockNumber}}};
// Differs from the previous response only in carrying a list of results where that one has a
// single code; both appear under Result.
constexpr TSequenceClass T_SetResponseForLastDataBlockWithList{
    "T_SetResponseForLastDataBlockWithList",
    xmlSetResponseForLastDataBlockWithList,
    {{&T_InvokeIdAndPriority}, {&T_ListOfDataAccessResult}, {&T_Unsigned32, xmlBlockNumber}}};
constexpr TSequenceClass T_SetResponseWithList{
    "T_SetResponseWithList", xmlSetResponseWithList, {{&T_InvokeIdAndPriority}, {&T_ListOfDataAccessResult}}};

// The numbers do not parallel those of the request: a list is answered by 5, or by 4 after a block
// transfer, while the requests with a list are 4 and 5.
constexpr TChoiceClass T_SetResponse{
    "T_SetResponse",
    xmlSetResponse,
    {{1, xmlSetResponseNormal, &T_SetResponseNormal},
     {2, xmlSetResponseForDataBlock, &T_SetResponseForDataBlock},
     {3, xmlSetResponseForLastDataBlock, &T_SetResponseForLastDataBlock},
     {4, xmlSetResponseForLastDataBlockWithList, &T_SetResponseForLastDataBlockWithList},
     {5, xmlSetResponseWithList, &T_SetResponseWithList}}};

// Both checks are made at compile time, so renaming a sequence's element without its alternative
// fails the build.
static_assert(T_SetRequest.NamesAreTheClassesOwn());
static_assert(T_SetResponse.NamesAreTheClassesOwn());

} // namespace tessera
