// SPDX-License-Identifier: MIT
// The association control APDUs at byte level, as the meter reads and answers them: the AARQ
// fields it needs, the xDLMS InitiateRequest inside it, and the AARE and InitiateResponse it builds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dlmsmeter {

using Bytes = std::vector<uint8_t>;

// The last byte of the object identifiers 2.16.756.5.8.1.x (context) and 2.16.756.5.8.2.x (mechanism).
inline constexpr uint8_t kContextLn = 1, kContextLnCiphered = 3;
inline constexpr uint8_t kMechanismNone = 0, kMechanismLow = 1, kMechanismGmac = 5;

// Conformance bits as a 24-bit number, bit 0 of the block being 0x800000.
inline constexpr uint32_t ConformanceBit(unsigned bit) {
    return 0x800000u >> bit;
}

struct AssociationRequest {
    std::optional<uint8_t> Context;
    std::optional<uint8_t> Mechanism;
    Bytes CallingTitle;
    std::optional<Bytes> CallingAuthentication;
    std::optional<Bytes> UserInformation; // the xDLMS APDU, plain or ciphered
};

// Reads an AARQ (tag 0x60 included); ToolError when it is malformed.
AssociationRequest ParseAssociationRequest(const Bytes &apdu);

struct InitiateRequest {
    uint8_t Version = 0;
    uint32_t Conformance = 0;
    uint16_t MaxPdu = 0;
};

// Reads an InitiateRequest (tag 0x01 included); ToolError when it is malformed.
InitiateRequest ParseInitiateRequest(const Bytes &apdu);

Bytes BuildInitiateResponse(uint32_t conformance, uint16_t maxPdu);

// Service 1 (initiate) with a service-error choice and value: 0E 01 choice value.
Bytes BuildConfirmedServiceError(uint8_t choice, uint8_t value);

struct AssociationResponse {
    uint8_t Context = kContextLn;
    uint8_t Result = 0;              // 0 accepted, 1 rejected permanently
    bool ProviderDiagnostic = false; // the diagnostic is an acse-service-provider one
    uint8_t Diagnostic = 0;
    Bytes RespondingTitle; // left out when empty
    std::optional<uint8_t> Mechanism;
    Bytes RespondingAuthentication; // left out when empty
    Bytes UserInformation;          // left out when empty
};

// The AARE, tag 0x61 included.
Bytes BuildAssociationResponse(const AssociationResponse &response);

} // namespace dlmsmeter
