// SPDX-License-Identifier: MIT
// The association, initiate, service-error and short-name service APDUs: their element classes,
// each a constant descriptor of its family (see tessera/frame/element.h); the association and
// release APDUs are tables of the BER record family (ber_record.h).
#pragma once

#include "tessera/association/ber_record.h"
#include "tessera/frame/element.h"

namespace tessera {

// The 16-bit object name of short-name referencing (two octets; four hexadecimal digits in XML).
extern const TIntegerClass T_ObjectName; // from the holder

// The conformance block: 5F 1F and a BER bit string; in XML one ConformanceBit element per set bit,
// named, from the highest bit down. Read from XML it has 24 bits.
// Failures: "T_Conformance::NameToValue, no such name <name>",
// "T_Conformance::ValueToName, illegal value <bit>", "Unexpected keyword <name>" for a child that
// is not ConformanceBit, the ExpectByte failure for a first octet other than 5F.
extern const TElementClass T_Conformance; // from the holder

// xDLMS initiate (A-XDR).
extern const TSequenceClass T_InitiateRequest;  // InitiateRequest
extern const TSequenceClass T_InitiateResponse; // InitiateResponse

// The confirmed service error and its choice of error kinds.
extern const TSequenceClass T_ConfirmedServiceError; // ConfirmedServiceError
extern const TChoiceClass T_ServiceError;            // ServiceError

// Association and release (BER records).
extern const TBERRecordClass T_AssociationRequest;  // AssociationRequest (AARQ)
extern const TBERRecordClass T_AssociationResponse; // AssociationResponse (AARE)
extern const TBERRecordClass T_ReleaseRequest;      // ReleaseRequest (RLRQ)
extern const TBERRecordClass T_ReleaseResponse;     // ReleaseResponse (RLRE)

// Short-name services (A-XDR).
extern const TSequenceOfClass T_ReadRequest;            // ReadRequest
extern const TSequenceOfClass T_ReadResponse;           // ReadResponse
extern const TSequenceClass T_WriteRequest;             // WriteRequest
extern const TSequenceOfClass T_WriteResponse;          // WriteResponse
extern const TSequenceClass T_UnconfirmedWriteRequest;  // UnconfirmedWriteRequest
extern const TSequenceClass T_InformationReportRequest; // InformationReportRequest

} // namespace tessera
