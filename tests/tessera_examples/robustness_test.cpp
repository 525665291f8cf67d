// SPDX-License-Identifier: MIT
// Robustness: nesting far deeper than any meter sends ends with a failure result, not a stack overflow;
// ordinary nesting converts; random values round-trip; many threads convert at once.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cases.h"
#include "conversion.h"
#include "vocabulary.h"

namespace tex {
namespace {

constexpr size_t kHuge = 100000;

// A position equal to the input size is allowed, since a failure may be noticed only at the end of
// the input. The size is compared as int32_t, so inputs must stay below 2 GiB.
void ExpectCleanFailure(const Outcome &o, int32_t code, size_t inputSize) {
    EXPECT_EQ(o.code, code);
    EXPECT_FALSE(o.message.empty());
    EXPECT_GE(o.position, 0);
    EXPECT_LE(o.position, static_cast<int32_t>(inputSize));
}

TEST(ConverterDeepNesting, HugeXmlNestingFailsCleanly) {
    // Values and type descriptions are both nested here, because each can hold itself. The two
    // CompactArray texts nest inside the content description and leave the array content empty.
    const std::string texts[] = {
        "<Data>" + Repeat("<Array Qty=\"01\">", kHuge) + "<NullData />" + Repeat("</Array>", kHuge) +
            "</Data>",
        "<Data>" + Repeat("<Structure Qty=\"01\">", kHuge) + "<NullData />" + Repeat("</Structure>", kHuge) +
            "</Data>",
        // Unterminated: the depth is reached before the end of the text is.
        "<Data>" + Repeat("<Array Qty=\"01\">", kHuge),
        "<Data><CompactArray><ContentDescription>" +
            Repeat("<Array><NumberOfElements Value=\"0001\" /><TypeDescription>", kHuge) + "<Unsigned />" +
            Repeat("</TypeDescription></Array>", kHuge) +
            "</ContentDescription><ArrayContent Value=\"\" />"
            "</CompactArray></Data>",
        "<Data><CompactArray><ContentDescription>" +
            Repeat("<Structure Qty=\"01\"><_TypeDescription>", kHuge) + "<Unsigned />" +
            Repeat("</_TypeDescription></Structure>", kHuge) +
            "</ContentDescription><ArrayContent Value=\"\" />"
            "</CompactArray></Data>",
    };
    for (const std::string &text : texts) {
        // These texts run to megabytes (24 characters times 100000 levels for the first), so only
        // the start goes into the trace.
        SCOPED_TRACE(text.substr(0, 60));
        ExpectCleanFailure(ToPdu(text), 1, text.size());
    }
}

TEST(ConverterDeepNesting, HugePduNestingFailsCleanly) {
    // After the tag FF, each 01 01 or 02 01 opens an array or structure of one item. Behind 13,
    // the compact array tag, the same nesting is done with type descriptions, where an array takes
    // a two-byte count: 01 00 01. The third input stops without an innermost value.
    const std::string pdus[] = {
        Bytes("FF") + Repeat(Bytes("01 01"), kHuge) + Bytes("00"),
        Bytes("FF") + Repeat(Bytes("02 01"), kHuge) + Bytes("00"),
        Bytes("FF") + Repeat(Bytes("01 01 02 01"), kHuge),
        Bytes("FF 13") + Repeat(Bytes("01 00 01"), kHuge) + Bytes("11 00"),
        Bytes("FF 13") + Repeat(Bytes("02 01"), kHuge) + Bytes("11 00"),
    };
    for (const std::string &pdu : pdus) {
        SCOPED_TRACE(Hex(pdu.substr(0, 24)));
        ExpectCleanFailure(ToXml(pdu), 3, pdu.size());
    }
}

// Arrays and structures nested 30 deep, alternately, around one unsigned value.
TEST(ConverterDeepNesting, OrdinaryNestingConvertsBothWays) {
    constexpr int kDepth = 30;
    std::string pdu = Bytes("FF");
    std::string open, close;
    for (int level = 0; level < kDepth; ++level) {
        const bool array = level % 2 == 0;
        pdu += Bytes(array ? "01 01" : "02 01");
        const std::string pad(2 * static_cast<size_t>(level + 1), ' ');
        open += pad + (array ? "<Array Qty=\"01\">" : "<Structure Qty=\"01\">") + "\r\n";
        // End tags are put in front of those already collected, so the deepest comes first, while
        // start tags are appended. Level 0 is indented by 2 spaces and level 29 by 60, which
        // leaves 62 for the value inside.
        close = pad + (array ? "</Array>" : "</Structure>") + "\r\n" + close;
    }
    pdu += Bytes("11 07");
    const std::string xml = "<Data>\r\n" + open + std::string(2 * (kDepth + 1), ' ') +
                            "<Unsigned Value=\"07\" />\r\n" + close + "</Data>";
    const Outcome toXml = ToXml(pdu);
    ASSERT_TRUE(toXml.ok()) << toXml;
    EXPECT_EQ(toXml.output, xml);
    const Outcome toPdu = ToPdu(xml);
    ASSERT_TRUE(toPdu.ok()) << toPdu;
    EXPECT_EQ(Hex(toPdu.output), Hex(pdu));
}

TEST(ConverterDeepNesting, OrdinaryTypeDescriptionNestingConverts) {
    constexpr int kDepth = 20;
    std::string pdu = Bytes("FF 13");
    for (int level = 0; level < kDepth; ++level)
        pdu += Bytes(level % 2 == 0 ? "01 00 02" : "02 01");
    // The innermost type is LongUnsigned (12), followed by two bytes of contents, 00 01. Ten of
    // the levels are arrays of two, so the description stands for 1024 such values; the conversion
    // is expected to carry the contents without matching them to it.
    pdu += Bytes("12 02 00 01");
    const Outcome xml = ToXml(pdu);
    ASSERT_TRUE(xml.ok()) << xml;
    const Outcome back = ToPdu(xml.output);
    ASSERT_TRUE(back.ok()) << back;
    EXPECT_EQ(Hex(back.output), Hex(pdu));
}

// Whatever depth one direction accepts, the other accepts too, for every kind of nesting.
TEST(ConverterDeepNesting, BothDirectionsAcceptTheSameDepths) {
    const std::string compactOpen = "<Data><CompactArray><ContentDescription>";
    const std::string compactClose =
        "</ContentDescription><ArrayContent Value=\"00\" /></CompactArray></Data>";
    // One kind of nesting, spelled for both directions. The text is xmlPrefix, xmlOpen times the
    // depth, xmlInner, xmlClose times the depth, xmlSuffix; the bytes are pduPrefix, pduLevel
    // times the depth, pduSuffix. The innermost value is part of pduSuffix, and both spellings
    // must describe the same APDU, as the bytes are compared below.
    struct Kind {
        const char *what;
        std::string xmlOpen, xmlInner, xmlClose, xmlPrefix, xmlSuffix;
        std::string pduLevel, pduPrefix, pduSuffix;
    };
    const Kind kinds[] = {
        {"arrays", "<Array Qty=\"01\">", "<NullData />", "</Array>", "<Data>", "</Data>", Bytes("01 01"),
         Bytes("FF"), Bytes("00")},
        {"structures", "<Structure Qty=\"01\">", "<NullData />", "</Structure>", "<Data>", "</Data>",
         Bytes("02 01"), Bytes("FF"), Bytes("00")},
        {"array descriptions", "<Array><NumberOfElements Value=\"0001\" /><TypeDescription>", "<Unsigned />",
         "</TypeDescription></Array>", compactOpen, compactClose, Bytes("01 00 01"), Bytes("FF 13"),
         Bytes("11 01 00")},
        {"structure descriptions", "<Structure Qty=\"01\"><_TypeDescription>", "<Unsigned />",
         "</_TypeDescription></Structure>", compactOpen, compactClose, Bytes("02 01"), Bytes("FF 13"),
         Bytes("11 01 00")},
        // The values the access and notification APDUs carry, below the levels of their records.
        {"arrays in a data notification", "<Array Qty=\"01\">", "<NullData />", "</Array>",
         "<DataNotification><LongInvokeIdAndPriority Value=\"00000001\" /><DateTime Value=\"\" />"
         "<NotificationBody><DataValue>",
         "</DataValue></NotificationBody></DataNotification>", Bytes("01 01"), Bytes("0F 00 00 00 01 00"),
         Bytes("00")},
        {"structures in an event notification", "<Structure Qty=\"01\">", "<NullData />", "</Structure>",
         "<EventNotificationRequest><AttributeDescriptor><ClassId Value=\"0001\" />"
         "<InstanceId Value=\"0000600100FF\" /><AttributeId Value=\"02\" "
         "/></AttributeDescriptor><AttributeValue>",
         "</AttributeValue></EventNotificationRequest>", Bytes("02 01"),
         Bytes("C2 00 00 01 00 00 60 01 00 FF 02"), Bytes("00")},
        {"arrays in an access request's data", "<Array Qty=\"01\">", "<NullData />", "</Array>",
         "<AccessRequest><LongInvokeIdAndPriority Value=\"00000001\" /><DateTime Value=\"\" />"
         "<AccessRequestBody><AccessRequestSpecification Qty=\"00\"></AccessRequestSpecification>"
         "<AccessRequestListOfData Qty=\"01\">",
         "</AccessRequestListOfData></AccessRequestBody></AccessRequest>", Bytes("01 01"),
         Bytes("D9 00 00 00 01 00 00 01"), Bytes("00")},
    };
    for (const Kind &k : kinds) {
        // The depth limit itself is not written down here. The range only has to reach past it for
        // the refusing side to be compared as well.
        for (size_t depth = 1; depth <= 150; ++depth) {
            SCOPED_TRACE(std::string(k.what) + " nested " + std::to_string(depth) + " deep");
            const Outcome toPdu = ToPdu(k.xmlPrefix + Repeat(k.xmlOpen, depth) + k.xmlInner +
                                        Repeat(k.xmlClose, depth) + k.xmlSuffix);
            const std::string pdu = k.pduPrefix + Repeat(k.pduLevel, depth) + k.pduSuffix;
            const Outcome toXml = ToXml(pdu);
            ASSERT_EQ(toPdu.ok(), toXml.ok()) << "XmlToPdu: " << toPdu << "; PduToXml: " << toXml;
            // Agreement alone would also hold if both directions refused everything, so the first
            // 30 depths have to convert.
            if (depth <= 30) {
                ASSERT_TRUE(toPdu.ok()) << toPdu;
            }
            if (toPdu.ok()) {
                ASSERT_EQ(Hex(toPdu.output), Hex(pdu));
            }
        }
    }
}

// A small deterministic generator of canonical Data encodings: shortest lengths, clear unused bits.
class ValueGenerator {
public:
    // The same seed gives the same values in the same order, so a failing value comes up again on
    // the next run.
    explicit ValueGenerator(uint64_t seed) : state_(seed) {}

