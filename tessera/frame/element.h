// SPDX-License-Identifier: MIT
// The element model: the descriptor of an element class, and the eight element families, one
// header each under families/. Element classes include this header.
#pragma once

#include "tessera/frame/element_base.h"
#include "tessera/frame/families/bit_string.h"
#include "tessera/frame/families/choice.h"
#include "tessera/frame/families/enumeration.h"
#include "tessera/frame/families/integer.h"
#include "tessera/frame/families/null.h"
#include "tessera/frame/families/octet_string.h"
#include "tessera/frame/families/sequence.h"
#include "tessera/frame/families/sequence_of.h"
