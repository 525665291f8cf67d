// The items of a response, read from the converter's XML of it. That XML has one element per line,
// two spaces per level, and a value in at most one attribute, so a line scan builds its tree.
#include "parley/apdu/reply.h"

#include <string_view>

#include "parley/apdu/names.h"
#include "parley/failure.h"
#include "tessera.h"

namespace parley {
namespace {

struct Node {
    std::string_view Name, Value;
    size_t First = 0, Last = 0; // lines
    size_t Depth = 0;
    std::vector<size_t> Children;
};

class Tree {
public:
    explicit Tree(const std::string &xml) {
        size_t start = 0;
        std::vector<size_t> open;
        while (start <= xml.size()) {
            size_t end = xml.find("\r\n", start);
            if (end == std::string::npos) end = xml.size();
            const std::string_view line(xml.data() + start, end - start);
            lines_.push_back(line);
            Add(line, open);
            start = end + 2;
        }
    }

    bool Empty() const { return nodes_.empty(); }
    const Node &Root() const { return nodes_.front(); }
    const Node &At(size_t index) const { return nodes_[index]; }
    // The first child with this name, or nullptr.
    const Node *Child(const Node &parent, std::string_view name) const {
        for (size_t c : parent.Children)
            if (nodes_[c].Name == name) return &nodes_[c];
        return nullptr;
    }
    const Node *OnlyChild(const Node &parent) const {
        return parent.Children.empty() ? nullptr : &nodes_[parent.Children.front()];
    }
    // The element's lines, taken out to the left margin.
    std::string Text(const Node &node) const {
        std::string text;
        for (size_t i = node.First; i <= node.Last; ++i) {
            if (i > node.First) text += "\r\n";
            text += lines_[i].substr(node.Depth * 2);
        }
        return text;
    }

private:
    void Add(std::string_view line, std::vector<size_t> &open) {
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string_view::npos || line[indent] != '<') return;
        if (indent + 1 < line.size() && line[indent + 1] == '/') {
            if (!open.empty()) {
                nodes_[open.back()].Last = lines_.size() - 1;
                open.pop_back();
            }
            return;
        }
        Node node;
        const size_t nameEnd = line.find_first_of(" />", indent + 1);
        node.Name = line.substr(indent + 1, nameEnd - indent - 1);
        if (const size_t quote = line.find('"'); quote != std::string_view::npos) {
            const size_t close = line.find('"', quote + 1);
            node.Value = line.substr(quote + 1, close - quote - 1);
        }
        node.First = node.Last = lines_.size() - 1;
        node.Depth = indent / 2;
        const bool selfClosing = line.size() >= 2 && line.substr(line.size() - 2) == "/>";
        nodes_.push_back(node);
        const size_t index = nodes_.size() - 1;
        if (!open.empty()) nodes_[open.back()].Children.push_back(index);
        if (!selfClosing) open.push_back(index);
    }

    std::vector<std::string_view> lines_;
    std::vector<Node> nodes_;
};

// A result element: its named value, or the code of a DataAccessError.
int32_t CodeOf(const Node &node, bool action) {
    const int32_t code = ResultCode(std::string(node.Value), action);
    return code < 0 ? 250 : code;
}

// A get-data-result: a Data element (the value) or a DataAccessError.
ReplyItem DataResult(const Tree &tree, const Node &choice) {
    ReplyItem item;
    if (choice.Name == "Data") {
        item.HasValue = true;
        item.Value = tree.Text(choice);
    } else {
        item.Result = CodeOf(choice, false);
    }
    return item;
}

// An action result with its optional return parameters (Data or DataAccessError).
ReplyItem ActionResult(const Tree &tree, const Node &holder) {
    ReplyItem item;
    item.Action = true;
    if (const Node *result = tree.Child(holder, "Result")) item.Result = CodeOf(*result, true);
    if (const Node *parameters = tree.Child(holder, "ReturnParameters"))
        if (const Node *choice = tree.OnlyChild(*parameters); choice && choice->Name == "Data") {
            item.HasValue = true;
            item.Value = tree.Text(*choice);
        }
    return item;
}

std::vector<ReplyItem> Items(const Tree &tree) {
    std::vector<ReplyItem> items;
    if (tree.Empty()) return items;
    const Node &root = tree.Root();
    const Node *variant = tree.OnlyChild(root);
    if (!variant) return items;
    const Node *result = tree.Child(*variant, "Result");
    if (root.Name == "GetResponse" && result) {
        if (variant->Name == "GetResponseNormal") {
            if (const Node *choice = tree.OnlyChild(*result)) items.push_back(DataResult(tree, *choice));
        } else if (variant->Name == "GetResponseWithList") {
            for (size_t c : result->Children)
                items.push_back(DataResult(tree, tree.At(c)));
        }
    } else if (root.Name == "SetResponse") {
        if (variant->Name == "SetResponseWithList" || variant->Name == "SetResponseForLastDataBlockWithList") {
            if (result)
                for (size_t c : result->Children)
                    items.push_back({CodeOf(tree.At(c), false), false, false, {}});
        } else if (result) {
            items.push_back({CodeOf(*result, false), false, false, {}});
        }
    } else if (root.Name == "ActionResponse") {
        if (variant->Name == "ActionResponseNormal") {
            items.push_back(ActionResult(tree, *variant));
        } else if (const Node *list = tree.Child(*variant, "ListOfSingleActionResponse")) {
            for (size_t c : list->Children)
                items.push_back(ActionResult(tree, tree.At(c)));
        }
    }
    return items;
}

} // namespace

Reply MakeReply(Bytes pdu) {
    Reply reply;
    TOutputBuffer text = nullptr;
    TConversionResult result{};
    PduToXml(pdu.data(), static_cast<int32_t>(pdu.size()), &text, &result);
    if (result.Code != 0)
        ProtocolFault(std::string("the meter's answer does not convert: ") + result.Message + " (at byte " +
                      std::to_string(result.Position) + " of " + std::to_string(pdu.size()) + ")");
    reply.Xml.assign(reinterpret_cast<const char *>(TesseraBufferData(text)));
    TesseraReleaseBuffer(&text);
    reply.Pdu = std::move(pdu);
    reply.Items = Items(Tree(reply.Xml));
    return reply;
}

} // namespace parley
