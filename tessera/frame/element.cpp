// The eight element families: each family's constructors, Encode and WriteXml, written once.
#include "tessera/frame/element.h"

#include <bit>
#include <cstring>

#include "tessera/frame/exception.h"

namespace tessera {
namespace {

// The presence byte in front of an optional field.
constexpr uint8_t kAbsent = 0x00;
constexpr uint8_t kPresent = 0x01;

// Writes the low `width` bytes of value, highest first, by filling the room from its back: 0x0102
// with width 2 gives 01 02. Commit has to follow, because Extend alone does not lengthen the
// string.
void AppendBigEndian(TByteString &out, uint64_t value, int width) {
    uint8_t *p = out.Extend(static_cast<size_t>(width));
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        p[i] = static_cast<uint8_t>(value);
    out.Commit(static_cast<size_t>(width));
}

// Starting capacity of a list whose count was announced: the count itself while it is plausible.
size_t InitialCapacity(int64_t announced, int64_t bound) {
    // The announced count comes from the input, so it must not decide alone how much memory is set
    // aside: 1000000 announced with a bound of 4096 reserves 4096. The callers push on past this
    // capacity when more items really come.
    if (announced <= 0) return 0;
    return static_cast<size_t>(announced < bound ? announced : bound);
}

} // namespace

// ----- integer --------------------------------------------------------------------------------

TBase *TIntegerElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TIntegerClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    uint8_t bytes[8];
    size_t n = HexDecode(reader.GetAttribute(xmlValue), bytes, sizeof bytes);
    // The digits must give exactly Width bytes, leading zeros included: a width of 2 takes 0005
    // and refuses 05.
    if (n != static_cast<size_t>(cls.Width)) Throw(cls.Name, ": Illegal data size");
    // Folds the bytes with the highest first, so 01 02 becomes 0x0102, the order AppendBigEndian
    // writes.
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i)
        value = value << 8 | bytes[i];
    auto *node = NewNode<TIntegerElement>(reader, cls, keyword, value);
    // The attribute has to be read before Next leaves the tag. On return the reader stands on what
    // follows this element, which the field and item loops further down rely on.
    reader.Next();
    return node;
}

// A PDU holds no names, yet the keyword is resolved here because WriteXml later needs it for the
// tag.
TBase *TIntegerElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TIntegerClass &>(c);
    uint64_t value = reader.GetUnsigned(cls.Width);
    return NewNode<TIntegerElement>(reader, cls, cls.KeywordUnder(holder), value);
}

void TIntegerElement::Encode(TByteString &out) const {
    AppendBigEndian(out, Value, Width);
}

// Spreads Value over Width bytes: v counts up from the low byte while i runs down from the last
// place. Leading zeros stay, so 5 with width 2 becomes 00 05, the size that FromXml demands.
void TIntegerElement::WriteXml(TXmlWriter &writer) const {
    uint8_t bytes[8];
    for (int i = Width - 1, v = 0; i >= 0; --i, ++v)
        bytes[i] = static_cast<uint8_t>(Value >> (8 * v));
    writer.WriteHexValueTag(Keyword, TBytes(bytes, Width));
}

// ----- enumeration ----------------------------------------------------------------------------

TBase *TEnumerationElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TEnumerationClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    std::string_view value = reader.GetValue();
    // The name must match exactly. The node keeps the number behind it, which is what Encode
    // writes.
    for (const TEnumName &n : cls.Names) {
        if (n.Name == value) {
            auto *node = NewNode<TEnumerationElement>(reader, cls, keyword, n.Value);
            reader.Next();
            return node;
        }
    }
    Throw(cls.Name, ": illegal element ", value);
}

// The byte is not compared with the class's names here. A number without a name is still read, and
// fails when WriteXml looks for its name.
TBase *TEnumerationElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TEnumerationClass &>(c);
    uint8_t value = reader.GetByte();
    return NewNode<TEnumerationElement>(reader, cls, cls.KeywordUnder(holder), value);
}

void TEnumerationElement::Encode(TByteString &out) const {
    out.Append(Value);
}

void TEnumerationElement::WriteXml(TXmlWriter &writer) const {
    // Looks the name up by number; if two names shared one, the first would be written. Leaving
    // the loop means that the value has no name and so no XML form.
    for (const TEnumName &n : Class.Names) {
        if (n.Value == Value) {
            writer.WriteAttrTag(Keyword, xmlValue, n.Name, true);
            return;
        }
    }
    Throw(Class.Name, ": case range");
}

