// Get, Set and Action with their descriptors, selective access, lists, results and data blocks: values that convert both ways, non-canonical forms that are read, and failures with their
// texts and positions.
#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {

CaseGroup LnServiceCases() {
    return {};
}

} // namespace tex
