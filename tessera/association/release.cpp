// SPDX-License-Identifier: MIT
// The release request and response (RLRQ, RLRE): BER records of a reason and user information,
// which here has an XML element of its own.
#include "tessera/association/association.h"

#include "tessera/association/ber_record.h"
#include "tessera/cosem_pdu.h"

namespace tessera {
namespace {

// Describes the two APDUs that close an association as tagged BER records, together with the
// reason codes they carry. Each record lists its fields by tag, and both fields may be missing.
// The reason is a BER leaf with its own length; the user information holds a complete APDU,
// converted through T_BERCOSEMpdu. Request and response keep separate reason tables because value
// 1 is Urgent in one and NotFinished in the other, though both use the same XML name.
constexpr TEnumerationClass T_ReleaseRequestReason{
    "T_ReleaseRequestReason", xmlReason, {{0, "Normal"}, {1, "Urgent"}, {30, "UserDefined"}}, TLeafLength::Ber};
// Values jump from 1 to 30, so the numbers are looked up and are not positions in the list.
// TLeafLength::Ber is needed because a BER field has a length before its value: NotFinished is 80
// 01 01.
constexpr TEnumerationClass T_ReleaseResponseReason{"T_ReleaseResponseReason",
                                                    xmlReason,
                                                    {{0, "Normal"}, {1, "NotFinished"}, {30, "UserDefined"}},
                                                    TLeafLength::Ber};

} // namespace

// The bytes 62 03 80 01 00 are a request with reason Normal: record tag, three bytes of content,
// field tag, length 1, value 0. With both fields left out the record is 62 00. The tag 0x62 is
// also this APDU's row in T_COSEMpdu, so the two must agree.
constexpr TBERRecordClass T_ReleaseRequest{"T_ReleaseRequest",
                                           xmlReleaseRequest,
                                           0x62,
                                           {
                                               {0x80, kImplicit, &T_ReleaseRequestReason, FromHolder, Optional},
                                               {0xBE, 0x04, &T_BERCOSEMpdu, xmlUserInformation, Optional},
                                           }};

// The second field nests two headers: BE and its length, then 04 and the length that T_BERCOSEMpdu
// puts before the APDU. For a 14-byte APDU that gives BE 10 04 0E, as the outer length 16 also
// counts the two bytes of the inner header. The reason takes its element name from its own class,
// hence FromHolder in the row.
constexpr TBERRecordClass T_ReleaseResponse{"T_ReleaseResponse",
                                            xmlReleaseResponse,
                                            0x63,
                                            {
                                                {0x80, kImplicit, &T_ReleaseResponseReason, FromHolder, Optional},
                                                {0xBE, 0x04, &T_BERCOSEMpdu, xmlUserInformation, Optional},
                                            }};

} // namespace tessera