// ----- octet string ---------------------------------------------------------------------------

TBase *TOctetStringElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TOctetStringClass &>(c);
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    // The decoded bytes go into the conversion's arena, because the node refers to them until
    // Encode, long after the reader has moved on.
    TBytes bytes = HexStrToByteStr(reader.GetAttribute(xmlValue), reader.Context().Arena);
    // A class of fixed size has no length in its encoding, so a wrong size must be refused here;
    // in the PDU it would shift whatever follows.
    if (cls.FixedSize != TOctetStringClass::kVariable && bytes.size() != static_cast<size_t>(cls.FixedSize))
        Throw("TOctetString: Illegal data size, expected ", cls.FixedSize, ", found ", bytes.size());
    auto *node = NewNode<TOctetStringElement>(reader, cls, keyword, bytes);
    reader.Next();
    return node;
}

TBase *TOctetStringElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TOctetStringClass &>(c);
    // With a variable size the PDU carries a length in front of the bytes; with a fixed one the
    // class supplies the count and no length is read.
    int32_t n = cls.FixedSize == TOctetStringClass::kVariable ? DecodeVarLength(reader) : cls.FixedSize;
    TBytes bytes = reader.GetBytes(n);
    return NewNode<TOctetStringElement>(reader, cls, cls.KeywordUnder(holder), bytes);
}

// Mirrors FromPdu: the length goes out for a variable size alone, since the reader of a fixed one
// takes its count from the class.
void TOctetStringElement::Encode(TByteString &out) const {
    if (Class.FixedSize == TOctetStringClass::kVariable)
        EncodeVarLength(out, static_cast<int64_t>(Bytes.size()));
    out.Append(Bytes.data(), Bytes.size());
}

void TOctetStringElement::WriteXml(TXmlWriter &writer) const {
    writer.WriteHexValueTag(Keyword, Bytes);
}

// ----- null -----------------------------------------------------------------------------------

TBase *TNullElement::FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader) {
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    auto *node = NewNode<TNullElement>(reader, keyword);
    reader.Next();
    return node;
}

// Takes nothing from the PDU. That a null is there at all is told by what stands before it, such
// as the tag of a choice or the presence byte of an optional field.
TBase *TNullElement::FromPdu(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader) {
    return NewNode<TNullElement>(reader, cls.KeywordUnder(holder));
}

// Writes no bytes, in step with FromPdu, which reads none.
void TNullElement::Encode(TByteString &) const {}

void TNullElement::WriteXml(TXmlWriter &writer) const {
    writer.WriteEmptyTag(Keyword);
}

// ----- bit string -----------------------------------------------------------------------------

TBase *TBitStringElement::FromXml(const TElementClass &cls, TXmlKeyword holder, TXmlReader &reader) {
    auto *node = NewNode<TBitStringElement>(reader, cls.KeywordUnder(holder), reader.GetAttribute(xmlValue));
    reader.Next();
    return node;
}

TBase *TBitStringElement::FromPdu(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader) {
    // The length counts bits, not bytes.
    int32_t n = DecodeVarLength(reader);
    // Rounds up to whole bytes, so 9 bits take 2. The count is widened first, as adding 7 to one
    // near INT32_MAX would overflow 32 bits.
    TBytes bytes = reader.GetBytes((static_cast<int64_t>(n) + 7) / 8);
    // One character is asked for even when there are no bits, so that `bits` points at real
    // storage.
    char *bits = reader.Context().Arena.AllocateArray<char>(n == 0 ? 1 : static_cast<size_t>(n));
    // The first bit is the highest of the first byte: A0 with 3 bits gives 101. The padding bits
    // behind the last counted one are dropped.
    for (int32_t i = 0; i < n; ++i)
        bits[i] = (bytes[static_cast<size_t>(i / 8)] & (0x80 >> (i % 8))) ? '1' : '0';
    return NewNode<TBitStringElement>(reader, cls.KeywordUnder(holder),
                                      std::string_view(bits, static_cast<size_t>(n)));
}

