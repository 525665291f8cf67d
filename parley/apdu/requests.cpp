// SPDX-License-Identifier: MIT
#include "parley/apdu/requests.h"

#include "parley/failure.h"
#include "tessera.h"

namespace parley {
namespace {

// Builds the bodies of Get, Set and Action requests. Each builder starts with Head, adds the
// object's descriptor where the form has one, and then the optional part behind a flag byte.
// Values and parameters are appended as they are, so they must be encoded already; DataFromXml
// does that for XML. An empty result of SelectionBytes stands for no selection, and
// AppendSelection turns it into the flag 00.
constexpr uint8_t kStructure = 0x02, kArray = 0x01, kOctetString = 0x09, kLongUnsigned = 0x12,
                  kDoubleLongUnsigned = 0x06, kInteger = 0x0F;

// The logical name 0.0.1.0.0.255 of the clock, the default restricting object of a range.
constexpr uint8_t kClock[6] = {0, 0, 1, 0, 0, 255};

void AppendOctets(Bytes &out, const uint8_t *data, size_t size) {
    out.push_back(kOctetString);
    AppendLength(out, size);
    Append(out, data, size);
}

// The reserve only saves reallocations while the builders append; the size stays 3.
Bytes Head(uint8_t tag, uint8_t kind, uint8_t invoke) {
    Bytes apdu{tag, kind, invoke};
    apdu.reserve(32);
    return apdu;
}

} // namespace

Bytes DataFromXml(const char *xml, const char *what) {
    if (!xml) BadArgument(std::string("the ") + what + " is missing");
    TOutputBuffer pdu = nullptr;
    TConversionResult result{};
    XmlToPdu(xml, &pdu, &result);
    if (result.Code != 0)
        BadArgument(std::string("the ") + what + " does not convert: " + result.Message + " (at position " +
                    std::to_string(result.Position) + ")");
    const uint8_t *data = TesseraBufferData(pdu);
    const int32_t size = TesseraBufferSize(pdu);
    Bytes value;
    // The converter puts FF before a single Data value, and it is dropped here: FF 12 00 08
    // becomes 12 00 08. Other output leaves value empty, which is refused below.
    if (size >= 2 && data[0] == 0xFF) value.assign(data + 1, data + size);
    // The release must follow the copy, as data points into this buffer, and precede the check,
    // which may leave the function.
    TesseraReleaseBuffer(&pdu);
    if (value.empty()) BadArgument(std::string("the ") + what + " must be a <Data> element");
    return value;
}

Bytes SelectionBytes(const ParleySelection &selection) {
    Bytes out;
    switch (selection.Kind) {
    case 0:
        return out;
    case PARLEY_SELECT_RANGE: {
        // Selector 1 with a structure of four: the restricting object, from, to and the selected
        // columns. The second structure is the restricting object: class id, logical name,
        // attribute and data index 0.
        Put(out, {0x01, kStructure, 4, kStructure, 4, kLongUnsigned});
        // Class id 0 means the clock: class 8 and attribute 2, and the selection's own name and
        // attribute are then not used.
        const bool clock = selection.RestrictingClassId == 0;
        Append16(out, clock ? 8 : selection.RestrictingClassId);
        AppendOctets(out, clock ? kClock : selection.RestrictingName, 6);
        Put(out, {kInteger, static_cast<uint8_t>(clock ? 2 : selection.RestrictingAttribute), kLongUnsigned, 0, 0});
        AppendOctets(out, selection.From, sizeof selection.From);
        AppendOctets(out, selection.To, sizeof selection.To);
        // An empty column list asks for all columns.
        Put(out, {kArray, 0});
        return out;
    }
    case PARLEY_SELECT_ENTRY:
        // Selector 2 with a structure of four: two 32-bit entry numbers, then two 16-bit column
        // numbers.
        Put(out, {0x02, kStructure, 4, kDoubleLongUnsigned});
        Append32(out, selection.FromEntry);
        out.push_back(kDoubleLongUnsigned);
        Append32(out, selection.ToEntry);
        out.push_back(kLongUnsigned);
        Append16(out, selection.FromValue);
        out.push_back(kLongUnsigned);
        Append16(out, selection.ToValue);
        return out;
    case PARLEY_SELECT_XML:
        // Checked before the cast to one byte, which would turn 256 into 0.
        if (selection.Selector < 1 || selection.Selector > 255)
            BadArgument("the access selector must be 1 to 255, not " + std::to_string(selection.Selector));
        out.push_back(static_cast<uint8_t>(selection.Selector));
        Append(out, DataFromXml(selection.ParametersXml, "access selection's parameters"));
        return out;
    default:
        BadArgument("unknown kind of selective access " + std::to_string(selection.Kind));
    }
}

// Always nine bytes: two of class id, six of logical name, one of id.
void AppendDescriptor(Bytes &out, const ParleyItem &item) {
    Append16(out, item.ClassId);
    Append(out, item.LogicalName, 6);
    out.push_back(item.Id);
}

static void AppendSelection(Bytes &out, const Bytes &selection) {
    if (selection.empty()) {
        out.push_back(0x00);
    } else {
        out.push_back(0x01);
        Append(out, selection);
    }
}

Bytes GetNormal(uint8_t invoke, const ParleyItem &item, const Bytes &selection) {
    Bytes apdu = Head(kGetRequest, 1, invoke);
    AppendDescriptor(apdu, item);
    AppendSelection(apdu, selection);
    return apdu;
}

// The count comes from selections, so items must hold at least that many entries, in the same
// order; an item without selection still needs an empty entry.
Bytes GetWithList(uint8_t invoke, const ParleyItem *items, const std::vector<Bytes> &selections) {
    Bytes apdu = Head(kGetRequest, 3, invoke);
    AppendLength(apdu, selections.size());
    for (size_t i = 0; i < selections.size(); ++i) {
        AppendDescriptor(apdu, items[i]);
        AppendSelection(apdu, selections[i]);
    }
    return apdu;
}

// Carries no descriptor, just the number: block 5 ends in 00 00 00 05.
Bytes GetNextBlock(uint8_t invoke, uint32_t block) {
    Bytes apdu = Head(kGetRequest, 2, invoke);
    Append32(apdu, block);
    return apdu;
}

Bytes SetNormal(uint8_t invoke, const ParleyItem &item, const Bytes &value) {
    Bytes apdu = Head(kSetRequest, 1, invoke);
    AppendDescriptor(apdu, item);
    // No selective access: a Set built here writes the whole attribute.
    apdu.push_back(0x00);
    Append(apdu, value);
    return apdu;
}

Bytes ActionNormal(uint8_t invoke, const ParleyItem &item, const Bytes *parameters) {
    Bytes apdu = Head(kActionRequest, 1, invoke);
    AppendDescriptor(apdu, item);
    // Null means no parameters. A pointer sets the flag 01, so it must lead to an encoded value,
    // not to empty Bytes.
    if (parameters) {
        apdu.push_back(0x01);
        Append(apdu, *parameters);
    } else {
        apdu.push_back(0x00);
    }
    return apdu;
}

// Writes only the block, after whatever out already holds. A last block 2 of 200 bytes starts 01
// 00 00 00 02 81 C8.
void AppendBlock(Bytes &out, bool last, uint32_t number, const uint8_t *raw, size_t size) {
    out.push_back(last ? 1 : 0);
    Append32(out, number);
    AppendLength(out, size);
    Append(out, raw, size);
}

} // namespace parley
