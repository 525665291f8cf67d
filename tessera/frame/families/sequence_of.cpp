// The sequence-of element family: its XML constructor, Encode and ToXml.
#include "tessera/frame/element.h"

#include "tessera/frame/exception.h"

namespace tessera {

namespace {

// Starting capacity of a list whose count was announced: the count itself while it is plausible.
size_t InitialCapacity(int64_t announced, int64_t bound) {
    if (announced <= 0) return 0;
    return static_cast<size_t>(announced < bound ? announced : bound);
}

} // namespace

namespace {

// The item class as a plain choice whose items are written bare, or null.
const TChoiceClass *BareChoiceItems(const TSequenceOfClass &cls) {
    if (cls.Written != TItemNames::Bare || cls.Item->FromXmlFn != &TChoiceElement::FromXml) return nullptr;
    const auto *choice = static_cast<const TChoiceClass *>(cls.Item);
    return choice->Form == TChoiceForm::Plain ? choice : nullptr;
}

} // namespace

TBase *TSequenceOfElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader) {
    const auto &cls = static_cast<const TSequenceOfClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    int32_t announced = reader.GetQty();
    auto *node = NewNode<TSequenceOfElement>(reader, cls, keyword);
    TArena &arena = reader.Context().Arena;
    size_t capacity = InitialCapacity(announced, 4096);
    node->Items.Reserve(arena, capacity);
    reader.Next();
    const TChoiceClass *choice = cls.ItemKeywordXml == xmlIgnore ? BareChoiceItems(cls) : nullptr;
    if (choice != nullptr) {
        // Each item is the choice under xmlIgnore: no tags of its own, one level deeper.
        node->ChoiceItems = true;
        node->Tags.Reserve(arena, capacity);
        while (reader.Kind() == tkStartTag) {
            TDepthGuard itemLevel(reader.Context());
            TChoiceElement::TChosen item = TChoiceElement::ChooseFromXml(*choice, reader);
            node->Tags.Push(arena, item.Tag);
            node->Items.Push(arena, item.Child);
        }
    } else {
        while (reader.Kind() == tkStartTag)
            node->Items.Push(arena, cls.Item->FromXml(cls.ItemKeywordXml, reader));
    }
    if (reader.Kind() == tkNone) Throw(cls.Name, ": UnexpectedKeyword");
    if (static_cast<int64_t>(node->Items.size()) != announced)
        Throw(cls.Name, ": ExpectedQty=", announced, ", ActualQty=", node->Items.size());
    reader.ExpectStopTag(keyword);
    return node;
}

void TSequenceOfElement::ToXml(const TElementClass &c, TXmlKeyword keyword, TStringWrapper &reader,
                               TXmlWriter &writer) {
    const auto &cls = static_cast<const TSequenceOfClass &>(c);
    TDepthGuard level(reader.Context());
    int32_t n = DecodeVarLength(reader);
    writer.WriteQtyTag(keyword, static_cast<size_t>(n));
    {
        TIndent indent(writer);
        // An item written bare is its alternative alone (a choice) or its element without a name.
        if (cls.Written == TItemNames::Bare) {
            for (int32_t i = 0; i < n; ++i)
                cls.Item->ToXmlAs(xmlIgnore, reader, writer);
        } else {
            for (int32_t i = 0; i < n; ++i)
                cls.Item->ToXml(cls.ItemKeywordPdu, reader, writer);
        }
    }
    writer.WriteStopTag(keyword);
}

void TSequenceOfElement::Encode(TByteString &out) const {
    EncodeVarLength(out, static_cast<int64_t>(Items.size()));
    const uint8_t *tag = Tags.begin();
    for (const TBase *item : Items) {
        if (ChoiceItems) out.Append(*tag++);
        item->Encode(out);
    }
}

} // namespace tessera
