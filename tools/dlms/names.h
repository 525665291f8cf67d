// SPDX-License-Identifier: MIT
// The names explain gives to codes the converter writes as bare numbers (or not at all): association
// results, ACSE diagnostics, confirmed services, and exception-response errors (the conformance bits are named by
// the converter's own table, tessera/association/conformance_bits.h).
#pragma once

#include <array>
#include <cstdint>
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
extern const Names kInterfaceClasses; // COSEM interface classes by class id

// OBIS codes written A-B:C.D.E*F, and the names of well-known objects ("clock", "load profile 1", ...;
// empty for others).
using Obis = std::array<uint8_t, 6>;
std::string FormatObis(const Obis &code);
std::string ObisName(const Obis &code);

// The name of a value, or `unknown`.
std::string NameOr(const Names &names, unsigned value, const char *unknown = "unknown");

} // namespace dlmstool