// Writes the number of bits, then the bits packed from the high end of each byte: 101 gives a
// count of 3 and the byte A0.
void TBitStringElement::Encode(TByteString &out) const {
    EncodeVarLength(out, static_cast<int64_t>(Bits.size()));
    size_t n = (Bits.size() + 7) / 8;
    uint8_t *p = out.Extend(n);
    // The loop sets ones and skips zeros, so the bytes must start cleared; this also makes the
    // padding bits zero.
    std::memset(p, 0, n);
    for (size_t i = 0; i < Bits.size(); ++i) {
        char c = Bits[i];
        // FromXml keeps the attribute text as it came, so a character other than 0 and 1 is found
        // here. The throw comes before Commit, which leaves the packed bytes out of the string.
        if (c == '1')
            p[i / 8] = static_cast<uint8_t>(p[i / 8] | 0x80 >> (i % 8));
        else if (c != '0')
            Throw("BERBitString: illegal character");
    }
    out.Commit(n);
}

void TBitStringElement::WriteXml(TXmlWriter &writer) const {
    writer.WriteAttrTag(Keyword, xmlValue, Bits, true);
}

// ----- sequence-of ----------------------------------------------------------------------------

namespace {

// The item class as a plain choice whose items are written bare, or null.
const TChoiceClass *BareChoiceItems(const TSequenceOfClass &cls) {
    // The function pointer identifies the item class as a choice, which is what makes the cast
    // below valid. A length-prefixed choice is excluded, because the short path stores and writes
    // just a tag and a child, with no place for the length.
    if (cls.Written != TItemNames::Bare || cls.Item->FromXmlFn != &TChoiceElement::FromXml) return nullptr;
    const auto *choice = static_cast<const TChoiceClass *>(cls.Item);
    return choice->Form == TChoiceForm::Plain ? choice : nullptr;
}

} // namespace

TBase *TSequenceOfElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TSequenceOfClass &>(c);
    // Holds one nesting level until the method returns or throws, so deeply nested input ends in
    // an error before the recursion exhausts the stack.
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    // The quantity is an attribute of the start tag, so it is read before Next.
    int32_t announced = reader.GetQty();
    auto *node = NewNode<TSequenceOfElement>(reader, cls, keyword);
    TArena &arena = reader.Context().Arena;
    size_t capacity = InitialCapacity(announced, 4096);
    node->Items.Reserve(arena, capacity);
    reader.Next();
    // The short path reads no tags around an item, so it also needs the item keyword to be
    // xmlIgnore. Otherwise the items go through their class's own FromXml.
    const TChoiceClass *choice = cls.ItemKeywordXml == xmlIgnore ? BareChoiceItems(cls) : nullptr;
    if (choice != nullptr) {
        // Each item is the choice under xmlIgnore: no tags of its own, one level deeper.
        node->ChoiceItems = true;
        node->Tags.Reserve(arena, capacity);
        while (reader.Kind() == tkStartTag) {
            // Stands in for the level that TChoiceElement::FromXml would take, so the nesting
            // limit falls at the same depth on both paths.
            TDepthGuard itemLevel(reader.Context());
            TChoiceElement::TChosen item = TChoiceElement::ChooseFromXml(*choice, reader);
            // Tags and Items grow in step: Encode pairs them by position.
            node->Tags.Push(arena, item.Tag);
            node->Items.Push(arena, item.Child);
        }
    } else {
        while (reader.Kind() == tkStartTag)
            node->Items.Push(arena, cls.Item->FromXml(cls.ItemKeywordXml, reader));
    }
    // Tested before the count, so that input which stops being readable as tags is reported as
    // such and not as a wrong quantity.
    if (reader.Kind() == tkNone) Throw(cls.Name, ": UnexpectedKeyword");
    // The quantity must agree with the items found: 3 announced and 2 present fails with
    // ExpectedQty=3, ActualQty=2.
    if (static_cast<int64_t>(node->Items.size()) != announced)
        Throw(cls.Name, ": ExpectedQty=", announced, ", ActualQty=", node->Items.size());
    reader.ExpectStopTag(keyword);
    return node;
}

