// SPDX-License-Identifier: MIT
// The association request and response (AARQ, AARE): BER records whose user information carries an
// xDLMS APDU, usually the InitiateRequest or InitiateResponse, plain or ciphered.
#include "tessera/association/association.h"

#include "tessera/association/ber_elements.h"
#include "tessera/association/ber_record.h"
#include "tessera/cosem_pdu.h"

namespace tessera {
namespace {

// The diagnostic chooses between the service user and the service provider, each an INTEGER in an
// explicit wrapper; the AARE writes its tag A3 in front of its length.
constexpr TBERRecordClass T_ResultSourceDiagnostic{
    "T_ResultSourceDiagnostic",
    xmlResultSourceDiagnostic,
    0xA3,
    {
        {0xA1, 0x02, &T_ACSEServiceUser, FromHolder, Optional},
        {0xA2, 0x02, &T_ACSEServiceProvider, FromHolder, Optional},
    },
    TBERForm::Choice};

} // namespace

constexpr TBERRecordClass T_AssociationRequest{
    "T_AssociationRequest",
    xmlAssociationRequest,
    0x60,
    {
        {0x80, kImplicit, &T_ProtocolVersion, xmlProtocolVersion, Optional},
        {0xA1, 0x06, &T_ApplicationContextName, xmlApplicationContextName},
        {0xA2, 0x04, &T_APTitle, xmlCalledAPTitle, Optional},
        {0xA3, 0x04, &T_AEQualifier, xmlCalledAEQualifier, Optional},
        {0xA4, 0x02, &T_InvocationId, xmlCalledAPInvocationId, Optional},
        {0xA5, 0x02, &T_InvocationId, xmlCalledAEInvocationId, Optional},
        {0xA6, 0x04, &T_APTitle, xmlCallingAPTitle, Optional},
        {0xA7, 0x04, &T_AEQualifier, xmlCallingAEQualifier, Optional},
        {0xA8, 0x02, &T_InvocationId, xmlCallingAPInvocationId, Optional},
        {0xA9, 0x02, &T_InvocationId, xmlCallingAEInvocationId, Optional},
        {0x8A, kImplicit, &T_ACSERequirement, xmlSenderACSERequirements, Optional},
        {0x8B, kImplicit, &T_MechanismName, xmlMechanismName, Optional},
        {0xAC, 0x80, &T_AuthenticationValue, xmlCallingAuthenticationValue, Optional},
        {0x9D, kImplicit, &T_ImplementationData, FromHolder, Optional},
        {0xBE, 0x04, &T_BERCOSEMpdu, xmlIgnore, Optional},
    }};

constexpr TBERRecordClass T_AssociationResponse{
    "T_AssociationResponse",
    xmlAssociationResponse,
    0x61,
    {
        {0x80, kImplicit, &T_ProtocolVersion, xmlProtocolVersion, Optional},
        {0xA1, 0x06, &T_ApplicationContextName, xmlApplicationContextName},
        {0xA2, 0x02, &T_AssociationResult, FromHolder},
        {0xA3, kImplicit, &T_ResultSourceDiagnostic, FromHolder},
        {0xA4, 0x04, &T_APTitle, xmlRespondingAPTitle, Optional},
        {0xA5, 0x04, &T_AEQualifier, xmlRespondingAEQualifier, Optional},
        {0xA6, 0x02, &T_InvocationId, xmlRespondingAPInvocationId, Optional},
        {0xA7, 0x02, &T_InvocationId, xmlRespondingAEInvocationId, Optional},
        {0x88, kImplicit, &T_ACSERequirement, xmlResponderACSERequirement, Optional},
        {0x89, kImplicit, &T_MechanismName, xmlMechanismName, Optional},
        {0xAA, 0x80, &T_AuthenticationValue, xmlRespondingAuthenticationValue, Optional},
        {0xBE, 0x04, &T_BERCOSEMpdu, xmlIgnore, Optional},
    }};

} // namespace tessera
