// Elements read from a PDU as nodes: a family's element kept as the XML text it writes, and the
// writing of a custom class's node into the conversion's XML.
#include "tessera/frame/element_base.h"

#include <cstring>

#include "tessera/frame/exception.h"

namespace tessera {
namespace {

// An element of a family read from a PDU: its XML lines (written at level 0) and the failure that
// writing them found, if any.
class TXmlTextElement final : public TBase {
public:
    TXmlTextElement(TXmlKeyword keyword, std::string_view text, bool failed, std::string_view failure) noexcept
        : TBase(keyword), Text(text), Failed(failed), Failure(failure) {}

    // The lines, each indented by the writer's level; the failure kept while writing them instead.
    void WriteXml(TXmlWriter &writer) const override {
        if (Failed) Throw(Failure);
        if (writer.Level <= 0) return writer.Output.Append(Text.data(), Text.size());
        for (size_t at = 0; at < Text.size();) {
            size_t end = Text.find('\n', at);
            end = end == std::string_view::npos ? Text.size() : end + 1;
            writer.WriteLine(Text.substr(at, end - at - 2)); // the line without its CR LF
            at = end;
        }
    }

    std::string_view Text;
    bool Failed;
    std::string_view Failure;
};

// A copy of the text in the arena.
std::string_view Keep(TArena &arena, std::string_view text) {
    if (text.empty()) return {};
    char *copy = arena.AllocateArray<char>(text.size());
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

} // namespace

void TBase::WriteXml(TXmlWriter &) const {
    Throw("Internal error");
}

TBase *FromPduAsText(const TElementClass &cls, TXmlKeyword holder, TStringWrapper &reader) {
    TXmlWriter writer;
    cls.ToXml(holder, reader, writer);
    TArena &arena = reader.Context().Arena;
    std::string_view text(reinterpret_cast<const char *>(writer.Output.Data()), writer.Output.Size());
    return NewNode<TXmlTextElement>(reader, cls.KeywordUnder(holder), Keep(arena, text), writer.Failed,
                                    Keep(arena, writer.Failure));
}

void NodeToXml(TBase *node, TXmlKeyword keyword, TXmlWriter &writer) {
    node->Keyword = keyword;
    try {
        node->WriteXml(writer);
    } catch (const Exception &e) {
        writer.Fail(e.Text());
    }
}

} // namespace tessera
