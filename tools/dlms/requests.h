// The XML of the requests the client sends, in the converter's dialect.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlmstool {

using Bytes = std::vector<uint8_t>;
using LogicalName = std::array<uint8_t, 6>;

// "A.B.C.D.E.F" with six numbers 0 to 255; ToolError otherwise.
LogicalName ParseLogicalName(const std::string &text);

// The conformance bits the client proposes: block transfer with get, get, set, selective access,
// action.
std::string InitiateRequestXml(uint16_t maxPdu);

struct AssociationRequestXml {
    bool Ciphered = false;       // application context LN_WITH_CIPHERING
    std::string Mechanism;       // "", "LOW_SECURITY" or "HIGH_SECURITY_GMAC"
    Bytes CallingTitle;          // left out when empty
    Bytes AuthenticationValue;   // password or challenge; left out when empty
    std::string UserInformation; // an InitiateRequest or glo_InitiateRequest element
};
std::string AssociationRequest(const AssociationRequestXml &request);

std::string GetRequestNormal(uint8_t invoke, uint16_t classId, const LogicalName &name, uint8_t attribute);
std::string GetRequestNextBlock(uint8_t invoke, uint32_t block);
std::string ActionRequestNormal(uint8_t invoke, uint16_t classId, const LogicalName &name, uint8_t method,
                                const std::optional<Bytes> &octetStringParameter);
std::string ReleaseRequest();

// A self-closing element with a hexadecimal Value, at the given indentation level.
std::string ValueElement(int level, const std::string &name, const std::string &value);

} // namespace dlmstool
