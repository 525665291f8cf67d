// SPDX-License-Identifier: MIT
// The compact array (Data tag 19) and the type descriptions that describe its elements.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// A choice of a Data type tag: array and structure descriptions, or an empty element named after a
// simple type. Its keyword comes from the holder (ContentDescription, TypeDescription or
// _TypeDescription) and is never xmlIgnore.
extern const TChoiceClass T_TypeDescription;
// Array: the number of elements (two bytes) and the element type.
extern const TSequenceClass T_ArrayTypeDescription;
// Structure: the count and the item descriptions, each under _TypeDescription.
extern const TSequenceOfClass T_StructureTypeDescription;
// CompactArray: the content description and the contents as an opaque octet string.
extern const TSequenceClass T_CompactArray;

} // namespace tessera
