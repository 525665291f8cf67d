#include "tools/dlms/requests.h"

#include <cstdio>

#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/options.h"

namespace dlmstool {
namespace {

constexpr char kEnd[] = "\r\n";

std::string Indent(int level) {
    return std::string(static_cast<size_t>(level) * 2, ' ');
}
std::string Open(int level, const std::string &name) {
    return Indent(level) + "<" + name + ">" + kEnd;
}
std::string Close(int level, const std::string &name) {
    return Indent(level) + "</" + name + ">" + kEnd;
}

std::string Hex(uint64_t value, int digits) {
    char text[20];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string Descriptor(int level, const std::string &element, uint16_t classId, const LogicalName &name,
                       const char *idElement, uint8_t id) {
    return Open(level, element) + ValueElement(level + 1, "ClassId", Hex(classId, 4)) +
           ValueElement(level + 1, "InstanceId", ToHex(name.data(), name.size())) +
           ValueElement(level + 1, idElement, Hex(id, 2)) + Close(level, element);
}

} // namespace

std::string ValueElement(int level, const std::string &name, const std::string &value) {
    return Indent(level) + "<" + name + " Value=\"" + value + "\" />" + kEnd;
}

LogicalName ParseLogicalName(const std::string &text) {
    LogicalName name{};
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const size_t dot = text.find('.', start);
        if ((i < 5) == (dot == std::string::npos))
            throw ToolError("a logical name is six numbers A.B.C.D.E.F, not " + text);
        name[i] = static_cast<uint8_t>(ParseInt(text.substr(start, dot - start), "logical name", 0, 255));
        start = dot + 1;
    }
    return name;
}

std::string InitiateRequestXml(uint16_t maxPdu) {
    static const char *const kBits[] = {"Action", "SelectiveAccess", "Set", "Get",
                                        "BlockTransferWithGetOrRead"};
    std::string xml = Open(0, "InitiateRequest") + ValueElement(1, "ProposedDlmsVersionNumber", "06") +
                      Open(1, "ProposedConformance");
    for (const char *bit : kBits)
        xml += Indent(2) + "<ConformanceBit Name=\"" + bit + "\" />" + kEnd;
    return xml + Close(1, "ProposedConformance") + ValueElement(1, "ProposedMaxPduSize", Hex(maxPdu, 4)) +
           Close(0, "InitiateRequest");
}

std::string AssociationRequest(const AssociationRequestXml &request) {
    std::string xml =
        Open(0, "AssociationRequest") +
        ValueElement(1, "ApplicationContextName", request.Ciphered ? "LN_WITH_CIPHERING" : "LN");
    if (!request.CallingTitle.empty()) xml += ValueElement(1, "CallingAPTitle", ToHex(request.CallingTitle));
    if (!request.Mechanism.empty()) {
        xml += ValueElement(1, "SenderACSERequirements", "1");
        xml += ValueElement(1, "MechanismName", request.Mechanism);
    }
    if (!request.AuthenticationValue.empty())
        xml += ValueElement(1, "CallingAuthenticationValue", ToHex(request.AuthenticationValue));
    // The user information element, one level deeper.
    size_t start = 0;
    while (start < request.UserInformation.size()) {
        size_t end = request.UserInformation.find('\n', start);
        if (end == std::string::npos) end = request.UserInformation.size() - 1;
        xml += Indent(1) + request.UserInformation.substr(start, end + 1 - start);
        start = end + 1;
    }
    if (!xml.empty() && xml.back() != '\n') xml += kEnd;
    return xml + Close(0, "AssociationRequest");
}

std::string GetRequestNormal(uint8_t invoke, uint16_t classId, const LogicalName &name, uint8_t attribute) {
    return Open(0, "GetRequest") + Open(1, "GetRequestNormal") +
           ValueElement(2, "InvokeIdAndPriority", Hex(invoke, 2)) +
           Descriptor(2, "AttributeDescriptor", classId, name, "AttributeId", attribute) +
           Close(1, "GetRequestNormal") + Close(0, "GetRequest");
}

std::string GetRequestNextBlock(uint8_t invoke, uint32_t block) {
    return Open(0, "GetRequest") + Open(1, "GetRequestForNextDataBlock") +
           ValueElement(2, "InvokeIdAndPriority", Hex(invoke, 2)) +
           ValueElement(2, "BlockNumber", Hex(block, 8)) + Close(1, "GetRequestForNextDataBlock") +
           Close(0, "GetRequest");
}

std::string ActionRequestNormal(uint8_t invoke, uint16_t classId, const LogicalName &name, uint8_t method,
                                const std::optional<Bytes> &octetStringParameter) {
    std::string xml = Open(0, "ActionRequest") + Open(1, "ActionRequestNormal") +
                      ValueElement(2, "InvokeIdAndPriority", Hex(invoke, 2)) +
                      Descriptor(2, "MethodDescriptor", classId, name, "MethodId", method);
    if (octetStringParameter)
        xml += Open(2, "MethodInvocationParameters") +
               ValueElement(3, "OctetString", ToHex(*octetStringParameter)) +
               Close(2, "MethodInvocationParameters");
    return xml + Close(1, "ActionRequestNormal") + Close(0, "ActionRequest");
}

std::string ReleaseRequest() {
    return Open(0, "ReleaseRequest") + ValueElement(1, "Reason", "Normal") + Close(0, "ReleaseRequest");
}

} // namespace dlmstool
