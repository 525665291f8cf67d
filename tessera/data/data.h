// SPDX-License-Identifier: MIT
// T_Data, the Data value choice, and its simple types: the element classes of every value that an
// APDU carries. Each class is a constant descriptor of its family (see tessera/frame/element.h).
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// Integer elements (width in bytes; FromHolder: the holder names the element).
extern const TIntegerClass T_Unsigned8;  // 1, from the holder
extern const TIntegerClass T_Integer8;   // 1, from the holder
extern const TIntegerClass T_Boolean;    // 1, from the holder
extern const TIntegerClass T_Bcd;        // 1, Bcd
extern const TIntegerClass T_Enum;       // 1, Enum
extern const TIntegerClass T_Unsigned16; // 2, from the holder
extern const TIntegerClass T_Integer16;  // 2, Long
extern const TIntegerClass T_Unsigned32; // 4, from the holder
extern const TIntegerClass T_Integer32;  // 4, DoubleLong
extern const TIntegerClass T_Unsigned64; // 8, Long64Unsigned
extern const TIntegerClass T_Integer64;  // 8, Long64
extern const TIntegerClass T_Float32;    // 4, Float32 (the IEEE 754 bit pattern)
extern const TIntegerClass T_Float64;    // 8, Float64

// Octet-string elements (fixed size or variable length).
extern const TOctetStringClass T_OctetString;   // variable, from the holder
extern const TOctetStringClass T_VisibleString; // variable, VisibleString
extern const TOctetStringClass T_UTF8String;    // variable, UTF8String
extern const TOctetStringClass T_FloatingPoint; // 4, FloatingPoint
extern const TOctetStringClass T_Date;          // 5, Date
extern const TOctetStringClass T_Time;          // 4, Time
extern const TOctetStringClass T_DateTime;      // 12, DateTime

// Null elements.
extern const TNullClass T_NullData; // from the holder
extern const TNullClass T_DontCare; // DontCare

extern const TBitStringClass T_BitString; // BitString

// Arrays and structures of Data values: items built under xmlIgnore from XML, xml_Data from the
// PDU, written as their alternative alone.
extern const TSequenceOfClass T_Array;     // Array
extern const TSequenceOfClass T_Structure; // Structure

// The Data value: the tag byte and one of the 26 alternatives; the keyword comes from the holder.
extern const TChoiceClass T_Data;

} // namespace tessera