TBase *TSequenceOfElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TSequenceOfClass &>(c);
    TDepthGuard level(reader.Context());
    int32_t n = DecodeVarLength(reader);
    auto *node = NewNode<TSequenceOfElement>(reader, cls, cls.KeywordUnder(holder));
    TArena &arena = reader.Context().Arena;
    // Bounds the reservation by the bytes left: a count of 1000 with 5 bytes remaining reserves 6.
    // It limits the first reservation, not the list, since items such as nulls take no bytes.
    size_t capacity = InitialCapacity(n, reader.Remaining() + 1);
    node->Items.Reserve(arena, capacity);
    if (const TChoiceClass *choice = BareChoiceItems(cls)) {
        // The item keyword only names items that are never written under it.
        node->ChoiceItems = true;
        node->Tags.Reserve(arena, capacity);
        for (int32_t i = 0; i < n; ++i) {
            // The same extra level as in FromXml, in place of the one TChoiceElement::FromPdu
            // would hold.
            TDepthGuard itemLevel(reader.Context());
            TChoiceElement::TChosen item = TChoiceElement::ChooseFromPdu(*choice, reader);
            node->Tags.Push(arena, item.Tag);
            node->Items.Push(arena, item.Child);
        }
    } else {
        for (int32_t i = 0; i < n; ++i)
            node->Items.Push(arena, cls.Item->FromPdu(cls.ItemKeywordPdu, reader));
    }
    return node;
}

// Writes the count, then the items. With ChoiceItems set, Items holds the chosen children without
// a choice node around them, so their tags come from the parallel list; otherwise Tags is empty
// and its pointer is not followed.
void TSequenceOfElement::Encode(TByteString &out) const {
    EncodeVarLength(out, static_cast<int64_t>(Items.size()));
    const uint8_t *tag = Tags.begin();
    for (const TBase *item : Items) {
        if (ChoiceItems) out.Append(*tag++);
        item->Encode(out);
    }
}

void TSequenceOfElement::WriteXml(TXmlWriter &writer) const {
    writer.WriteQtyTag(Keyword, Items.size());
    {
        TIndent indent(writer);
        // Items are taken as non-const because a bare one has its keyword replaced before it is
        // written. With ChoiceItems the item is already the chosen child, whose own keyword must
        // stay or its tag would be lost.
        for (TBase *item : Items) {
            // A choice item written bare is its alternative alone.
            if (Class.Written == TItemNames::Bare && !ChoiceItems) item->Keyword = xmlIgnore;
            item->WriteXml(writer);
        }
    }
    writer.WriteStopTag(Keyword);
}

// ----- choice ---------------------------------------------------------------------------------

TChoiceElement::TChosen TChoiceElement::ChooseFromXml(const TChoiceClass &cls, TXmlReader &reader) {
    // The first alternative whose start tag this is; the names are distinct, so it is the only one.
    const TAlternative *chosen = reader.Kind() == tkStartTag ? cls.ByKeyword(reader.TagKeyword()) : nullptr;
    // Anything but a start tag leaves `chosen` null as well, so a choice with nothing inside ends
    // here too.
    if (chosen == nullptr) Throw(cls.Name, " : illegal choice");
    // The child reads from the same start tag that selected it, so the reader is not advanced in
    // between.
    return {chosen->Tag, chosen->Class->FromXml(chosen->Keyword, reader)};
}

// Consumes the tag byte and lets the alternative it selects read on from there. The tag is
// returned with the child, because the child does not store it and Encode needs it.
TChoiceElement::TChosen TChoiceElement::ChooseFromPdu(const TChoiceClass &cls, TStringWrapper &reader) {
    uint8_t tag = reader.GetByte();
    const TAlternative *chosen = cls.ByTag(tag);
    if (chosen == nullptr) Throw(cls.Name, " : illegal Tag ", tag);
    return {tag, chosen->Class->FromPdu(chosen->Keyword, reader)};
}

TBase *TChoiceElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TChoiceClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    // Under xmlIgnore the choice has no tag of its own, and the reader already stands on the start
    // tag of the alternative. Otherwise the enclosing tag is stepped over here and its stop tag is
    // demanded below.
    if (keyword != xmlIgnore) {
        reader.ExpectStartTag(keyword);
        reader.Next();
    }
    TChosen chosen = ChooseFromXml(cls, reader);
    auto *node = NewNode<TChoiceElement>(reader, cls, keyword, chosen.Tag, chosen.Child);
    if (keyword != xmlIgnore) reader.ExpectStopTag(keyword);
    return node;
}

