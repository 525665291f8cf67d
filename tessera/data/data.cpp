// SPDX-License-Identifier: MIT
#include "tessera/data/data.h"

#include "tessera/data/compact_array.h"

namespace tessera {

// Defines the simple types, the two lists and the choice that joins them into one Data value. A
// value is a tag byte followed by what the tag's class reads; arrays and structures hold further
// Data values, so the types are recursive. Classes marked FromHolder are reused under many names,
// while the others have one fixed element name. The header declares the constants extern, which
// gives these constexpr definitions external linkage and lets the lists point to T_Data before it
// is defined.
constexpr TIntegerClass T_Unsigned8{"T_Unsigned8", FromHolder, 1};
// Differs from T_Unsigned8 only in its own name: the descriptor gives a width and no sign. Use the
// class that matches the type all the same, as the name is what tells them apart.
constexpr TIntegerClass T_Integer8{"T_Integer8", FromHolder, 1};
// One whole byte, as A-XDR encodes a boolean, and handled as an integer, so there is no table of
// true and false here.
constexpr TIntegerClass T_Boolean{"T_Boolean", FromHolder, 1};
constexpr TIntegerClass T_Bcd{"T_Bcd", xmlBcd, 1};
constexpr TIntegerClass T_Enum{"T_Enum", xmlEnum, 1};
constexpr TIntegerClass T_Unsigned16{"T_Unsigned16", FromHolder, 2};
constexpr TIntegerClass T_Integer16{"T_Integer16", xmlLong, 2};
constexpr TIntegerClass T_Unsigned32{"T_Unsigned32", FromHolder, 4};
constexpr TIntegerClass T_Integer32{"T_Integer32", xmlDoubleLong, 4};
constexpr TIntegerClass T_Unsigned64{"T_Unsigned64", xmlLong64Unsigned, 8};
constexpr TIntegerClass T_Integer64{"T_Integer64", xmlLong64, 8};
// Handled as an integer of four bytes, so no floating-point arithmetic can alter the value: 1.0 is
// 3F 80 00 00.
constexpr TIntegerClass T_Float32{"T_Float32", xmlFloat32, 4};
constexpr TIntegerClass T_Float64{"T_Float64", xmlFloat64, 8};

// No size is given, so a length precedes the bytes: 09 02 AA BB is a Data value of two octets. It
// also carries the ciphered APDUs and raw blocks.
constexpr TOctetStringClass T_OctetString{"T_OctetString", FromHolder};
constexpr TOctetStringClass T_VisibleString{"T_VisibleString", xmlVisibleString};
constexpr TOctetStringClass T_UTF8String{"T_UTF8String", xmlUTF8String};
// Four octets of fixed size, so no length is written. It is the type of tag 7 and distinct from
// T_Float32, tag 23, which has the same width but is an integer element.
constexpr TOctetStringClass T_FloatingPoint{"T_FloatingPoint", xmlFloatingPoint, 4};
constexpr TOctetStringClass T_Date{"T_Date", xmlDate, 5};
constexpr TOctetStringClass T_Time{"T_Time", xmlTime, 4};
// Twelve bytes: 5 of date, 4 of time, 2 of deviation and 1 of clock status. The size is fixed and
// has no length byte; a date and time sent as an OctetString has tag 9 and a length.
constexpr TOctetStringClass T_DateTime{"T_DateTime", xmlDateTime, 12};

// Takes no bytes of its own, so the tag of the surrounding choice says everything. The holder
// names it, which lets it stand for NullData, for Success in a write response and for the simple
// types of a type description.
constexpr TNullClass T_NullData{"T_NullData", FromHolder};
constexpr TNullClass T_DontCare{"T_DontCare", xmlDontCare};

// The length before the content counts bits, not bytes: 10 bits are sent as length 0A and two
// bytes, the last one padded.
constexpr TBitStringClass T_BitString{"T_BitString", xmlBitString};

// The bytes 01 02 11 05 11 06 are an array of the Unsigned values 5 and 6. Each item repeats its
// tag, which is the cost that a compact array avoids.
constexpr TSequenceOfClass T_Array{"T_Array", xmlArray, &T_Data, xmlIgnore, xml_Data, TItemNames::Bare};
// Same layout as T_Array under tag 2, and its items may differ in type: 02 02 11 05 03 01 is an
// Unsigned 5 and a Boolean.
constexpr TSequenceOfClass T_Structure{"T_Structure", xmlStructure, &T_Data,
                                       xmlIgnore,     xml_Data,     TItemNames::Bare};

// Tag, XML name and class of every alternative, in the order XML names are tested.
constexpr TChoiceClass T_Data{"T_Data",
                              FromHolder,
                              {
                                  {0, xmlNullData, &T_NullData},
                                  {1, xmlArray, &T_Array},
                                  {2, xmlStructure, &T_Structure},
                                  {3, xmlBoolean, &T_Boolean},
                                  {4, xmlBitString, &T_BitString},
                                  {5, xmlDoubleLong, &T_Integer32},
                                  {6, xmlDoubleLongUnsigned, &T_Unsigned32},
                                  {7, xmlFloatingPoint, &T_FloatingPoint},
                                  {9, xmlOctetString, &T_OctetString},
                                  {10, xmlVisibleString, &T_VisibleString},
                                  {12, xmlUTF8String, &T_UTF8String},
                                  {13, xmlBcd, &T_Bcd},
                                  {15, xmlInteger, &T_Integer8},
                                  {16, xmlLong, &T_Integer16},
                                  {17, xmlUnsigned, &T_Unsigned8},
                                  {18, xmlLongUnsigned, &T_Unsigned16},
                                  {19, xmlCompactArray, &T_CompactArray},
                                  {20, xmlLong64, &T_Integer64},
                                  {21, xmlLong64Unsigned, &T_Unsigned64},
                                  {22, xmlEnum, &T_Enum},
                                  {23, xmlFloat32, &T_Float32},
                                  {24, xmlFloat64, &T_Float64},
                                  {25, xmlDateTime, &T_DateTime},
                                  {26, xmlDate, &T_Date},
                                  {27, xmlTime, &T_Time},
                                  {255, xmlDontCare, &T_DontCare},
                              }};
// Stops the build when a row is added or lost by accident. On a deliberate change, adjust the
// count and look at T_TypeDescription too, which lists the same tags except 19.
static_assert(T_Data.Alternatives.Count == 26);

} // namespace tessera
