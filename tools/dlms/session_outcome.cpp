// SPDX-License-Identifier: MIT
#include "tools/dlms/session_outcome.h"

#include <cstring>

#include "tools/common/error.h"

namespace dlmstool {

// Turns the result of a failed library call into what the program reports: an exit status for the
// kind of failure and a text for the user. ThrowSessionFailure puts the outcome of ExitStatusOf
// and MessageOf into one ToolError; both read only the result passed in. Transport and link
// failures share a status, and a code without a case of its own gets the internal one.
int ExitStatusOf(const ParleyResult &result) {
    switch (result.Code) {
    case PARLEY_OK: return kExitSuccess;
    case PARLEY_BAD_ARGUMENT: return kExitUsage;
    case PARLEY_TRANSPORT:
    case PARLEY_LINK: return kExitLink;
    case PARLEY_ASSOCIATION_REFUSED: return kExitAssociation;
    case PARLEY_ACCESS_REFUSED: return kExitAccess;
    case PARLEY_SECURITY: return kExitSecurity;
    case PARLEY_PROTOCOL: return kExitReply;
    case PARLEY_LIMIT: return kExitLimit;
    default: return kExitInternal;
    }
}

std::string MessageOf(const ParleyResult &result) {
    // strnlen stops at the size of the array, so a message that fills it without a final zero is
    // not read past its end.
    const std::string text(result.Message, strnlen(result.Message, sizeof result.Message));
    if (result.Code == PARLEY_TRANSPORT && result.Detail == PARLEY_TRANSPORT_TIMEOUT)
        return "time-out: " + text + " (--timeout, --gap and --max-time set the limits)";
    if (result.Code == PARLEY_ASSOCIATION_REFUSED && text.find("ecipher") != std::string::npos) // [Dd]ecipher
        return text + " (the meter could not decipher the request); when the meter keeps a higher invocation counter for this system title (another "
                      "counter file or another computer was used), raise the lowest counter sent with "
                      "--ic-floor N";
    if (result.Code == PARLEY_SECURITY && result.Detail == PARLEY_SECURITY_TAG &&
        text.find("decipher the request") != std::string::npos)
        return text + " (--ic-floor N)";
    if (result.Code == PARLEY_PROTOCOL) return "the meter's reply is malformed or unexpected: " + text;
    return text;
}

void ThrowSessionFailure(const ParleyResult &result) {
    throw ToolError(MessageOf(result), ExitStatusOf(result));
}

} // namespace dlmstool
