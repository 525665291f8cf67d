// SPDX-License-Identifier: MIT
// The items of a response, read from the converter's XML of it. That XML has one element per line,
// two spaces per level, and a value in at most one attribute, so a line scan builds its tree.
#include "parley/apdu/reply.h"

#include <string_view>

#include "parley/apdu/names.h"
#include "parley/failure.h"
#include "tessera.h"

namespace parley {
namespace {

// One element: its name, its Value attribute, its lines and its depth. The nodes are kept in the
// order of their start tags, so an element's children are the nodes after it, up to its last line,
// one level deeper.
struct Node {
    std::string_view Name, Value;
    size_t First = 0, Last = 0; // lines
    size_t Depth = 0;
    size_t Index = 0;
};

class Tree {
public:
    explicit Tree(const std::string &xml) {
        const size_t estimate = xml.size() / 24 + 4;
        lines_.reserve(estimate);
        nodes_.reserve(estimate);
        std::vector<size_t> open;
        size_t start = 0;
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
    // Calls f for each child of parent, in order.
    template <typename F> void Children(const Node &parent, F f) const {
        for (size_t i = parent.Index + 1; i < nodes_.size() && nodes_[i].First <= parent.Last; ++i)
            if (nodes_[i].Depth == parent.Depth + 1) f(nodes_[i]);
    }
    // The first child with this name (any name when empty), or nullptr.
    const Node *Child(const Node &parent, std::string_view name = {}) const {
        const Node *found = nullptr;
        Children(parent, [&](const Node &child) {
            if (!found && (name.empty() || child.Name == name)) found = &child;
        });
        return found;
    }
    const Node *OnlyChild(const Node &parent) const { return Child(parent); }
    // The element's lines, taken out to the left margin.
    std::string Text(const Node &node) const {
        size_t size = 0;
        for (size_t i = node.First; i <= node.Last; ++i)
            size += lines_[i].size() + 2;
        std::string text;
        text.reserve(size);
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
        node.Index = nodes_.size();
        const bool selfClosing = line.size() >= 2 && line.substr(line.size() - 2) == "/>";
        nodes_.push_back(node);
        if (!selfClosing) open.push_back(node.Index);
    }

    std::vector<std::string_view> lines_;
    std::vector<Node> nodes_;
};

// A result element: its named value, or the code of a DataAccessError.
int32_t CodeOf(const Node &node, bool action) {
    const int32_t code = ResultCode(node.Value, action);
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
            tree.Children(*result, [&](const Node &c) { items.push_back(DataResult(tree, c)); });
        }
    } else if (root.Name == "SetResponse") {
        if (variant->Name == "SetResponseWithList" || variant->Name == "SetResponseForLastDataBlockWithList") {
            if (result)
                tree.Children(*result, [&](const Node &c) { items.push_back({CodeOf(c, false), false, false, {}}); });
        } else if (result) {
            items.push_back({CodeOf(*result, false), false, false, {}});
        }
    } else if (root.Name == "ActionResponse") {
        if (variant->Name == "ActionResponseNormal") {
            items.push_back(ActionResult(tree, *variant));
        } else if (const Node *list = tree.Child(*variant, "ListOfSingleActionResponse")) {
            tree.Children(*list, [&](const Node &c) { items.push_back(ActionResult(tree, c)); });
        }
    }
    return items;
}

// The XML of bytes; a protocol failure naming the position when they do not convert.
std::string Convert(const uint8_t *data, size_t size, size_t offset, size_t whole) {
    TOutputBuffer text = nullptr;
    TConversionResult result{};
    PduToXml(data, static_cast<int32_t>(size), &text, &result);
    if (result.Code != 0) {
        TesseraReleaseBuffer(&text);
        ProtocolFault(std::string("the meter's answer does not convert: ") + result.Message + " (at byte " +
                      std::to_string(result.Position + static_cast<int32_t>(offset)) + " of " + std::to_string(whole) +
                      ")");
    }
    std::string xml(reinterpret_cast<const char *>(TesseraBufferData(text)));
    TesseraReleaseBuffer(&text);
    return xml;
}

} // namespace

const std::string &Reply::Xml() const {
    if (!converted_) {
        xml_ = Convert(Pdu.data(), Pdu.size(), 0, Pdu.size());
        converted_ = true;
    }
    return xml_;
}

Reply MakeReply(Bytes pdu) {
    Reply reply;
    reply.Pdu = std::move(pdu);
    Bytes &p = reply.Pdu;
    if (p.size() > 4 && p[0] == 0xC4 && p[1] == 1 && p[3] == 0) {
        // A Get-Response-Normal with data: its value is the rest, converted alone in the converter's
        // single-value form (the byte FF before a Data value), which is written at the left margin.
        ReplyItem item;
        item.HasValue = true;
        p[3] = 0xFF;
        try {
            item.Value = Convert(p.data() + 3, p.size() - 3, 3, p.size());
        } catch (...) {
            p[3] = 0;
            throw;
        }
        p[3] = 0;
        reply.Items.push_back(std::move(item));
        return reply;
    }
    reply.Items = Items(Tree(reply.Xml()));
    return reply;
}

} // namespace parley
