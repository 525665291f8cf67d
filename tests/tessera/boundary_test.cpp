// SPDX-License-Identifier: MIT
// The C boundary: arguments, handles, the result record, memory exhaustion, nesting and threads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "convert.h"
#include "tessera/frame/driver.h"

using namespace tessera_test;

namespace {

// Exercises the C interface from the caller's side: what a call writes to the result record and
// the output handle on success, on failure and with unusable arguments. Untouched fills a record
// with recognisable values, so a field that was left alone can be told from one that was written.
// The two array builders give the same nested value as text and as bytes, and the memory, depth
// and thread tests compare conversions against them. A handle returned by a successful call
// belongs to the caller until it is released.
TConversionResult Untouched() {
    TConversionResult r;
    std::memset(&r, 0, sizeof r);
    // Not a code that the calls are expected to return here (0, 1 or 3), so a call that fails to
    // write Code shows up.
    r.Code = 77;
    std::strcpy(r.Message, "left by the caller");
    r.Position = 1234;
    return r;
}

std::string NestedArraysXml(int n) {
    std::string s = "<Data>";
    // Each array declares and holds exactly one item, the next array, and the innermost holds the
    // null. Every opening tag is 16 characters, which the position checks rely on.
    for (int i = 0; i < n; ++i)
        s += "<Array Qty=\"01\">";
    s += "<NullData />";
    for (int i = 0; i < n; ++i)
        s += "</Array>";
    return s + "</Data>";
}

Bytes NestedArraysPdu(int n) {
    // FF, then tag 01 and count 01 for each array, then 00 for the null. Two arrays give FF 01 01
    // 01 01 00, and n arrays take 2n + 2 bytes.
    Bytes b{0xFF};
    for (int i = 0; i < n; ++i)
        b.insert(b.end(), {0x01, 0x01});
    b.push_back(0x00);
    return b;
}

} // namespace

TEST(Boundary, ResultRecordLayout) {
    // C callers depend on these offsets: a 4-byte code, 256 bytes of message and a 4-byte position
    // make 264 with no padding.
    EXPECT_EQ(sizeof(TConversionResult), 264u);
    EXPECT_EQ(offsetof(TConversionResult, Message), 4u);
    EXPECT_EQ(offsetof(TConversionResult, Position), 260u);
    EXPECT_STREQ(TesseraVersion(), TesseraVersion());
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(std::string(TesseraVersion()).rfind("tessera ", 0), 0u);
}

TEST(Boundary, SuccessLeavesMessageAndPositionAloneAndHandsOutABuffer) {
    TConversionResult r = Untouched();
    TOutputBuffer out = reinterpret_cast<TOutputBuffer>(&r); // garbage the call must overwrite
    XmlToPdu("<Data><Unsigned Value=\"05\" /></Data>", &out, &r);
    EXPECT_EQ(r.Code, 0);
    EXPECT_STREQ(r.Message, "left by the caller");
    EXPECT_EQ(r.Position, 1234);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(TesseraBufferSize(out), 3);
    EXPECT_EQ(std::memcmp(TesseraBufferData(out), "\xFF\x11\x05", 3), 0);
    // Releasing also clears the caller's handle, which lets the same variable be passed to the
    // next call.
    TesseraReleaseBuffer(&out);
    EXPECT_EQ(out, nullptr);

    const uint8_t pdu[] = {0xFF, 0x11, 0x05};
    PduToXml(pdu, 3, &out, &r);
    ASSERT_EQ(r.Code, 0);
    const char *text = reinterpret_cast<const char *>(TesseraBufferData(out));
    // The text is built from the reported size rather than up to the NUL, so a wrong size is
    // caught here.
    EXPECT_EQ(std::string(text, static_cast<size_t>(TesseraBufferSize(out))),
              Lines({"<Data>", "  <Unsigned Value=\"05\" />", "</Data>"}));
    EXPECT_EQ(text[TesseraBufferSize(out)], '\0'); // a NUL follows, not counted
    TOutputBuffer second = nullptr;
    PduToXml(pdu, 3, &second, &r);
    // Both buffers are still held at this point, so equal inputs must not share one handle.
    EXPECT_NE(second, out);
    TesseraReleaseBuffer(&out);
    TesseraReleaseBuffer(&second);
}

TEST(Boundary, FailureLeavesTheHandleNull) {
    TConversionResult r = Untouched();
    TOutputBuffer out = reinterpret_cast<TOutputBuffer>(&r);
    // FE is one byte, but a Long needs two, so the conversion fails after the handle has been
    // passed in.
    XmlToPdu("<Data><Long Value=\"FE\" /></Data>", &out, &r);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(out, nullptr);
    // Release accepts a handle that is already null and also a null pointer to a handle, so
    // callers can clean up after a failure without testing first. The accessors answer null and 0.
    TesseraReleaseBuffer(&out);
    EXPECT_EQ(out, nullptr);
    TesseraReleaseBuffer(nullptr);
    EXPECT_EQ(TesseraBufferData(nullptr), nullptr);
    EXPECT_EQ(TesseraBufferSize(nullptr), 0);
}

