// SPDX-License-Identifier: MIT
// Every field is a variable-length octet string under the holder's name (the date-time too: here it
// is a length and any number of bytes, not the 12-byte date-time of a Data value), except the key
// information of general-ciphering.
#include "tessera/protected/protected.h"

#include "tessera/data/data.h"
#include "tessera/protected/key_info.h"

namespace tessera {

namespace {

// General-glo- and general-ded-ciphering: the sender's system title and the ciphered APDU.
constexpr TSequenceClass SystemTitleAndService(std::string_view name, TXmlKeyword keyword) {
    return {name, keyword, {{&T_OctetString, xmlSystemTitle}, {&T_OctetString, xmlCipheredService}}};
}

// General-ciphering and general-signing: the five strings of the header, then two fields of their own.
constexpr TSequenceClass WithHeader(std::string_view name, TXmlKeyword keyword, TField sixth,
                                    TField seventh) {
    return {name,
            keyword,
            {
                {&T_OctetString, xmlTransactionId},
                {&T_OctetString, xmlOriginatorSystemTitle},
                {&T_OctetString, xmlRecipientSystemTitle},
                {&T_OctetString, xmlDateTime},
                {&T_OctetString, xmlOtherInformation},
                sixth,
                seventh,
            }};
}

} // namespace

constexpr TSequenceClass T_GeneralGloCiphering =
    SystemTitleAndService("T_GeneralGloCiphering", xmlGeneralGloCiphering);
constexpr TSequenceClass T_GeneralDedCiphering =
    SystemTitleAndService("T_GeneralDedCiphering", xmlGeneralDedCiphering);
constexpr TSequenceClass T_GeneralCiphering =
    WithHeader("T_GeneralCiphering", xmlGeneralCiphering, {&T_KeyInfo, FromHolder, Optional},
               {&T_OctetString, xmlCipheredContent});
constexpr TSequenceClass T_GeneralSigning = WithHeader(
    "T_GeneralSigning", xmlGeneralSigning, {&T_OctetString, xmlContent}, {&T_OctetString, xmlSignature});

} // namespace tessera
