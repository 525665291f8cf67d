// SPDX-License-Identifier: MIT
// The vocabulary the example tables are written in: the APDU tags of the top-level choice, the ciphered
// APDUs carried as opaque octet strings, and the Data alternatives with their wire shapes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tex {

struct NamedTag {
    uint8_t tag;
    std::string_view name;
};

// The ciphered APDUs (glo- and ded-): tag, length, opaque bytes; XML <name Value="..." />.
inline constexpr std::array<NamedTag, 31> kCipheredApdus = {{
    {0x21, "glo_InitiateRequest"},
    {0x25, "glo_ReadRequest"},
    {0x26, "glo_WriteRequest"},
    {0x28, "glo_InitiateResponse"},
    {0x2C, "glo_ReadResponse"},
    {0x2D, "glo_WriteResponse"},
    {0x2E, "glo_ConfirmedServiceError"},
    {0x36, "glo_UnconfirmedWriteRequest"},
    {0x38, "glo_InformationReportRequest"},
    {0x41, "ded_InitiateRequest"},
    {0x45, "ded_ReadRequest"},
    {0x46, "ded_WriteRequest"},
    {0x48, "ded_InitiateResponse"},
    {0x4C, "ded_ReadResponse"},
    {0x4D, "ded_WriteResponse"},
    {0x4E, "ded_ConfirmedServiceError"},
    {0x56, "ded_UnconfirmedWriteRequest"},
    {0x58, "ded_InformationReportRequest"},
    {0xC8, "glo_GetRequest"},
    {0xC9, "glo_SetRequest"},
    {0xCB, "glo_ActionRequest"},
    {0xCC, "glo_GetResponse"},
    {0xCD, "glo_SetResponse"},
    {0xCF, "glo_ActionResponse"},
    {0xD0, "ded_GetRequest"},
    {0xD1, "ded_SetRequest"},
    {0xD2, "ded_EventNotificationRequest"},
    {0xD3, "ded_ActionRequest"},
    {0xD4, "ded_GetResponse"},
    {0xD5, "ded_SetResponse"},
    {0xD7, "ded_ActionResponse"},
}};

// The structured APDUs of the top-level choice, the single Data value (0xFF) included.
inline constexpr std::array<NamedTag, 30> kStructuredApdus = {{
    {0x01, "InitiateRequest"},
    {0x05, "ReadRequest"},
    {0x06, "WriteRequest"},
    {0x08, "InitiateResponse"},
    {0x0C, "ReadResponse"},
    {0x0D, "WriteResponse"},
    {0x0E, "ConfirmedServiceError"},
    {0x0F, "DataNotification"},
    {0x16, "UnconfirmedWriteRequest"},
    {0x18, "InformationReportRequest"},
    {0x60, "AssociationRequest"},
    {0x61, "AssociationResponse"},
    {0x62, "ReleaseRequest"},
    {0x63, "ReleaseResponse"},
    {0xC0, "GetRequest"},
    {0xC1, "SetRequest"},
    {0xC2, "EventNotificationRequest"},
    {0xC3, "ActionRequest"},
    {0xC4, "GetResponse"},
    {0xC5, "SetResponse"},
    {0xC7, "ActionResponse"},
    {0xD8, "ExceptionResponse"},
    {0xD9, "AccessRequest"},
    {0xDA, "AccessResponse"},
    {0xDB, "GeneralGloCiphering"},
    {0xDC, "GeneralDedCiphering"},
    {0xDD, "GeneralCiphering"},
    {0xDF, "GeneralSigning"},
    {0xE0, "GeneralBlockTransfer"},
    {0xFF, "Data"},
}};

enum class Shape {
    None,        // nothing after the tag
    Integer,     // fixed number of bytes, an integer element
    FixedOctets, // fixed number of bytes, an octet-string element
    Octets,      // length, then the bytes
    Bits,        // number of bits, then the bits
    Array,       // count, then Data items
    Structure,   // count, then Data items
    Compact,     // type description, then length and contents
};

struct DataType {
    uint8_t tag;
    std::string_view name; // XML element name
    Shape shape;
    int width;                  // bytes, for Integer and FixedOctets
    std::string_view className; // begins the width error text of an integer element
};

// The Data alternatives in the order the XML reader tests them.
inline constexpr std::array<DataType, 26> kDataTypes = {{
    {0, "NullData", Shape::None, 0, ""},
    {1, "Array", Shape::Array, 0, "T_Array"},
    {2, "Structure", Shape::Structure, 0, "T_Structure"},
    {3, "Boolean", Shape::Integer, 1, "T_Boolean"},
    {4, "BitString", Shape::Bits, 0, ""},
    {5, "DoubleLong", Shape::Integer, 4, "T_Integer32"},
    {6, "DoubleLongUnsigned", Shape::Integer, 4, "T_Unsigned32"},
    {7, "FloatingPoint", Shape::FixedOctets, 4, ""},
    {9, "OctetString", Shape::Octets, 0, ""},
    {10, "VisibleString", Shape::Octets, 0, ""},
    {12, "UTF8String", Shape::Octets, 0, ""},
    {13, "Bcd", Shape::Integer, 1, "T_Bcd"},
    {15, "Integer", Shape::Integer, 1, "T_Integer8"},
    {16, "Long", Shape::Integer, 2, "T_Integer16"},
    {17, "Unsigned", Shape::Integer, 1, "T_Unsigned8"},
    {18, "LongUnsigned", Shape::Integer, 2, "T_Unsigned16"},
    {19, "CompactArray", Shape::Compact, 0, ""},
    {20, "Long64", Shape::Integer, 8, "T_Integer64"},
    {21, "Long64Unsigned", Shape::Integer, 8, "T_Unsigned64"},
    {22, "Enum", Shape::Integer, 1, "T_Enum"},
    {23, "Float32", Shape::Integer, 4, "T_Float32"},
    {24, "Float64", Shape::Integer, 8, "T_Float64"},
    {25, "DateTime", Shape::FixedOctets, 12, ""},
    {26, "Date", Shape::FixedOctets, 5, ""},
    {27, "Time", Shape::FixedOctets, 4, ""},
    {255, "DontCare", Shape::None, 0, ""},
}};

// A type a compact array's content description can name as a simple type (no children).
constexpr bool IsSimpleDescribable(const DataType &t) {
    return t.shape != Shape::Array && t.shape != Shape::Structure && t.shape != Shape::Compact;
}

} // namespace tex
