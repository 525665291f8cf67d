// SPDX-License-Identifier: MIT
// The short-name services Read, Write, UnconfirmedWrite and InformationReport: lists of variable
// names or parameterised accesses, Data values and single responses, all A-XDR.
#include "tessera/association/association.h"

#include "tessera/data/data.h"
#include "tessera/services/results.h"

namespace tessera {
namespace {

// Describes the services that address variables by a two-byte name. Requests are built from one
// choice, which says how a variable or a block is accessed; responses are lists with one choice
// per result. The lists begin with a count, and each item begins with the tag of its alternative.
// The choices and their lists use xmlIgnore, so XML shows the alternative directly inside the
// list. Example: 05 01 02 FA 00 is a ReadRequest with one item, alternative 2, the variable name
// 0xFA00.
constexpr TSequenceClass T_ParametrisedAccess{
    "T_ParametrisedAccess",
    xmlParameterisedAccess,
    {{&T_ObjectName, xmlVariableName}, {&T_Unsigned8, xmlSelector}, {&T_Data, xmlParameter}}};
// Asks for a block by number alone. It is a sequence of one field, so BlockNumber gets an element
// inside BlockNumberAccess; on the wire it adds nothing, and 05 00 02 is block 2.
constexpr TSequenceClass T_BlockNumberAccess{"T_BlockNumberAccess",
                                             xmlBlockNumberAccess,
                                             {{&T_Unsigned16, xmlBlockNumber}}};
// Carries a piece of a request too long for one PDU. RawData is a slice of encoded bytes that may
// end in the middle of a value, so it stays an octet string and is not converted as Data.
constexpr TSequenceClass T_ReadDataBlockAccess{
    "T_ReadDataBlockAccess",
    xmlReadDataBlockAccess,
    {{&T_Boolean, xmlLastBlock}, {&T_Unsigned16, xmlBlockNumber}, {&T_OctetString, xmlRawData}}};
// Has no RawData, unlike its read counterpart: in a WriteRequest the content can only travel in
// ListOfData. The bytes 07 00 00 02 announce block 2 with more to follow.
constexpr TSequenceClass T_WriteDataBlockAccess{"T_WriteDataBlockAccess",
                                                xmlWriteDataBlockAccess,
                                                {{&T_Boolean, xmlLastBlock}, {&T_Unsigned16, xmlBlockNumber}}};
// Same layout as T_ReadDataBlockAccess but a class of its own, because its element name differs
// and it belongs to the response. The bytes 02 01 00 03 02 AA BB are alternative 2, last block,
// block 3 and two raw bytes.
constexpr TSequenceClass T_DataBlockResult{
    "T_DataBlockResult",
    xmlDataBlockResult,
    {{&T_Boolean, xmlLastBlock}, {&T_Unsigned16, xmlBlockNumber}, {&T_OctetString, xmlRawData}}};

// The choices have no XML element of their own: the alternative stands in their place.
constexpr TChoiceClass T_VariableAccessSpecification{"T_VariableAccessSpecification",
                                                     xmlIgnore,
                                                     {
                                                         {2, xmlVariableName, &T_ObjectName},
                                                         {4, xmlParameterisedAccess, &T_ParametrisedAccess},
                                                         {5, xmlBlockNumberAccess, &T_BlockNumberAccess},
                                                         {6, xmlReadDataBlockAccess, &T_ReadDataBlockAccess},
                                                         {7, xmlWriteDataBlockAccess, &T_WriteDataBlockAccess},
                                                     }};
// Alternatives 0 and 1 are the ordinary outcomes, a value or an error; 2 and 3 serve block
// transfer. The bytes 00 12 00 64 are a Data value with tag 18, a LongUnsigned of 100. The leading
// 00 is this choice's tag and the 12 is the tag of T_Data, so both are needed.
constexpr TChoiceClass T_SingleReadResponse{"T_SingleReadResponse",
                                            xmlIgnore,
                                            {
                                                {0, xmlData, &T_Data},
                                                {1, xmlDataAccessError, &T_DataAccessResult},
                                                {2, xmlDataBlockResult, &T_DataBlockResult},
                                                {3, xmlBlockNumber, &T_Unsigned16},
                                            }};
// Success is a null element under another name, so it takes only its tag: 0D 01 00 is a response
// with one successful write. Tag 2 means a block number here but a DataBlockResult in
// T_SingleReadResponse, so the two choices are not interchangeable.
constexpr TChoiceClass T_SingleWriteResponse{"T_SingleWriteResponse",
                                             xmlIgnore,
                                             {
                                                 {0, xmlSuccess, &T_NullData},
                                                 {1, xmlDataAccessError, &T_DataAccessResult},
                                                 {2, xmlBlockNumber, &T_Unsigned16},
                                             }};

// Items get the keyword xmlIgnore when built from XML and xml_VariableAccessSpecification when
// built from a PDU; Bare writes just the alternative in both cases. The list has its own element
// name because the write and report requests hold it next to a second list.
constexpr TSequenceOfClass T_ListOfVariableAccessSpecifications{
    "T_ListOfVariableAccessSpecifications", xmlListOfVariableAccessSpecification,
    &T_VariableAccessSpecification,         xmlIgnore,
    xml_VariableAccessSpecification,        TItemNames::Bare};

} // namespace

// The request is itself the list, so the items stand directly in ReadRequest with no
// ListOfVariableAccessSpecification element between. That is why it repeats the item settings
// instead of holding the list class above.
constexpr TSequenceOfClass T_ReadRequest{"T_ReadRequest",  xmlReadRequest,
                                         &T_VariableAccessSpecification,
                                         xmlIgnore,        xml_VariableAccessSpecification,
                                         TItemNames::Bare};
// Results carry no variable name, so they are matched to the items of the request by position, and
// their order must be kept.
constexpr TSequenceOfClass T_ReadResponse{"T_ReadResponse",       xmlReadResponse,      &T_SingleReadResponse,
                                          xmlIgnore,              xml_SingleReadResponse, TItemNames::Bare};
// Also matched by position. The bytes 0D 01 02 00 05 are one result, alternative 2, acknowledging
// block 5.
constexpr TSequenceOfClass T_WriteResponse{"T_WriteResponse",       xmlWriteResponse,      &T_SingleWriteResponse,
                                           xmlIgnore,               xml_SingleWriteResponse, TItemNames::Bare};

// Two lists follow each other, each with its own count: 06 01 02 FA 00 01 12 00 64 writes the
// LongUnsigned 100 to the variable 0xFA00. Values belong to variables by position. The first field
// gives no keyword, as its class has its own.
constexpr TSequenceClass T_WriteRequest{"T_WriteRequest",
                                        xmlWriteRequest,
                                        {{&T_ListOfVariableAccessSpecifications}, {&T_ListOfData, xmlListOfData}}};
// Same content as T_WriteRequest under another element name and another APDU tag, 0x16 instead of
// 0x06. A change to the layout of one is normally due in the other.
constexpr TSequenceClass T_UnconfirmedWriteRequest{
    "T_UnconfirmedWriteRequest",
    xmlUnconfirmedWriteRequest,
    {{&T_ListOfVariableAccessSpecifications}, {&T_ListOfData, xmlListOfData}}};
// The time is optional, so a flag byte precedes the first list: 18 00 01 02 FA 00 01 12 00 64
// reports 100 for the variable 0xFA00 without a time. The time is an octet string of variable
// length, so this table sets no size for it.
constexpr TSequenceClass T_InformationReportRequest{"T_InformationReportRequest",
                                                    xmlInformationReportRequest,
                                                    {{&T_OctetString, xmlCurrentTime, Optional},
                                                     {&T_ListOfVariableAccessSpecifications},
                                                     {&T_ListOfData, xmlListOfData}}};

} // namespace tessera
