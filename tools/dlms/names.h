// The names explain gives to codes the converter writes as bare numbers (or not at all): association
// results, ACSE diagnostics, confirmed services, exception-response errors and conformance bits.
#pragma once

#include <array>
#include <map>
#include <string>

namespace dlmstool {

using Names = std::map<unsigned, const char *>;

extern const Names kAssociationResults;
extern const Names kServiceUserDiagnostics;
extern const Names kServiceProviderDiagnostics;
extern const Names kConfirmedServices;
extern const Names kExceptionStateErrors;
extern const Names kExceptionServiceErrors;
extern const std::array<const char *, 24> kConformanceBits;

// The name of a value, or `unknown`.
std::string NameOr(const Names &names, unsigned value, const char *unknown = "unknown");

} // namespace dlmstool
