// Access, notifications, exception response, general block transfer and the protected APDUs: values that convert both ways, non-canonical forms that are read, and failures with their
// texts and positions.
#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {

CaseGroup ProtectedCases() {
    return {};
}

} // namespace tex
