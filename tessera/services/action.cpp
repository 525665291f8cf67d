// SPDX-License-Identifier: MIT
#include "tessera/services/action.h"

#include "tessera/data/data.h"
#include "tessera/services/descriptors.h"
#include "tessera/services/results.h"

namespace tessera {

// Lays out the Action request and response as constant tables: one record per variant, then a
// choice for each direction that maps a tag to its record. The records all open with the invoke
// id; the requests differ in whether they name one method, a list or none, and in whether
// parameters come whole or as a block. The choices take the addresses of their records and so
// stand below them. Only the choices are declared extern in action.h, so the records have internal
// linkage.
constexpr TSequenceClass T_ActionRequestNormal{"T_ActionRequestNormal",
                                               xmlActionRequestNormal,
                                               {{&T_InvokeIdAndPriority},
                                                {&T_MethodDescriptor, xmlMethodDescriptor},
                                                {&T_Data, xmlMethodInvocationParameters, Optional}}};
constexpr TSequenceClass T_ActionRequestForNextPBlock{
    "T_ActionRequestForNextPBlock",
    xmlActionRequestForNextPBlock,
    {{&T_InvokeIdAndPriority}, {&T_Unsigned32, xmlBlockNumber}}};
// The parameters are a list here, under the same keyword that the normal request gives to a single
// value. They are not optional, so no presence byte stands before the list.
constexpr TSequenceClass T_ActionRequestWithList{
    "T_ActionRequestWithList",
    xmlActionRequestWithList,
    {{&T_InvokeIdAndPriority}, {&T_ListOfMethodDescriptor}, {&T_ListOfData, xmlMethodInvocationParameters}}};
constexpr TSequenceClass T_ActionRequestWithFirstPBlock{
    "T_ActionRequestWithFirstPBlock",
    xmlActionRequestWithFirstPBlock,
    {{&T_InvokeIdAndPriority}, {&T_MethodDescriptor, xmlMethodDescriptor}, {&T_DataBlock_SA, xmlPBlock}}};
// The text name has a second "With" that the element keyword lacks. The choice below pairs this
// record with the keyword, so keep those two the same.
constexpr TSequenceClass T_ActionRequestWithListAndWithFirstPBlock{
    "T_ActionRequestWithListAndWithFirstPBlock",
    xmlActionRequestWithListAndFirstPBlock,
    {{&T_InvokeIdAndPriority}, {&T_ListOfMethodDescriptor}, {&T_DataBlock_SA, xmlPBlock}}};
// No method descriptor: a continued block depends on the one sent with the first block, under tag
// 4 or 5.
constexpr TSequenceClass T_ActionRequestWithPBlock{"T_ActionRequestWithPBlock",
                                                   xmlActionRequestWithPBlock,
                                                   {{&T_InvokeIdAndPriority}, {&T_DataBlock_SA, xmlPBlock}}};

constexpr TChoiceClass T_ActionRequest{
    "T_ActionRequest",
    xmlActionRequest,
    {{1, xmlActionRequestNormal, &T_ActionRequestNormal},
     {2, xmlActionRequestForNextPBlock, &T_ActionRequestForNextPBlock},
     {3, xmlActionRequestWithList, &T_ActionRequestWithList},
     {4, xmlActionRequestWithFirstPBlock, &T_ActionRequestWithFirstPBlock},
     {5, xmlActionRequestWithListAndFirstPBlock, &T_ActionRequestWithListAndWithFirstPBlock},
     {6, xmlActionRequestWithPBlock, &T_ActionRequestWithPBlock}}};

// The single response (a result and optional return parameters) is no record of its own here: its
// fields follow the invoke id directly.
constexpr TSequenceClass T_ActionResponseNormal{
    "T_ActionResponseNormal",
    xmlActionResponseNormal,
    {{&T_InvokeIdAndPriority}, {&T_ActionResult}, {&T_GetDataResult, xmlReturnParameters, Optional}}};
// Same two fields as T_ActionRequestWithPBlock, but a record of its own because the keyword is
// part of the record.
constexpr TSequenceClass T_ActionResponseWithPBlock{"T_ActionResponseWithPBlock",
                                                    xmlActionResponseWithPBlock,
                                                    {{&T_InvokeIdAndPriority}, {&T_DataBlock_SA, xmlPBlock}}};
constexpr TSequenceClass T_ActionResponseWithList{
    "T_ActionResponseWithList",
    xmlActionResponseWithList,
    {{&T_InvokeIdAndPriority}, {&T_ListOfSingleActionResponse}}};
constexpr TSequenceClass T_ActionResponseForNextPBlock{
    "T_ActionResponseForNextPBlock",
    xmlActionResponseForNextPBlock,
    {{&T_InvokeIdAndPriority}, {&T_Unsigned32, xmlBlockNumber}}};

constexpr TChoiceClass T_ActionResponse{
    "T_ActionResponse",
    xmlActionResponse,
    {{1, xmlActionResponseNormal, &T_ActionResponseNormal},
     {2, xmlActionResponseWithPBlock, &T_ActionResponseWithPBlock},
     {3, xmlActionResponseWithList, &T_ActionResponseWithList},
     {4, xmlActionResponseForNextPBlock, &T_ActionResponseForNextPBlock}}};

// A new variant needs the same keyword in its record and in its choice entry, or the build stops
// here.
static_assert(T_ActionRequest.NamesAreTheClassesOwn());
static_assert(T_ActionResponse.NamesAreTheClassesOwn());

} // namespace tessera