TEST(Boundary, ArgumentsThatCannotBeConverted) {
    struct Case {
        const char *What;
        // Holds a copy of the record, since the same variable is filled again before the next
        // call. The checks can then run together at the end.
        TConversionResult Result;
        int32_t Code;
        const char *Message;
    };
    std::vector<Case> cases;
    TOutputBuffer out = nullptr;
    const uint8_t byte = 0xFF;

    TConversionResult r = Untouched();
    XmlToPdu(nullptr, &out, &r);
    cases.push_back({"null text", r, 1, "Null XML text"});
    r = Untouched();
    XmlToPdu("<Data><NullData /></Data>", nullptr, &r);
    cases.push_back({"null handle pointer (xml)", r, 1, "Null output handle pointer"});
    r = Untouched();
    PduToXml(&byte, -1, &out, &r);
    cases.push_back({"negative length", r, 3, "Negative PDU length"});
    r = Untouched();
    PduToXml(nullptr, 5, &out, &r);
    cases.push_back({"null pdu", r, 3, "Null PDU pointer"});
    r = Untouched();
    PduToXml(&byte, 1, nullptr, &r);
    cases.push_back({"null handle pointer (pdu)", r, 3, "Null output handle pointer"});
    r = Untouched();
    // A null pointer is accepted when the length is 0. The call gets as far as reading the first
    // byte and fails there, unlike the null pointer with length 5.
    PduToXml(nullptr, 0, &out, &r);
    cases.push_back({"null pdu, no bytes", r, 3, "TStringWrapper: No more bytes"});

    for (const Case &c : cases) {
        EXPECT_EQ(c.Result.Code, c.Code) << c.What;
        EXPECT_STREQ(c.Result.Message, c.Message) << c.What;
        // Unlike a success, a failure overwrites the position: 1234 becomes 0 even when no input
        // was read.
        EXPECT_EQ(c.Result.Position, 0) << c.What;
    }
    EXPECT_EQ(out, nullptr);

    // Nowhere to report: nothing is converted, and a stale handle is not left behind.
    TOutputBuffer stale = reinterpret_cast<TOutputBuffer>(&r);
    // Both inputs here are valid, so a null handle can only come from the missing result record.
    XmlToPdu("<Data>\r\n  <NullData />\r\n</Data>", &stale, nullptr);
    EXPECT_EQ(stale, nullptr);
    stale = reinterpret_cast<TOutputBuffer>(&r);
    PduToXml(reinterpret_cast<const uint8_t *>("\xFF\x00"), 2, &stale, nullptr);
    EXPECT_EQ(stale, nullptr);
}

TEST(Boundary, MessageIsCutTo255Characters) {
    // The tag is 302 characters long, which is the expected position. The prefix of the message
    // takes 19 characters, leaving room for 236 of the 300 letters.
    std::string name(300, 'N');
    Outcome o = ToPdu("<" + name + ">");
    EXPECT_EQ(o.Code, 1);
    EXPECT_EQ(o.Message, ("Unknown Identifier " + name).substr(0, 255));
    EXPECT_EQ(o.Position, 302);
}

TEST(Boundary, GetRequestExampleTextAfterTheApduIsIgnored) {
    Outcome o = ToPdu("<Data><NullData /></Data><Garbage");
    EXPECT_TRUE(o.Ok());
    EXPECT_EQ(HexOf(o.Pdu()), "FF 00");
}

TEST(Boundary, MemoryExhaustionBecomesAFailureResult) {
    const std::string xml = NestedArraysXml(20);
    const Bytes pdu = NestedArraysPdu(20);
    int failedXml = 0, failedPdu = 0;
    // The limits run 0, 1000, 3000, 7000 and so on up to 127000, so memory runs out at different
    // stages of a conversion.
    for (size_t limit = 0; limit < 200000; limit = limit * 2 + 1000) {
        TConversionResult r{};
        TOutputBuffer out = nullptr;
        tessera::ConvertXmlToPdu(xml.c_str(), &out, &r, limit);
        if (r.Code != 0) {
            ++failedXml;
            EXPECT_STREQ(r.Message, "Out of memory");
            EXPECT_EQ(out, nullptr);
        }
        TesseraReleaseBuffer(&out);
        tessera::ConvertPduToXml(pdu.data(), static_cast<int32_t>(pdu.size()), &out, &r, limit);
        if (r.Code != 0) {
            ++failedPdu;
            EXPECT_EQ(r.Code, 3);
            // Which message appears depends on where memory ran out. The second one names the size
            // of the input: FF, twenty pairs and the final 00 are 42 bytes.
            EXPECT_TRUE(std::string(r.Message) == "Out of memory" ||
                        std::string(r.Message) == "TStringWrapper: malloc failed, DataSize=42")
                << r.Message;
            EXPECT_EQ(out, nullptr);
        }
        TesseraReleaseBuffer(&out);
    }
    // Without these counts the test would also pass if no limit ever caused a failure, since the
    // checks above run only on failure.
    EXPECT_GT(failedXml, 0);
    EXPECT_GT(failedPdu, 0);
    TConversionResult r{};
    TOutputBuffer out = nullptr;
    tessera::ConvertPduToXml(pdu.data(), static_cast<int32_t>(pdu.size()), &out, &r, 0);
    EXPECT_STREQ(r.Message, "TStringWrapper: malloc failed, DataSize=42");
    EXPECT_EQ(r.Position, 0);
}

