// SPDX-License-Identifier: MIT
// The association control APDUs at byte level: the AARQ with the xDLMS InitiateRequest a session
// sends, the AARE it reads (result, diagnostic, the meter's system title and challenge, the user
// information), the InitiateResponse inside it, and the RLRQ.
#pragma once

#include <cstdint>
#include <optional>

#include "parley.h"
#include "parley/bytes.h"

namespace parley {

struct AssociationRequest {
    bool Ciphered = false;
    int32_t Authentication = PARLEY_AUTH_NONE;
    Bytes CallingTitle;        // left out when empty
    Bytes AuthenticationValue; // password or challenge; left out when empty
    Bytes UserInformation;     // the InitiateRequest, plain or glo-ciphered
};
Bytes BuildAarq(const AssociationRequest &request);

// 01, no dedicated key, no response-allowed, no quality of service, version 6, the conformance
// block and the client's maximum receive PDU size.
Bytes BuildInitiateRequest(uint32_t conformance, uint16_t maxPdu);

struct AssociationResponse {
    uint8_t Result = 0xFF;
    std::optional<uint8_t> UserDiagnostic, ProviderDiagnostic;
    Bytes RespondingTitle;
    Bytes RespondingAuthentication;
    Bytes UserInformation;
};
// Reads an AARE (tag 61 included); a protocol failure when it is malformed or not an AARE.
AssociationResponse ParseAare(const Bytes &apdu);

struct InitiateResponse {
    uint32_t Conformance = 0;
    uint16_t MaxPdu = 0;
};
// Reads an InitiateResponse (tag 08 included).
InitiateResponse ParseInitiateResponse(const Bytes &apdu);

// RLRQ with reason normal.
Bytes BuildRlrq();

} // namespace parley
