// Runs the reviewer's rows against libtessera through its C interface.
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "review.h"
#include "tessera.h"

namespace rev {

// Feeds every row to XmlToPdu or PduToXml and compares code, text and position exactly. The
// builders produce one-line XML, Layout turns it into the written form, and Bytes turns
// hexadecimal text into raw bytes plus a marked position. ToPdu and ToXml prepare a result, make
// the call and pass it to Check, which returns an Outcome; Mismatches judges that by the kind of
// row, and RunRow reports it. Further tests check Layout against literal lines and cut the
// round-trip rows short.
std::string Leaf(std::string_view name, std::string_view value) {
    return "<" + std::string(name) + " Value=\"" + std::string(value) + "\" />";
}
std::string Empty(std::string_view name) {
    return "<" + std::string(name) + " />";
}
std::string Node(std::string_view name, std::string_view inner) {
    return "<" + std::string(name) + ">" + std::string(inner) + "</" + std::string(name) + ">";
}
std::string List(std::string_view name, std::string_view qty, std::string_view inner) {
    return "<" + std::string(name) + " Qty=\"" + std::string(qty) + "\">" + std::string(inner) + "</" +
           std::string(name) + ">";
}
std::string Times(std::string_view unit, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}
std::string NoSpaces(std::string hex) {
    std::erase(hex, ' ');
    return hex;
}
std::string AttributeDescriptor() {
    return Node("AttributeDescriptor",
                Leaf("ClassId", "0008") + Leaf("InstanceId", "0000010000FF") + Leaf("AttributeId", "02"));
}
std::string MethodDescriptor(std::string_view name) {
    return Node(name, Leaf("ClassId", "0046") + Leaf("InstanceId", "000060030AFF") + Leaf("MethodId", "01"));
}
// Just the low eight bits of i are written, so the count goes back to 00 after FF.
std::string Counting(size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kDigits[(i >> 4) & 15]);
        out.push_back(kDigits[i & 15]);
        out.push_back(' ');
    }
    return out;
}

// Expects balanced tags, since level must not fall below 0 before it is cast to an unsigned size.
// Each tag runs from '<' to the next '>', so attribute values must not contain '>'. Text between
// tags is not copied.
std::string Layout(std::string_view oneLine) {
    std::string out;
    int level = 0;
    size_t at = 0;
    while ((at = oneLine.find('<', at)) != std::string_view::npos) {
        const size_t end = oneLine.find('>', at);
        const std::string_view tag = oneLine.substr(at, end - at + 1);
        const bool closing = tag.size() > 1 && tag[1] == '/';
        const bool empty = tag.size() > 2 && tag[tag.size() - 2] == '/';
        // An end tag steps back before it is written and a start tag steps in afterwards, so both
        // stand at the same indent.
        if (closing) --level;
        // Writing the line break before each tag but the first leaves none after the last.
        if (!out.empty()) out += "\r\n";
        out += std::string(2 * static_cast<size_t>(level), ' ');
        out += tag;
        if (!closing && !empty) ++level;
        at = end + 1;
    }
    return out;
}

namespace {

// After a success position is 0, not the value the caller had put there; Check has already tested
// that one.
struct Outcome {
    int32_t code;
    std::string text; // the output on success, the message on failure
    int32_t position;
};

// Put into Position before each call; finding it still there after a success shows that the
// converter did not write to it.
constexpr int32_t kUntouched = 0x7A7A;

// Every call also checks the calling contract: the handle is set exactly on success, and Message and
// Position stay as the caller left them on success.
Outcome Check(TConversionResult &r, TOutputBuffer buffer) {
    if (r.Code != 0) {
        EXPECT_EQ(buffer, nullptr);
        // The length is bounded by the array, so a message that fills it without a terminator is
        // still read within its limits.
        return {r.Code, std::string(r.Message, strnlen(r.Message, sizeof r.Message)), r.Position};
    }
    EXPECT_NE(buffer, nullptr);
    EXPECT_STREQ(r.Message, "caller's");
    EXPECT_EQ(r.Position, kUntouched);
    // Copied by size, as PDU output may contain zero bytes, and before the release below, after
    // which the data must not be read.
    Outcome o{0, std::string(reinterpret_cast<const char *>(TesseraBufferData(buffer)),
                             static_cast<size_t>(TesseraBufferSize(buffer))),
              0};
    TesseraReleaseBuffer(&buffer);
    return o;
}

TConversionResult Fresh() {
    TConversionResult r;
    std::memset(&r, 0, sizeof r);
    // Code starts as neither success nor an expected failure (1 or 3), so a call that never sets
    // it cannot pass a row.
    r.Code = -1;
    std::strcpy(r.Message, "caller's");
    r.Position = kUntouched;
    return r;
}

Outcome ToPdu(const std::string &xml) {
    TConversionResult r = Fresh();
    TOutputBuffer buffer = nullptr;
    XmlToPdu(xml.c_str(), &buffer, &r);
    return Check(r, buffer);
}

// The length is passed along, so zero bytes inside the PDU do not end it.
Outcome ToXml(const std::string &pdu) {
    TConversionResult r = Fresh();
    TOutputBuffer buffer = nullptr;
    PduToXml(reinterpret_cast<const uint8_t *>(pdu.data()), static_cast<int32_t>(pdu.size()), &buffer, &r);
    return Check(r, buffer);
}

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument(std::string("bad hexadecimal digit in a row: ") + c);
}

