// SPDX-License-Identifier: MIT
#include "tessera/association/ber_elements.h"

#include "tessera/frame/exception.h"

namespace tessera {

// Describes the leaf values of the association records as constant class descriptors, and
// implements the one family they need here, the object identifiers. The BER record code reaches
// them through its field tables, writes or reads the tags itself, then calls the class for length
// and contents. One name table drives both directions of the object identifiers. The header's
// extern declarations must come first, since they give these constants external linkage; a
// namespace-scope constexpr would otherwise be local to this file.
constexpr TOctetStringClass T_APTitle{"T_APTitle", FromHolder};
constexpr TOctetStringClass T_AEQualifier{"T_AEQualifier", FromHolder};
constexpr TOctetStringClass T_AuthenticationValue{"T_AuthenticationValue", FromHolder};
// Has its own XML name, so its record fields pass FromHolder; the classes above take the field's
// name, which lets T_APTitle serve called, calling and responding titles.
constexpr TOctetStringClass T_ImplementationData{"T_ImplementationData", xmlImplementationInformation};

constexpr TBitStringClass T_ProtocolVersion{"T_ProtocolVersion", FromHolder, TLeafLength::Ber};
constexpr TBitStringClass T_ACSERequirement{"T_ACSERequirement", FromHolder, TLeafLength::Ber};

constexpr TIntegerClass T_InvocationId{"T_InvocationId", FromHolder, 1, TLeafLength::Ber};
// With one value octet 00, the class yields 01 00, and the response's explicit field around it
// becomes A2 03 02 01 00.
constexpr TIntegerClass T_AssociationResult{"T_AssociationResult", xmlAssociationResult, 1, TLeafLength::Ber};
constexpr TIntegerClass T_ACSEServiceUser{"T_ACSEServiceUser", xmlACSEServiceUser, 1, TLeafLength::Ber};
constexpr TIntegerClass T_ACSEServiceProvider{"T_ACSEServiceProvider", xmlACSEServiceProvider, 1,
                                              TLeafLength::Ber};

namespace {

// The contents octets 60 85 74 05 08 (2.16.756.5.8) and the length before them.
constexpr uint8_t kPrefix[] = {0x07, 0x60, 0x85, 0x74, 0x05, 0x08};
constexpr uint8_t kContextArc = 1;   // application context names, numbered from 1
constexpr uint8_t kMechanismArc = 2; // authentication mechanism names, numbered from 0

struct TObjectName {
    std::string_view Name;
    uint8_t Arc;
    uint8_t Number;
};

// Both directions take the first match, so names and arc-number pairs must stay unique.
constexpr TObjectName kNames[] = {
    {"LN", kContextArc, 1},
    {"SN", kContextArc, 2},
    {"LN_WITH_CIPHERING", kContextArc, 3},
    {"SN_WITH_CIPHERING", kContextArc, 4},
    {"NO_SECURITY", kMechanismArc, 0},
    {"LOW_SECURITY", kMechanismArc, 1},
    {"HIGH_SECURITY", kMechanismArc, 2},
    {"HIGH_SECURITY_MD5", kMechanismArc, 3},
    {"HIGH_SECURITY_SHA1", kMechanismArc, 4},
    {"HIGH_SECURITY_GMAC", kMechanismArc, 5},
    {"HIGH_SECURITY_SHA256", kMechanismArc, 6},
};

// The family of the object identifiers: the prefix and the name's two arcs on the wire, the name in
// XML.
struct TObjectIdentifierElement {
    TESSERA_FAMILY_OPERATIONS(ObjectIdentifier)
};

// The contents octets of the name's object identifier, behind their length.
void AppendObjectIdentifier(TPduOutput &out, const TObjectName &entry) {
    // The prefix's length octet 07 counts its five fixed octets plus the two appended here: LN
    // becomes 07 60 85 74 05 08 01 01.
    out.Append(kPrefix, sizeof kPrefix);
    out.Append(entry.Arc);
    out.Append(entry.Number);
}

void TObjectIdentifierElement::XmlToPdu(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader,
                                       TPduOutput &out) {
    reader.ExpectStartTag(cls.KeywordUnder(holder));
    std::string_view value = reader.GetAttribute(xmlValue);
    for (const TObjectName &n : kNames) {
        if (n.Name == value) {
            reader.Next();
            AppendObjectIdentifier(out, n);
            return;
        }
    }
    Throw("Illegal value ", value);
}

void TObjectIdentifierElement::PduToXml(const TElementClass &, TXmlKeyword keyword, TStringWrapper &reader,
                                        TXmlWriter &writer) {
    // This also checks the length octet, so exactly two contents octets remain to be read.
    for (uint8_t b : kPrefix)
        reader.ExpectByte(b);
    uint8_t arc = reader.GetByte();
    uint8_t number = reader.GetByte();
    // An unknown arc is reported by its own value, an unknown number under a known arc by the
    // number: 03 01 reports 3, 01 07 reports 7.
    if (arc != kContextArc && arc != kMechanismArc) Throw("Object identifier illegal value ", arc);
    for (const TObjectName &n : kNames)
        if (n.Arc == arc && n.Number == number) return writer.WriteAttrTag(keyword, xmlValue, n.Name, true);
    Throw("Object identifier illegal value ", number);
}

} // namespace

constexpr TElementClass T_ApplicationContextName =
    FamilyClass<TObjectIdentifierElement>("T_ApplicationContextName", FromHolder);
constexpr TElementClass T_MechanismName = FamilyClass<TObjectIdentifierElement>("T_MechanismName", FromHolder);

} // namespace tessera