    std::string Value() {
        std::string out = Bytes("FF");
        Data(out, 0);
        return out;
    }

private:
    uint32_t Next() {
        // A linear congruential step; the unsigned arithmetic wraps modulo 2^64 by design. The low
        // bits of such a generator repeat after short periods, so the upper 31 bits are returned.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    // n must not be zero.
    uint32_t Below(uint32_t n) { return Next() % n; }
    void Random(std::string &out, size_t n) {
        for (size_t i = 0; i < n; ++i)
            out.push_back(static_cast<char>(Next() & 0xFF));
    }
    size_t Size() {
        static constexpr size_t kEdges[] = {0, 1, 127, 128, 255, 256, 300};
        // One time in eight the size is taken from the edges, where the shortest length encoding
        // grows: 127 fits in one byte, 128 needs two (81 80) and 256 three (82 01 00). Otherwise
        // it is 0 to 19.
        return Below(8) == 0 ? kEdges[Below(7)] : Below(20);
    }

    // Appends one encoded value to out, calling itself for the items of arrays and structures.
    // Depth counts the containers around the value.
    void Data(std::string &out, int depth) {
        const DataType *t = &kDataTypes[Below(static_cast<uint32_t>(kDataTypes.size()))];
        const bool container = t->shape == Shape::Array || t->shape == Shape::Structure;
        // From depth 5 on, a container is swapped for a plain value, which ends the recursion. The
        // swap comes before the tag is written, so tag and contents match. The index follows the
        // order of kDataTypes and must be changed if entries move.
        if (container && depth >= 5) t = &kDataTypes[14]; // Unsigned
        out.push_back(static_cast<char>(t->tag));
        switch (t->shape) {
        case Shape::None:
            break;
        case Shape::Integer:
        case Shape::FixedOctets:
            Random(out, static_cast<size_t>(t->width));
            break;
        case Shape::Octets: {
            const size_t n = Size();
            out += Length(n);
            Random(out, n);
            break;
        }
        case Shape::Bits: {
            const size_t bits = Below(4) == 0 ? Size() : Below(40);
            // The length of a bit string counts bits, not bytes.
            out += Length(bits);
            std::string packed;
            Random(packed, (bits + 7) / 8);
            // Clears the unused low bits of the last byte, which the way back would not keep. With
            // 13 bits there are two bytes, and the mask keeps the upper five bits of the second
            // (F8). Whole bytes are skipped, and with them zero bits, where packed is empty and
            // has no back().
            if (bits % 8 != 0) packed.back() = static_cast<char>(packed.back() & (0xFF << (8 - bits % 8)));
            out += packed;
            break;
        }
        case Shape::Array:
        case Shape::Structure: {
            const size_t n = Below(5);
            out += Length(n);
            for (size_t i = 0; i < n; ++i)
                Data(out, depth + 1);
            break;
        }
        case Shape::Compact: {
            // The description comes first, then the length and the contents. The contents are
            // random bytes, not built to fit the described type.
            TypeDescription(out, depth + 1);
            const size_t n = Size();
            out += Length(n);
            Random(out, n);
            break;
        }
        }
    }

    void TypeDescription(std::string &out, int depth) {
        const DataType *t = &kDataTypes[Below(static_cast<uint32_t>(kDataTypes.size()))];
        // A description never names a compact array, and from depth 5 on no array or structure
        // either; NullData takes their place. This also bounds the recursion that starts from
        // Data.
        if (t->shape == Shape::Compact || (depth >= 5 && !IsSimpleDescribable(*t))) t = &kDataTypes[0];
        out.push_back(static_cast<char>(t->tag));
        if (t->shape == Shape::Array) {
            // The number of elements of a described array is two plain bytes, while that of a
            // structure below uses the length encoding. Any two bytes will do, as no elements
            // follow, only one description.
            Random(out, 2);
            TypeDescription(out, depth + 1);
        } else if (t->shape == Shape::Structure) {
            const size_t n = Below(4);
            out += Length(n);
            for (size_t i = 0; i < n; ++i)
                TypeDescription(out, depth + 1);
        }
    }

    uint64_t state_;
};

TEST(ConverterRoundTrip, RandomValuesConvertBackToTheSameBytes) {
    ValueGenerator gen(20240601);
    for (int i = 0; i < 3000; ++i) {
        const std::string pdu = gen.Value();
        SCOPED_TRACE(Hex(pdu.substr(0, 48)));
        const Outcome xml = ToXml(pdu);
        ASSERT_TRUE(xml.ok()) << xml;
        const Outcome back = ToPdu(xml.output);
        ASSERT_TRUE(back.ok()) << back;
        // The bytes can be compared directly only because the generator writes the canonical form;
        // a longer length or a stray unused bit would come back changed.
        ASSERT_EQ(Hex(back.output), Hex(pdu));
    }
}

TEST(ConverterConcurrency, ManyThreadsConvertAtOnce) {
    // Reference outcomes first, one thread; then every thread must reproduce them.
    struct Job {
        bool toPdu;
        std::string input;
        Outcome expected;
    };
    std::vector<Job> jobs;
    for (const TwoWayCase &c : TwoWayCases()) {
        // Each job runs 160 times (8 threads, 20 rounds), so inputs above 4096 bytes are left out.
        if (c.pdu.size() > 4096) continue;
        jobs.push_back({false, c.pdu, ToXml(c.pdu)});
        jobs.push_back({true, c.xml, ToPdu(c.xml)});
    }
    for (const ErrorCase &c : ErrorCases()) {
        if (c.input.size() > 4096) continue;
        const bool toPdu = c.direction == Direction::ToPdu;
        jobs.push_back({toPdu, c.input, toPdu ? ToPdu(c.input) : ToXml(c.input)});
    }
    // The threads count differences here instead of using test assertions, and the one check is
    // made after they have ended.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the thread runs. The jobs are
        // shared by reference, only read, and must not be altered until the threads are joined.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (size_t i = 0; i < jobs.size(); ++i) {
                    // Threads start 13 jobs apart and step by 7, so they work on different inputs
                    // at the same time: in round 0 thread 0 takes 0, 7, 14 and thread 1 takes 13,
                    // 20, 27, modulo the count. A round reaches every job as long as the count is
                    // not a multiple of 7.
                    const Job &j = jobs[(i * 7 + static_cast<size_t>(t) * 13 + static_cast<size_t>(round)) %
                                        jobs.size()];
                    const Outcome o = j.toPdu ? ToPdu(j.input) : ToXml(j.input);
                    // Message and position are compared only for failures; a success is judged by
                    // its code and output.
                    if (o.code != j.expected.code || o.output != j.expected.output ||
                        (o.code != 0 &&
                         (o.message != j.expected.message || o.position != j.expected.position)))
                        ++mismatches;
                }
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Cuts of an input at about 2000 places spread evenly over it (every place of a shorter one).
std::vector<size_t> Cuts(size_t size) {
    std::vector<size_t> cuts;
    // The added 1 keeps the step from being zero. For 5000 bytes it is 3, giving cuts at 0, 3, up
    // to 4998. The full size is never a cut, so at least one byte is always missing.
    const size_t step = size / 2000 + 1;
    for (size_t n = 0; n < size; n += step)
        cuts.push_back(n);
    return cuts;
}

// Every two-way case cut short: its PDU runs out of bytes exactly where it was cut, and its text
// fails (its last end tag is missing) at a position within what is left.
// The two-way cases of the examples and of the behaviours.
std::vector<TwoWayCase> AllTwoWayCases() {
    std::vector<TwoWayCase> all = TwoWayCases();
    // begin() and end() come from two separate calls, so BehaviourCases() has to return the same
    // object each time.
    all.insert(all.end(), BehaviourCases().twoWay.begin(), BehaviourCases().twoWay.end());
    return all;
}

TEST(ConverterCutShort, PduRunsOutOfBytesWhereItEnds) {
    for (const TwoWayCase &c : AllTwoWayCases()) {
        for (size_t n : Cuts(c.pdu.size())) {
            const Outcome o = ToXml(c.pdu.substr(0, n));
            // The position must equal the cut exactly, so the reader may not stop earlier for
            // another reason, nor report the start of the field it was reading. The cut at 0
            // covers empty input.
            EXPECT_TRUE(o.code == 3 && o.message == "TStringWrapper: No more bytes" &&
                        o.position == static_cast<int32_t>(n))
                << c.name << " cut to " << n << " bytes: " << o;
        }
    }
}

TEST(ConverterCutShort, XmlFailsWithinTheText) {
    for (const TwoWayCase &c : AllTwoWayCases()) {
        for (size_t n : Cuts(c.xml.size())) {
            const Outcome o = ToPdu(c.xml.substr(0, n));
            // Here the position is only bounded, because a cut inside a tag and one between tags
            // may be noticed at different places. The code has to be 1 for both.
            EXPECT_TRUE(o.code == 1 && o.position >= 0 && o.position <= static_cast<int32_t>(n))
                << c.name << " cut to " << n << " characters: " << o;
        }
    }
}

} // namespace
} // namespace tex
