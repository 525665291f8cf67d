// SPDX-License-Identifier: MIT
#include "tessera/services/get.h"

#include "tessera/data/data.h"
#include "tessera/services/descriptors.h"
#include "tessera/services/results.h"

namespace tessera {

// Describes Get requests and responses as two choices, in each of which a number from 1 to 3
// selects the sequence that follows. All six sequences begin with the invoke-id byte, so it comes
// right after that number. The rest is built from descriptors that the Set service uses too, and a
// change to one of those reaches both services.
constexpr TSequenceClass T_GetRequestNormal{"T_GetRequestNormal",
                                            xmlGetRequestNormal,
                                            {{&T_InvokeIdAndPriority},
                                             {&T_AttributeDescriptor},
                                             {&T_SelectiveAccessDescriptor, FromHolder, Optional}}};
constexpr TSequenceClass T_GetRequestForNextDatablock{
    "T_GetRequestForNextDatablock",
    xmlGetRequestForNextDataBlock,
    {{&T_InvokeIdAndPriority}, {&T_Unsigned32, xmlBlockNumber}}};
// Selection belongs to the list items, so each attribute can carry or omit its own.
constexpr TSequenceClass T_GetRequestWithList{
    "T_GetRequestWithList",
    xmlGetRequestWithList,
    {{&T_InvokeIdAndPriority}, {&T_ListOfAttributeDescriptorWithSelection}}};

constexpr TChoiceClass T_GetRequest{"T_GetRequest",
                                    xmlGetRequest,
                                    {{1, xmlGetRequestNormal, &T_GetRequestNormal},
                                     {2, xmlGetRequestForNextDataBlock, &T_GetRequestForNextDatablock},
                                     {3, xmlGetRequestWithList, &T_GetRequestWithList}}};

// T_GetDataResult has no name of its own, so the field supplies Result; the block and the list in
// the next two responses already carry that name.
constexpr TSequenceClass T_GetResponseNormal{
    "T_GetResponseNormal", xmlGetResponseNormal, {{&T_InvokeIdAndPriority}, {&T_GetDataResult, xmlResult}}};
constexpr TSequenceClass T_GetResponseWithDataBlock{
    "T_GetResponseWithDataBlock", xmlGetResponseWithDataBlock, {{&T_InvokeIdAndPriority}, {&T_DataBlock_G}}};
constexpr TSequenceClass T_GetResponseWithList{
    "T_GetResponseWithList", xmlGetResponseWithList, {{&T_InvokeIdAndPriority}, {&T_ListOfGetDataResult}}};

constexpr TChoiceClass T_GetResponse{"T_GetResponse",
                                     xmlGetResponse,
                                     {{1, xmlGetResponseNormal, &T_GetResponseNormal},
                                      {2, xmlGetResponseWithDataBlock, &T_GetResponseWithDataBlock},
                                      {3, xmlGetResponseWithList, &T_GetResponseWithList}}};

// Stops the build if an alternative's element name and its sequence's name drift apart, since each
// is spelled in both places.
static_assert(T_GetRequest.NamesAreTheClassesOwn());
static_assert(T_GetResponse.NamesAreTheClassesOwn());

} // namespace tessera
