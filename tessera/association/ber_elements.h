// SPDX-License-Identifier: MIT
// The BER leaves of the association control APDUs: octet strings, bit strings, object identifiers
// and the single-octet INTEGER family. Each reads and writes its own length and contents; the tag
// octets around it belong to the record that holds it (ber_record.h).
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// Octet strings: a BER length and the bytes; in XML the bytes in hexadecimal.
extern const TOctetStringClass T_APTitle;             // from the holder
extern const TOctetStringClass T_AEQualifier;         // from the holder
extern const TOctetStringClass T_AuthenticationValue; // from the holder
extern const TOctetStringClass T_ImplementationData;  // ImplementationInformation

// Bit strings: length octet, unused-bits octet, contents; in XML one "0" or "1" per bit.
extern const TBitStringClass T_ProtocolVersion; // from the holder
extern const TBitStringClass T_ACSERequirement; // from the holder

// Object identifiers under 2.16.756.5.8: the application context names LN, SN, LN_WITH_CIPHERING,
// SN_WITH_CIPHERING and the mechanism names NO_SECURITY to HIGH_SECURITY_SHA256. Either class reads
// and writes all eleven names. The universal tag 06 belongs to the holder.
// Failures: the ExpectByte failure for a prefix octet other than 07 60 85 74 05 08,
// "Object identifier illegal value <n>" for arcs outside the table, "Illegal value <v>" for an
// unknown name in XML.
extern const TElementClass T_ApplicationContextName; // from the holder
extern const TElementClass T_MechanismName;          // from the holder

// Single-octet INTEGERs: the length octet 01 and one opaque value octet; in XML two hexadecimal
// digits. Failure: "<Name>: Illegal data size".
extern const TIntegerClass T_InvocationId;        // from the holder
extern const TIntegerClass T_AssociationResult;   // AssociationResult
extern const TIntegerClass T_ACSEServiceUser;     // ACSEServiceUser
extern const TIntegerClass T_ACSEServiceProvider; // ACSEServiceProvider

} // namespace tessera
