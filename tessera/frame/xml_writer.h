// SPDX-License-Identifier: MIT
// TXmlWriter: collects the XML text of one conversion, one line at a time, each line indented by
// two spaces per level and ended by carriage return and line feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tessera/frame/byte_string.h"
#include "tessera/frame/exception.h"
#include "tessera/frame/keywords.h"
#include "tessera/frame/primitives.h"

namespace tessera {

class TXmlWriter {
public:
    // A writer that keeps no text: it discards its lines whenever they would make it grow (it checks
    // what an element would write, see the BER records).
    static constexpr struct TDiscard {
    } kDiscard{};
    TXmlWriter() = default;
    explicit TXmlWriter(TDiscard);
    bool Discards() const noexcept { return Discarding; }

    // Lines: "<name>", "</name>", "<name />", and "<name attr=\"value\" />" (or ">" when not closed).
    void WriteLine(std::string_view line);
    void WriteStartTag(TXmlKeyword k);
    void WriteStopTag(TXmlKeyword k);
    void WriteEmptyTag(TXmlKeyword k);
    void WriteAttrTag(TXmlKeyword k, TXmlKeyword attribute, std::string_view value, bool closed);
    // WriteAttrTag(k, xmlValue, ByteStrToHexStr(bytes), closed) without the intermediate text.
    void WriteHexValueTag(TXmlKeyword k, TBytes bytes);
    // WriteAttrTag(k, xmlQty, IntToHexStr(count, d), not closed) with d = 2, 4, 6 or 8 digits.
    void WriteQtyTag(TXmlKeyword k, size_t count);

    // Keeps a failure that only writing finds (a value without a name, say), the first one: the
    // elements read on, and the conversion fails with it once the whole PDU was read. Its text is
    // the pieces joined (as Throw joins them).
    template <typename... P> void Fail(const P &...pieces) {
        if (!Failed) FailText({TTextPiece(pieces)...});
    }

    // The indentation level; element classes raise and lower it around their children.
    int32_t Level = 0;
    TByteString Output;
    bool Failed = false;
    std::string Failure;
    // True once the output could not grow or a failure could not be kept for want of memory: the
    // failure is then the writer's, not the reading's.
    bool OutOfMemory() const noexcept { return Output.Exhausted() || FailureLost; }

    // The slack of every line: a line's writer may write up to this many bytes past the line's end
    // (its carriage return and line feed), which the next line overwrites or the end cuts off. The
    // names are copied from 48-byte slots and the indentation in blocks of 32 spaces, whole, so that
    // the copies have a fixed size the compiler inlines. BeginLine reserves the slack with each
    // line; a new line writer that copies in fixed-size blocks keeps them within it.
    static constexpr size_t kSlack = 48;

private:
    // Appends the indentation and returns where the next n characters go; the line's carriage
    // return and line feed follow them, and kSlack bytes of room behind those. Null when the output
    // has no room for all that (the room it needs is then in Wanted): the line's writer hands over
    // to GrowThen, which makes the room and writes the line again.
    char *BeginLine(size_t n);
    char *WriteAttrTagHead(TXmlKeyword k, TXmlKeyword attribute, size_t valueLength, bool closed);
    static void WriteAttrTagTail(char *p, bool closed);
    // Makes the room BeginLine wanted, then runs Write(args...): the rare way of a line, kept out of
    // the line writers so that they call nothing on their usual way.
    template <auto Write, typename... A> void GrowThen(A... args);

    void FailText(std::initializer_list<TTextPiece> pieces);

    size_t Wanted = 0;
    bool FailureLost = false;
    bool Discarding = false;
};

// Raises the writer's level for the lifetime of the object.
class TIndent {
public:
    explicit TIndent(TXmlWriter &writer) noexcept : Writer(writer) { ++Writer.Level; }
    ~TIndent() { --Writer.Level; }
    TIndent(const TIndent &) = delete;
    TIndent &operator=(const TIndent &) = delete;

private:
    TXmlWriter &Writer;
};

} // namespace tessera
