// SPDX-License-Identifier: MIT
// The xDLMS InitiateRequest and InitiateResponse: A-XDR sequences around the conformance block.
#include "tessera/association/association.h"

#include "tessera/data/data.h"

namespace tessera {

// Describes the two APDUs that open an association as plain field lists, which the sequence
// classes walk to convert between bytes and XML. A-XDR puts no tag before a field, so the order of
// the rows is the wire order, and moving a row changes the format. Fields marked Optional are
// preceded by a presence flag. The object name defined first is a two-byte integer named by its
// holder: it serves as VaaName here and as VariableName in the short-name services.
constexpr TIntegerClass T_ObjectName{"T_ObjectName", FromHolder, 2};

// The first three fields may be absent, each costing one zero flag byte; the last three are
// required. After the tag 01, the bytes 00 00 00 06 leave out key, response flag and quality of
// service and give version 6. The conformance block follows, then the size: 04 B0 is 1200, and two
// bytes allow at most 65535.
constexpr TSequenceClass T_InitiateRequest{"T_InitiateRequest",
                                           xmlInitiateRequest,
                                           {
                                               {&T_OctetString, xmlDedicatedKey, Optional},
                                               {&T_Boolean, xmlResponseAllowed, Optional},
                                               {&T_Integer8, xmlProposedQualityOfService, Optional},
                                               {&T_Unsigned8, xmlProposedDlmsVersionNumber},
                                               {&T_Conformance, xmlProposedConformance},
                                               {&T_Unsigned16, xmlProposedMaxPduSize},
                                           }};

// Only the quality of service is optional here, so a response without it has one zero flag byte
// before the version, where the request can have three. VaaName closes the sequence and is
// required: its two bytes are present even when the name means nothing to the peer.
constexpr TSequenceClass T_InitiateResponse{"T_InitiateResponse",
                                            xmlInitiateResponse,
                                            {
                                                {&T_Integer8, xmlNegotiatedQualityOfService, Optional},
                                                {&T_Unsigned8, xmlNegotiatedDlmsVersionNumber},
                                                {&T_Conformance, xmlNegotiatedConformance},
                                                {&T_Unsigned16, xmlNegotiatedMaxPduSize},
                                                {&T_ObjectName, xmlVaaName},
                                            }};

} // namespace tessera
