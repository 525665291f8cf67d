// The association and release APDUs, initiate, service errors and the short-name services: values that convert both ways, non-canonical forms that are read, and failures with their
// texts and positions.
#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {

CaseGroup AssociationCases() {
    return {};
}

} // namespace tex