// Bytes of a row; a '|' marks the expected reading position.
std::string Bytes(std::string_view hex, int32_t &mark) {
    std::string out;
    int high = -1;
    mark = 0;
    for (char c : hex) {
        if (c == ' ') continue;
        if (c == '|') {
            // Counts the complete bytes before the mark: "C0 04|" gives 2. Without a mark the
            // position stays 0.
            mark = static_cast<int32_t>(out.size());
        } else if (high < 0) {
            high = Digit(c);
        } else {
            out.push_back(static_cast<char>(high * 16 + Digit(c)));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of digits in a row");
    return out;
}
std::string Bytes(std::string_view hex) {
    int32_t mark;
    return Bytes(hex, mark);
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::string Show(const Outcome &o, bool bytes) {
    if (o.code != 0)
        return "failure " + std::to_string(o.code) + " \"" + o.text + "\" at " + std::to_string(o.position);
    return bytes ? Hex(o.text) : "\n" + o.text;
}

// Each mismatch between the converter and the row, as text (empty: the row holds).
std::vector<std::string> Mismatches(const Case &c) {
    std::vector<std::string> found;
    auto expectBytes = [&](const std::string &xml, const std::string &bytes, const char *what) {
        const Outcome o = ToPdu(xml);
        if (o.code != 0 || o.text != bytes)
            found.push_back(std::string(what) + ": expected " + Hex(bytes) + ", got " + Show(o, true));
    };
    auto expectXml = [&](const std::string &bytes, const std::string &xml) {
        const Outcome o = ToXml(bytes);
        if (o.code != 0 || o.text != xml)
            found.push_back("bytes to XML: expected\n" + xml + "\ngot " + Show(o, false));
    };
    // The last argument of Show matters when the call wrongly succeeds: code 1 belongs to
    // XmlToPdu, whose output is shown in hexadecimal, and code 3 to PduToXml, whose output is
    // text.
    auto expectFailure = [&](const Outcome &o, int32_t code, int32_t position) {
        if (o.code != code || o.text != c.message || o.position != position)
            found.push_back("expected failure " + std::to_string(code) + " \"" + c.message + "\" at " +
                            std::to_string(position) + ", got " + Show(o, code == 1));
    };
    switch (c.kind) {
    case Kind::Both:
        expectXml(Bytes(c.pdu), Layout(c.xml));
        expectBytes(Layout(c.xml), Bytes(c.pdu), "written XML to bytes");
        // Layout must not matter when reading, so the one-line text has to give the same bytes as
        // the written form.
        expectBytes(c.xml, Bytes(c.pdu), "one-line XML to bytes");
        break;
    case Kind::ToXml:
        expectXml(Bytes(c.pdu), Layout(c.xml));
        // The way back is compared with c.back, as these bytes differ from the ones that were
        // read.
        expectBytes(Layout(c.xml), Bytes(c.back), "XML back to bytes");
        break;
    case Kind::ToPdu:
        expectBytes(c.xml, Bytes(c.pdu), "XML to bytes");
        break;
    case Kind::XmlFails: {
        const size_t at = c.xml.find('@');
        std::string xml = c.xml;
        // Nothing before the mark is removed, so its index is also the expected position in the
        // cleaned text.
        if (at != std::string::npos) xml.erase(at, 1);
        expectFailure(ToPdu(xml), 1, at == std::string::npos ? 0 : static_cast<int32_t>(at));
        break;
    }
    case Kind::PduFails: {
        int32_t mark;
        const std::string pdu = Bytes(c.pdu, mark);
        expectFailure(ToXml(pdu), 3, mark);
        break;
    }
    }
    return found;
}

void RunRow(const Case &c) {
    const std::vector<std::string> found = Mismatches(c);
    // A row with a known deviation is skipped with its first mismatch shown. Once it holds, it
    // fails on purpose, so that an outdated mark gets noticed.
    if (!c.known.empty()) {
        if (found.empty()) {
            ADD_FAILURE() << "the converter now follows this row; drop its deviation mark";
        } else {
            GTEST_SKIP() << "known deviation: " << c.known << "\n" << found.front();
        }
        return;
    }
    for (const std::string &f : found)
        ADD_FAILURE() << f;
}

std::string RowName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

class LnServices : public testing::TestWithParam<Case> {};
class Association : public testing::TestWithParam<Case> {};
class Protected : public testing::TestWithParam<Case> {};

TEST_P(LnServices, Row) {
    RunRow(GetParam());
}
TEST_P(Association, Row) {
    RunRow(GetParam());
}
TEST_P(Protected, Row) {
    RunRow(GetParam());
}

// GoogleTest calls the table function when it registers the parameterized tests, not during static
// initialization, so the file-level strings used by the tables are already built.
INSTANTIATE_TEST_SUITE_P(Review, LnServices, testing::ValuesIn(LnServiceCases()), RowName);
INSTANTIATE_TEST_SUITE_P(Review, Association, testing::ValuesIn(AssociationCases()), RowName);
INSTANTIATE_TEST_SUITE_P(Review, Protected, testing::ValuesIn(ProtectedCases()), RowName);

// The layout oracle itself, against the literal lines of the Get-Request example.
TEST(Layout, WritesOneTagPerLineIndentedByTwoSpaces) {
    const std::string oneLine =
        Node("GetRequest", Node("GetRequestNormal", Leaf("InvokeIdAndPriority", "C1") + AttributeDescriptor()));
    const std::string lines = "<GetRequest>\r\n"
                              "  <GetRequestNormal>\r\n"
                              "    <InvokeIdAndPriority Value=\"C1\" />\r\n"
                              "    <AttributeDescriptor>\r\n"
                              "      <ClassId Value=\"0008\" />\r\n"
                              "      <InstanceId Value=\"0000010000FF\" />\r\n"
                              "      <AttributeId Value=\"02\" />\r\n"
                              "    </AttributeDescriptor>\r\n"
                              "  </GetRequestNormal>\r\n"
                              "</GetRequest>";
    EXPECT_EQ(Layout(oneLine), lines);
    // The converter must produce the same lines, which ties the Layout oracle to its real output.
    EXPECT_EQ(ToXml(Bytes("C0 01 C1 00 08 00 00 01 00 00 FF 02 00")).text, lines);
}

// Every row's APDU cut short: a PDU cut anywhere runs out of bytes where it ends, and an XML text cut
// anywhere fails (its last end tag is missing) at a position within the text. Long inputs are cut at
// about 2000 evenly spread places.
std::vector<Case> RoundTripRows() {
    std::vector<Case> rows;
    for (const std::vector<Case> &table : {LnServiceCases(), AssociationCases(), ProtectedCases()})
        for (const Case &c : table)
            if (c.kind == Kind::Both) rows.push_back(c);
    return rows;
}
std::vector<size_t> Cuts(size_t size) {
    std::vector<size_t> cuts;
    // Up to 1999 characters the step is 1 and every place is cut; a size of 5000 gives step 3 and
    // 1667 cuts. The full size is never included, but 0 is, so empty input is tested too.
    const size_t step = size / 2000 + 1;
    for (size_t n = 0; n < size; n += step)
        cuts.push_back(n);
    return cuts;
}

TEST(CutShort, PduRunsOutOfBytesWhereItEnds) {
    for (const Case &c : RoundTripRows()) {
        const std::string pdu = Bytes(c.pdu);
        for (size_t n : Cuts(pdu.size())) {
            const Outcome o = ToXml(pdu.substr(0, n));
            // Position must equal the cut length n: the reader has used all n bytes and fails on
            // the next one.
            EXPECT_TRUE(o.code == 3 && o.text == "TStringWrapper: No more bytes" &&
                        o.position == static_cast<int32_t>(n))
                << c.name << " cut to " << n << " bytes: " << Show(o, false);
        }
    }
}

TEST(CutShort, XmlFailsWithinTheText) {
    for (const Case &c : RoundTripRows()) {
        for (size_t n : Cuts(c.xml.size())) {
            const Outcome o = ToPdu(c.xml.substr(0, n));
            // The message is not compared, because it depends on which element the cut falls in.
            EXPECT_TRUE(o.code == 1 && o.position >= 0 && o.position <= static_cast<int32_t>(n))
                << c.name << " cut to " << n << " characters: " << Show(o, true);
        }
    }
}

} // namespace
} // namespace rev
