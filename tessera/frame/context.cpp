// SPDX-License-Identifier: MIT
// The nesting bound shared by every element that builds children.
#include "tessera/frame/context.h"

#include "tessera/frame/exception.h"

namespace tessera {

void TDepthGuard::Fail() {
    Throw("Nesting deeper than ", kMaxDepth, " levels");
}

} // namespace tessera