TBase *TChoiceElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TChoiceClass &>(c);
    // The level is counted even when the choice shows no tag in the XML, since the recursion is
    // just as deep.
    TDepthGuard level(reader.Context());
    TChosen chosen = ChooseFromPdu(cls, reader);
    return NewNode<TChoiceElement>(reader, cls, cls.KeywordUnder(holder), chosen.Tag, chosen.Child);
}

void TChoiceElement::Encode(TByteString &out) const {
    // The length stands in front but is known only once the child is encoded, so tag and child go
    // to a buffer of their own first. The tag counts too: a child of 4 bytes gives a length of 5.
    if (Form == TChoiceForm::LengthPrefixed) {
        TByteString inner;
        inner.Append(Tag);
        Child->Encode(inner);
        EncodeVarLength(out, static_cast<int64_t>(inner.Size()));
        out.Append(inner);
        return;
    }
    out.Append(Tag);
    Child->Encode(out);
}

void TChoiceElement::WriteXml(TXmlWriter &writer) const {
    // A choice without a tag of its own leaves just its alternative in the XML, at the current
    // indentation.
    if (Keyword == xmlIgnore) {
        Child->WriteXml(writer);
        return;
    }
    writer.WriteStartTag(Keyword);
    {
        TIndent indent(writer);
        Child->WriteXml(writer);
    }
    writer.WriteStopTag(Keyword);
}

// ----- sequence -------------------------------------------------------------------------------

TBase *TSequenceElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TSequenceClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    reader.Next();
    // One slot for each field of the class, in class order; null marks an optional field that is
    // absent. Encode and WriteXml rely on the positions matching Class.Fields.
    TBase **fields = reader.Context().Arena.AllocateArray<TBase *>(static_cast<size_t>(cls.Fields.Count));
    for (int i = 0; i < cls.Fields.Count; ++i) {
        const TField &f = cls.Fields[i];
        // XML has no presence mark, so an optional field counts as absent when the next start tag
        // is not its own; the tag is then left for the following field. A required field is parsed
        // regardless and reports a wrong tag itself.
        bool present = !f.Optional || reader.IsStartTag(f.Class->KeywordUnder(f.Keyword));
        fields[i] = present ? f.Class->FromXml(f.Keyword, reader) : nullptr;
    }
    // Fields that are unknown, repeated or out of order were not consumed by the loop, so they
    // surface here as a missing stop tag.
    reader.ExpectStopTag(keyword);
    return NewNode<TSequenceElement>(reader, cls, keyword, fields);
}

TBase *TSequenceElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TSequenceClass &>(c);
    TDepthGuard level(reader.Context());
    TBase **fields = reader.Context().Arena.AllocateArray<TBase *>(static_cast<size_t>(cls.Fields.Count));
    for (int i = 0; i < cls.Fields.Count; ++i) {
        const TField &f = cls.Fields[i];
        // Just optional fields have a presence byte; for a required one the test stops early and
        // no byte is consumed. Any value but 00 means present.
        bool present = !f.Optional || reader.GetByte() != kAbsent;
        fields[i] = present ? f.Class->FromPdu(f.Keyword, reader) : nullptr;
    }
    return NewNode<TSequenceElement>(reader, cls, cls.KeywordUnder(holder), fields);
}

void TSequenceElement::Encode(TByteString &out) const {
    for (int i = 0; i < Class.Fields.Count; ++i) {
        // The presence byte is written for optional fields alone, as FromPdu expects: an absent
        // one is the single byte 00, a present one 01 and then its content.
        if (Class.Fields[i].Optional) out.Append(Fields[i] != nullptr ? kPresent : kAbsent);
        if (Fields[i] != nullptr) Fields[i]->Encode(out);
    }
}

void TSequenceElement::WriteXml(TXmlWriter &writer) const {
    writer.WriteStartTag(Keyword);
    {
        // The scope ends the deeper indentation before the stop tag is written, which lines it up
        // with the start tag. Absent fields leave no trace in the XML.
        TIndent indent(writer);
        for (int i = 0; i < Class.Fields.Count; ++i)
            if (Fields[i] != nullptr) Fields[i]->WriteXml(writer);
    }
    writer.WriteStopTag(Keyword);
}

// ----- nesting bound --------------------------------------------------------------------------

void TDepthGuard::Fail() {
    Throw("Nesting deeper than ", kMaxDepth, " levels");
}

} // namespace tessera
