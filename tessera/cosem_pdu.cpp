// SPDX-License-Identifier: MIT
// The table of APDUs. Adding an APDU is one line: its tag byte, its XML name and its class.
#include "tessera/cosem_pdu.h"

#include "tessera/association/association.h"
#include "tessera/data/data.h"
#include "tessera/protected/protected.h"
#include "tessera/services/access.h"
#include "tessera/services/action.h"
#include "tessera/services/block_transfer.h"
#include "tessera/services/exception.h"
#include "tessera/services/get.h"
#include "tessera/services/notifications.h"
#include "tessera/services/set.h"

namespace tessera {

// Ties each APDU's first byte to its XML name and to the class that converts the rest, so one
// table drives both directions. Tags and names must both be unique. Rows with glo_ and ded_ names
// follow their plain tag: plus 0x20 and 0x40 for the low tags (0x01, 0x21, 0x41), plus 0x08 and
// 0x10 from 0xC0 on (0xC0, 0xC8, 0xD0). Their content stays a length and bytes; nothing here
// deciphers it. T_BERCOSEMpdu is built from this constant, so it comes after it, and a new row
// serves user information too.
constexpr TChoiceClass T_COSEMpdu{"T_COSEMpdu",
                                  FromHolder,
                                  {
                                      // By tag; the ciphered APDUs are carried as opaque octet strings.
                                      {0x01, xmlInitiateRequest, &T_InitiateRequest},
                                      {0x05, xmlReadRequest, &T_ReadRequest},
                                      {0x06, xmlWriteRequest, &T_WriteRequest},
                                      {0x08, xmlInitiateResponse, &T_InitiateResponse},
                                      {0x0C, xmlReadResponse, &T_ReadResponse},
                                      {0x0D, xmlWriteResponse, &T_WriteResponse},
                                      {0x0E, xmlConfirmedServiceError, &T_ConfirmedServiceError},
                                      {0x0F, xmlDataNotification, &T_DataNotification},
                                      {0x16, xmlUnconfirmedWriteRequest, &T_UnconfirmedWriteRequest},
                                      {0x18, xmlInformationReportRequest, &T_InformationReportRequest},
                                      {0x21, xmlglo_InitiateRequest, &T_OctetString},
                                      {0x25, xmlglo_ReadRequest, &T_OctetString},
                                      {0x26, xmlglo_WriteRequest, &T_OctetString},
                                      {0x28, xmlglo_InitiateResponse, &T_OctetString},
                                      {0x2C, xmlglo_ReadResponse, &T_OctetString},
                                      {0x2D, xmlglo_WriteResponse, &T_OctetString},
                                      {0x2E, xmlglo_ConfirmedServiceError, &T_OctetString},
                                      {0x36, xmlglo_UnconfirmedWriteRequest, &T_OctetString},
                                      {0x38, xmlglo_InformationReportRequest, &T_OctetString},
                                      {0x41, xmlded_InitiateRequest, &T_OctetString},
                                      {0x45, xmlded_ReadRequest, &T_OctetString},
                                      {0x46, xmlded_WriteRequest, &T_OctetString},
                                      {0x48, xmlded_InitiateResponse, &T_OctetString},
                                      {0x4C, xmlded_ReadResponse, &T_OctetString},
                                      {0x4D, xmlded_WriteResponse, &T_OctetString},
                                      {0x4E, xmlded_ConfirmedServiceError, &T_OctetString},
                                      {0x56, xmlded_UnconfirmedWriteRequest, &T_OctetString},
                                      {0x58, xmlded_InformationReportRequest, &T_OctetString},
                                      {0x60, xmlAssociationRequest, &T_AssociationRequest},
                                      {0x61, xmlAssociationResponse, &T_AssociationResponse},
                                      {0x62, xmlReleaseRequest, &T_ReleaseRequest},
                                      {0x63, xmlReleaseResponse, &T_ReleaseResponse},
                                      {0xC0, xmlGetRequest, &T_GetRequest},
                                      {0xC1, xmlSetRequest, &T_SetRequest},
                                      {0xC2, xmlEventNotificationRequest, &T_EventNotificationRequest},
                                      {0xC3, xmlActionRequest, &T_ActionRequest},
                                      {0xC4, xmlGetResponse, &T_GetResponse},
                                      {0xC5, xmlSetResponse, &T_SetResponse},
                                      {0xC7, xmlActionResponse, &T_ActionResponse},
                                      {0xC8, xmlglo_GetRequest, &T_OctetString},
                                      {0xC9, xmlglo_SetRequest, &T_OctetString},
                                      {0xCB, xmlglo_ActionRequest, &T_OctetString},
                                      {0xCC, xmlglo_GetResponse, &T_OctetString},
                                      {0xCD, xmlglo_SetResponse, &T_OctetString},
                                      {0xCF, xmlglo_ActionResponse, &T_OctetString},
                                      {0xD0, xmlded_GetRequest, &T_OctetString},
                                      {0xD1, xmlded_SetRequest, &T_OctetString},
                                      {0xD2, xmlded_EventNotificationRequest, &T_OctetString},
                                      {0xD3, xmlded_ActionRequest, &T_OctetString},
                                      {0xD4, xmlded_GetResponse, &T_OctetString},
                                      {0xD5, xmlded_SetResponse, &T_OctetString},
                                      {0xD7, xmlded_ActionResponse, &T_OctetString},
                                      {0xD8, xmlExceptionResponse, &T_ExceptionResponse},
                                      {0xD9, xmlAccessRequest, &T_AccessRequest},
                                      {0xDA, xmlAccessResponse, &T_AccessResponse},
                                      {0xDB, xmlGeneralGloCiphering, &T_GeneralGloCiphering},
                                      {0xDC, xmlGeneralDedCiphering, &T_GeneralDedCiphering},
                                      {0xDD, xmlGeneralCiphering, &T_GeneralCiphering},
                                      {0xDF, xmlGeneralSigning, &T_GeneralSigning},
                                      {0xE0, xmlGeneralBlockTransfer, &T_GeneralBlockTransfer},
                                      // A single Data value on its own: the converter's own form.
                                      {0xFF, xmlData, &T_Data},
                                  }};

// It reports its failures under the name of the choice it extends.
constexpr TChoiceClass T_BERCOSEMpdu{T_COSEMpdu, TChoiceForm::LengthPrefixed};

} // namespace tessera
