// SPDX-License-Identifier: MIT
// The C boundary: the result record, the buffer handles and arguments that no conversion can use.
#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "conversion.h"

namespace tex {
namespace {

// The offsets leave 256 bytes for the message, from 4 up to 260, which is room for 255 characters
// and a terminating zero. The position takes the last four of the 264 bytes.
TEST(ConverterBoundary, ResultRecordHasTheFixedLayout) {
    EXPECT_EQ(sizeof(TConversionResult), 264u);
    EXPECT_EQ(offsetof(TConversionResult, Code), 0u);
    EXPECT_EQ(offsetof(TConversionResult, Message), 4u);
    EXPECT_EQ(offsetof(TConversionResult, Position), 260u);
}

TEST(ConverterBoundary, VersionIsOneConstantText) {
    const char *v = TesseraVersion();
    ASSERT_NE(v, nullptr);
    EXPECT_GT(std::strlen(v), 0u);
    // Compares the pointers, not the characters: a second call has to return the same address.
    EXPECT_EQ(TesseraVersion(), v);
}

TEST(ConverterBoundary, EachConversionHandsOutItsOwnBuffer) {
    TConversionResult r{};
    TOutputBuffer a = nullptr, b = nullptr, x = nullptr;
    XmlToPdu("<Data><Unsigned Value=\"05\" /></Data>", &a, &r);
    ASSERT_EQ(r.Code, 0);
    XmlToPdu("<Data><Unsigned Value=\"05\" /></Data>", &b, &r);
    ASSERT_EQ(r.Code, 0);
    // These three octets are the binary form of the XML text above, so they serve both as input
    // here and as the expected contents of buffer b below.
    const uint8_t pdu[] = {0xFF, 0x11, 0x05};
    PduToXml(pdu, 3, &x, &r);
    ASSERT_EQ(r.Code, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(TesseraBufferData(a), TesseraBufferData(b));
    TesseraReleaseBuffer(&a);
    EXPECT_EQ(a, nullptr);
    // The other buffers are untouched by releasing the first.
    ASSERT_EQ(TesseraBufferSize(b), 3);
    EXPECT_EQ(std::memcmp(TesseraBufferData(b), pdu, 3), 0);
    const char *text = reinterpret_cast<const char *>(TesseraBufferData(x));
    // The string is built from the reported size, so a wrong size shows up as a difference.
    EXPECT_EQ(std::string(text, static_cast<size_t>(TesseraBufferSize(x))),
              "<Data>\r\n  <Unsigned Value=\"05\" />\r\n</Data>");
    TesseraReleaseBuffer(&b);
    TesseraReleaseBuffer(&x);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(x, nullptr);
    TesseraReleaseBuffer(&x); // already null: nothing happens
    EXPECT_EQ(x, nullptr);
}

TEST(ConverterBoundary, ArgumentsThatCannotBeConvertedFailCleanly) {
    const uint8_t pdu[] = {0xFF, 0x11, 0x05};
    struct Call {
        const char *what;
        const uint8_t *pdu;
        int32_t length;
    };
    // A null pointer fails even with length 0, and INT32_MIN is included because it has no
    // positive counterpart in 32 bits.
    const Call calls[] = {
        {"null PDU with a length", nullptr, 5},   {"negative length", pdu, -1},
        {"most negative length", pdu, INT32_MIN}, {"null PDU, negative length", nullptr, -3},
        {"null PDU, no bytes", nullptr, 0},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.what);
        const Outcome o = ToXml(c.pdu, c.length);
        EXPECT_EQ(o.code, 3);
        EXPECT_FALSE(o.message.empty());
    }
    const Outcome o = ToPdu(static_cast<const char *>(nullptr));
    EXPECT_EQ(o.code, 1);
    EXPECT_FALSE(o.message.empty());

    // No handle variable to store into, or no record to report in: refused without a crash or a leak.
    TConversionResult r{};
    XmlToPdu("<Data><NullData /></Data>", nullptr, &r);
    EXPECT_EQ(r.Code, 1);
    PduToXml(pdu, 3, nullptr, &r);
    EXPECT_EQ(r.Code, 3);
    // Without a record the outcome cannot be reported, so the handle has to stay null after both
    // calls and there is nothing to release.
    TOutputBuffer b = nullptr;
    XmlToPdu("<Data><NullData /></Data>", &b, nullptr);
    PduToXml(pdu, 3, &b, nullptr);
    EXPECT_EQ(b, nullptr);
    TesseraReleaseBuffer(nullptr);
}

// The fixed beginning takes 19 characters, so 236 of the 1000 letters remain in the message: 19 +
// 236 = 255.
TEST(ConverterBoundary, MessageIsCutTo255Characters) {
    const Outcome o = ToPdu("<" + std::string(1000, 'Q') + " />");
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.message.size(), 255u);
    EXPECT_EQ(o.message.substr(0, 19), "Unknown Identifier ");
}

} // namespace
} // namespace tex
