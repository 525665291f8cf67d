// An element read from XML on its own, outside a conversion: its encoding kept in a node.
#include "tessera/frame/element_base.h"

#include "tessera/frame/exception.h"

namespace tessera {
namespace {

class TEncodedElement final : public TBase {
public:
    TEncodedElement() noexcept : TBase(xmlIgnore) {}

    void Encode(TByteString &out) const override {
        Output.ThrowDeferred();
        out.Append(Output.Bytes);
    }
    // Only elements read from a PDU are written as XML.
    void WriteXml(TXmlWriter &) const override { Throw("Internal error"); }

    TPduOutput Output;
};

} // namespace

TBase *TElementClass::FromXml(TXmlKeyword holder, TXmlReader &reader) const {
    auto *node = NewNode<TEncodedElement>(reader);
    ToPdu(holder, reader, node->Output);
    return node;
}

} // namespace tessera
