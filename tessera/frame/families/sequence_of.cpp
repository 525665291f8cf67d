// The sequence-of element family: its constructors, Encode and WriteXml.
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

void TSequenceOfElement::FromXml(const TElementClass &c, TXmlKeyword holder, TXmlReader &reader,
                                 TPduOutput &out) {
    const auto &cls = static_cast<const TSequenceOfClass &>(c);
    TDepthGuard level(reader.Context());
    TXmlKeyword keyword = cls.KeywordUnder(holder);
    reader.ExpectStartTag(keyword);
    int32_t announced = reader.GetQty();
    reader.Next();
    // The count written is the announced one: any other number of items fails below.
    out.AppendLength(announced);
    int64_t count = 0;
    const TChoiceClass *choice = cls.ItemKeywordXml == xmlIgnore ? BareChoiceItems(cls) : nullptr;
    if (choice != nullptr) {
        // Each item is the choice under xmlIgnore: no tags of its own, one level deeper.
        for (; reader.Kind() == tkStartTag; ++count) {
            TDepthGuard itemLevel(reader.Context());
            TChoiceElement::ChooseFromXml(*choice, reader, out);
        }
    } else {
        for (; reader.Kind() == tkStartTag; ++count)
            cls.Item->ToPdu(cls.ItemKeywordXml, reader, out);
    }
    if (reader.Kind() == tkNone) Throw(cls.Name, ": UnexpectedKeyword");
    if (count != announced) Throw(cls.Name, ": ExpectedQty=", announced, ", ActualQty=", count);
    reader.ExpectStopTag(keyword);
}

TBase *TSequenceOfElement::FromPdu(const TElementClass &c, TXmlKeyword holder, TStringWrapper &reader) {
    const auto &cls = static_cast<const TSequenceOfClass &>(c);
    TDepthGuard level(reader.Context());
    int32_t n = DecodeVarLength(reader);
    auto *node = NewNode<TSequenceOfElement>(reader, cls, cls.KeywordUnder(holder));
    TArena &arena = reader.Context().Arena;
    size_t capacity = InitialCapacity(n, reader.Remaining() + 1);
    node->Items.Reserve(arena, capacity);
    if (const TChoiceClass *choice = BareChoiceItems(cls)) {
        // The item keyword only names items that are never written under it.
        node->ChoiceItems = true;
        node->Tags.Reserve(arena, capacity);
        for (int32_t i = 0; i < n; ++i) {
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
        for (TBase *item : Items) {
            // A choice item written bare is its alternative alone.
            if (Class.Written == TItemNames::Bare && !ChoiceItems) item->Keyword = xmlIgnore;
            item->WriteXml(writer);
        }
    }
    writer.WriteStopTag(Keyword);
}

} // namespace tessera
