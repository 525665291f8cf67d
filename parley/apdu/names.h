// SPDX-License-Identifier: MIT
// The names of result codes as the standard spells them, for messages and for the host.
#pragma once

#include <cstdint>
#include <string_view>

namespace parley {

// data-access-result (Get, Set) or action-result (Action): "object-undefined", ...; "unknown".
const char *ResultName(int32_t code, bool action);
// The converter's XML name of a result ("ObjectUndefined") back to its code; -1 when unknown.
int32_t ResultCode(std::string_view xmlName, bool action);

const char *AssociationResultName(uint8_t result);
const char *UserDiagnosticName(uint8_t diagnostic);
const char *ProviderDiagnosticName(uint8_t diagnostic);
const char *ExceptionStateErrorName(uint8_t code);
const char *ExceptionServiceErrorName(uint8_t code);

} // namespace parley