TEST(Boundary, NestingIsBoundedInBothDirections) {
    // Each array takes two levels (the container and its item choice), so 127 arrays fit within 256.
    static_assert(TESSERA_MAX_DEPTH == 256);
    Outcome deepest = ToPdu(NestedArraysXml(127));
    ASSERT_TRUE(deepest.Ok()) << deepest.Message;
    EXPECT_EQ(deepest.Pdu(), NestedArraysPdu(127));
    Outcome back = ToXml(NestedArraysPdu(127));
    ASSERT_TRUE(back.Ok()) << back.Message;
    EXPECT_EQ(ToPdu(back.Output).Pdu(), NestedArraysPdu(127));

    Outcome xml = ToPdu(NestedArraysXml(128));
    EXPECT_EQ(xml.Code, 1);
    EXPECT_EQ(xml.Message, "Nesting deeper than 256 levels");
    // The position is just after the 128th opening tag: 6 characters for the Data tag and 128 * 16
    // for the arrays, 2054 in all.
    EXPECT_EQ(xml.Position, 6 + 128 * 16);
    Outcome pdu = ToXml(NestedArraysPdu(128));
    EXPECT_EQ(pdu.Code, 3);
    EXPECT_EQ(pdu.Message, "Nesting deeper than 256 levels");
    // FF and 127 pairs take 255 bytes, so the tag of the 128th array is at offset 255 and the
    // position after reading it is 256.
    EXPECT_EQ(pdu.Position, 256);

    // Far deeper input ends the same way instead of exhausting the stack.
    EXPECT_EQ(ToPdu(NestedArraysXml(200000)).Message, "Nesting deeper than 256 levels");
    EXPECT_EQ(ToXml(NestedArraysPdu(200000)).Message, "Nesting deeper than 256 levels");
    // Type descriptions recurse on their own path, separate from data values, so the bound is
    // tested there too. Both inputs are cut off after the last opening, which does not matter
    // because the depth fails first.
    std::string descriptions = "<Data><CompactArray><ContentDescription>";
    for (int i = 0; i < 1000; ++i)
        descriptions += "<Array><NumberOfElements Value=\"0001\" /><TypeDescription>";
    EXPECT_EQ(ToPdu(descriptions).Message, "Nesting deeper than 256 levels");
    Bytes types{0xFF, 0x13};
    for (int i = 0; i < 1000; ++i)
        types.insert(types.end(), {0x01, 0x00, 0x01});
    EXPECT_EQ(ToXml(types).Message, "Nesting deeper than 256 levels");
}

TEST(Boundary, ManyThreadsConvertAtOnce) {
    struct Job {
        std::string Xml;
        Bytes Pdu;
    };
    // Filled before any thread starts and only read afterwards, so the threads share it without a
    // lock.
    std::vector<Job> jobs;
    for (int n = 0; n < 16; ++n)
        jobs.push_back({NestedArraysXml(n), NestedArraysPdu(n)});
    jobs.push_back({"<glo_GetRequest Value=\"3000000001\" />", Hex("C8 05 30 00 00 00 01")});
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes only its own element, so no lock is needed, and
    // the totals are read after the joins.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // Adding the thread number makes the threads start on different jobs, so different
                // inputs are converted at the same time.
                const Job &job = jobs[static_cast<size_t>(i + t) % jobs.size()];
                Outcome p = ToPdu(job.Xml);
                if (!p.Ok() || p.Pdu() != job.Pdu) ++failures[static_cast<size_t>(t)];
                Outcome x = ToXml(job.Pdu);
                if (!x.Ok() || ToPdu(x.Output).Pdu() != job.Pdu) ++failures[static_cast<size_t>(t)];
                // A failing conversion is mixed in with the successful ones; its message must be
                // its own and not one from another thread.
                Outcome bad = ToXml(Hex("FF 08"));
                if (bad.Message != "T_Data : illegal Tag 8") ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (auto &th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}
