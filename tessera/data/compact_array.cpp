// SPDX-License-Identifier: MIT
#include "tessera/data/compact_array.h"

#include "tessera/data/data.h"

namespace tessera {

// A simple type is described by an empty element named after it: a null element under that name.
constexpr TChoiceClass T_TypeDescription{"T_TypeDescription",
                                         FromHolder,
                                         {
                                             {0, xmlNullData, &T_NullData},
                                             {1, xmlArray, &T_ArrayTypeDescription},
                                             {2, xmlStructure, &T_StructureTypeDescription},
                                             {3, xmlBoolean, &T_NullData},
                                             {4, xmlBitString, &T_NullData},
                                             {5, xmlDoubleLong, &T_NullData},
                                             {6, xmlDoubleLongUnsigned, &T_NullData},
                                             {7, xmlFloatingPoint, &T_NullData},
                                             {9, xmlOctetString, &T_NullData},
                                             {10, xmlVisibleString, &T_NullData},
                                             {12, xmlUTF8String, &T_NullData},
                                             {13, xmlBcd, &T_NullData},
                                             {15, xmlInteger, &T_NullData},
                                             {16, xmlLong, &T_NullData},
                                             {17, xmlUnsigned, &T_NullData},
                                             {18, xmlLongUnsigned, &T_NullData},
                                             {20, xmlLong64, &T_NullData},
                                             {21, xmlLong64Unsigned, &T_NullData},
                                             {22, xmlEnum, &T_NullData},
                                             {23, xmlFloat32, &T_NullData},
                                             {24, xmlFloat64, &T_NullData},
                                             {25, xmlDateTime, &T_NullData},
                                             {26, xmlDate, &T_NullData},
                                             {27, xmlTime, &T_NullData},
                                             {255, xmlDontCare, &T_NullData},
                                         }};
// The table repeats the tags of T_Data except 19, which makes 25 rows against 26. Without the
// check, a row copied over from T_Data would let a compact array be declared as the element type
// of another. ByTag gives a null pointer for a tag that has no row.
static_assert(T_TypeDescription.ByTag(19) == nullptr, "a compact array cannot be described");

// The bytes 01 00 03 12 describe an array of three LongUnsigned: tag 1, the count 3 in two bytes,
// then tag 18. The element type is again a T_TypeDescription, so descriptions can nest. The two
// constants refer to each other, which works because the header declares both before either is
// defined.
constexpr TSequenceClass T_ArrayTypeDescription{
    "T_ArrayTypeDescription",
    xmlArray,
    {{&T_Unsigned16, xmlNumberOfElements}, {&T_TypeDescription, xmlTypeDescription}}};

// The bytes 02 02 12 11 describe a structure of a LongUnsigned and an Unsigned: tag 2, two items,
// then their tags. Own keeps an element around each item, where the lists of Data values use Bare.
// The item keyword is the same from XML and from the PDU, since a type description needs a real
// name.
constexpr TSequenceOfClass T_StructureTypeDescription{"T_StructureTypeDescription", xmlStructure,
                                                      &T_TypeDescription,           xml_TypeDescription,
                                                      xml_TypeDescription,          TItemNames::Own};

// The type is given once and the values follow without tags: 13 12 04 00 64 00 65 holds the
// LongUnsigned values 100 and 101. The 04 counts bytes, not elements. The contents are not split
// by the description, so nothing here checks that their length fits the type.
constexpr TSequenceClass T_CompactArray{
    "T_CompactArray",
    xmlCompactArray,
    {{&T_TypeDescription, xmlContentDescription}, {&T_OctetString, xmlArrayContent}}};

} // namespace tessera
