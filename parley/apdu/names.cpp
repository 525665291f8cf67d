// SPDX-License-Identifier: MIT
#include "parley/apdu/names.h"

#include <iterator>

namespace parley {
namespace {

// Translates result codes into fixed texts, and the converter's XML names back into codes. Result
// codes have gaps and two names each, so Find searches tables of Name for them; the other codes
// run without gaps from 0 or 1, so Lookup uses them as array indexes. The action flag must match
// the service, because codes 15 and 16 have different meanings for access and action. The name
// functions return static text, never null, with "unknown" for a code that has no entry.
struct Name {
    int32_t Code;
    const char *Standard;
    const char *Xml;
};

// The codes both enumerations share, then those of data-access-result and of action-result.
constexpr Name kShared[] = {
    {0, "success", "Success"},
    {1, "hardware-fault", "HardwareFault"},
    {2, "temporary-failure", "TemporaryFailure"},
    {3, "read-write-denied", "ReadWriteDenied"},
    {4, "object-undefined", "ObjectUndefined"},
    {9, "object-class-inconsistent", "ObjectClassInconsistent"},
    {11, "object-unavailable", "ObjectUnavailable"},
    {12, "type-unmatched", "TypeUnmatched"},
    {13, "scope-of-access-violated", "ScopeOfAccessViolated"},
    {14, "data-block-unavailable", "DataBlockUnavailable"},
    {250, "other-reason", "OtherReason"},
};
// The codes from 15 on are kept apart from the shared ones because kActionOnly uses 15 and 16
// again with other meanings.
constexpr Name kAccessOnly[] = {
    {15, "long-get-aborted", "LongGetOrReadAborted"},
    {16, "no-long-get-in-progress", "NoLongGetOrReadInProgress"},
    {17, "long-set-aborted", "LongSetOrWriteAborted"},
    {18, "no-long-set-in-progress", "NoLongSetOrWriteInProgress"},
    {19, "data-block-number-invalid", "DataBlockNumberInvalid"},
};
constexpr Name kActionOnly[] = {
    {15, "long-action-aborted", "LongActionAborted"},
    {16, "no-long-action-in-progress", "NoLongActionInProgress"},
};

// Searches the shared table first, then just the one the flag selects, and returns the first
// match. Code 15 gives long-action-aborted with action set and long-get-aborted without it; code
// 17 with action set gives nullptr. The pointer refers to a static table and stays valid.
template <typename Match> const Name *Find(bool action, Match match) {
    for (const Name &n : kShared)
        if (match(n)) return &n;
    if (action) {
        for (const Name &n : kActionOnly)
            if (match(n)) return &n;
    } else {
        for (const Name &n : kAccessOnly)
            if (match(n)) return &n;
    }
    return nullptr;
}

// N comes from the array itself, so an added entry extends the range without other changes. The
// range test must come before the index. In kStateErrors, code 3 fails the range test and code 0
// meets a null entry; both give "unknown".
template <size_t N> const char *Lookup(const char *const (&names)[N], uint8_t code) {
    return code < N && names[code] ? names[code] : "unknown";
}

// In this and the following arrays the position is the code, so entries must not be reordered or
// left out.
constexpr const char *kAssociationResults[] = {"accepted", "rejected-permanent", "rejected-transient"};
// Code 13, for example, is authentication-failure, the fourteenth entry.
constexpr const char *kUserDiagnostics[] = {"null",
                                            "no-reason-given",
                                            "application-context-name-not-supported",
                                            "calling-AP-title-not-recognized",
                                            "calling-AP-invocation-identifier-not-recognized",
                                            "calling-AE-qualifier-not-recognized",
                                            "calling-AE-invocation-identifier-not-recognized",
                                            "called-AP-title-not-recognized",
                                            "called-AP-invocation-identifier-not-recognized",
                                            "called-AE-qualifier-not-recognized",
                                            "called-AE-invocation-identifier-not-recognized",
                                            "authentication-mechanism-name-not-recognised",
                                            "authentication-mechanism-name-required",
                                            "authentication-failure",
                                            "authentication-required"};
constexpr const char *kProviderDiagnostics[] = {"null", "no-reason-given", "no-common-acse-version"};
// These codes start at 1; the nullptr holds place 0 so that the others keep their index.
constexpr const char *kStateErrors[] = {nullptr, "service-not-allowed", "service-unknown"};
constexpr const char *kServiceErrors[] = {nullptr,        "operation-not-possible", "service-not-supported",
                                          "other-reason", "pdu-too-long",           "deciphering-error",
                                          "invocation-counter-error"};

} // namespace

const char *ResultName(int32_t code, bool action) {
    const Name *name = Find(action, [code](const Name &n) { return n.Code == code; });
    return name ? name->Standard : "unknown";
}

// The comparison is exact, including case. Success is 0, so a caller must test for a negative
// value, not for zero, to detect an unknown name.
int32_t ResultCode(std::string_view xmlName, bool action) {
    const Name *name = Find(action, [&xmlName](const Name &n) { return xmlName == n.Xml; });
    return name ? name->Code : -1;
}

const char *AssociationResultName(uint8_t result) {
    return Lookup(kAssociationResults, result);
}
// Code 0 gives the text "null" here, which is a real entry and not a missing one.
const char *UserDiagnosticName(uint8_t diagnostic) {
    return Lookup(kUserDiagnostics, diagnostic);
}
const char *ProviderDiagnosticName(uint8_t diagnostic) {
    return Lookup(kProviderDiagnostics, diagnostic);
}
// Unlike the diagnostics, code 0 gives "unknown" here.
const char *ExceptionStateErrorName(uint8_t code) {
    return Lookup(kStateErrors, code);
}
const char *ExceptionServiceErrorName(uint8_t code) {
    return Lookup(kServiceErrors, code);
}

} // namespace parley
