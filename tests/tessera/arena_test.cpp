// SPDX-License-Identifier: MIT
// The arena's blocks outlive a conversion on the same thread (bounded), and the memory limit still
// holds when the kept blocks are larger than it allows.
#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tessera.h"
#include "tessera/frame/arena.h"
#include "tessera/frame/driver.h"

namespace {

using tessera::TArena;

// Allocates `bytes` in pieces of 1000 from a fresh arena and lets it go.
void Churn(size_t bytes) {
    TArena arena;
    for (size_t done = 0; done < bytes; done += 1000)
        arena.Allocate(1000);
}

TEST(Arena, NextArenaOnTheThreadReusesTheBlocks) {
    void *first = nullptr;
    {
        TArena arena;
        first = arena.Allocate(100);
    }
    TArena again;
    EXPECT_EQ(again.Allocate(100), first) << "the block went back to the heap";

    // Another thread has its own blocks: the one this thread keeps (and uses) is not handed out there.
    void *elsewhere = nullptr;
    std::thread([&] {
        TArena arena;
        elsewhere = arena.Allocate(100);
    }).join();
    EXPECT_NE(elsewhere, first);
}

#if defined(__GLIBC__)
TEST(Arena, AHugeConversionDoesNotPinItsMemory) {
    Churn(1 << 20); // let the cache fill up to what it keeps
    const size_t before = mallinfo2().uordblks;
    Churn(64 << 20);
    const size_t after = mallinfo2().uordblks;
    // What the thread keeps is bounded by a few MiB, far below the 64 MiB the arena took.
    EXPECT_LT(after, before + (8u << 20));
}
#endif

TEST(Arena, LimitHoldsWithLargerKeptBlocks) {
    Churn(4 << 20); // the cache now holds 64 KiB blocks
    TArena small(10000);
    EXPECT_NE(small.Allocate(100), nullptr);
    EXPECT_LE(small.Reserved(), 10000u);
    TArena tiny(1000);
    EXPECT_THROW(tiny.Allocate(2000), std::bad_alloc);
}

// The output released last on a thread holds the next output made there (when it is large enough
// and the memory limit allows it); the bytes are those of the conversion either way.
TEST(Arena, ReleasedOutputHoldsTheNextOneOnTheThread) {
    const char *xml = "<Data><Unsigned Value=\"05\" /></Data>";
    TConversionResult r{};
    TOutputBuffer out = nullptr;
    XmlToPdu(xml, &out, &r);
    ASSERT_EQ(r.Code, 0);
    const uint8_t *first = TesseraBufferData(out);
    TesseraReleaseBuffer(&out);
    XmlToPdu(xml, &out, &r);
    ASSERT_EQ(r.Code, 0);
    EXPECT_EQ(TesseraBufferData(out), first);
    ASSERT_EQ(TesseraBufferSize(out), 3);
    EXPECT_EQ(TesseraBufferData(out)[0], 0xFF);
    EXPECT_EQ(TesseraBufferData(out)[2], 0x05);

    // Another thread keeps its own: the block this thread holds is not handed out there.
    const uint8_t *elsewhere = nullptr;
    std::thread([&] {
        TConversionResult mine{};
        TOutputBuffer other = nullptr;
        XmlToPdu(xml, &other, &mine);
        elsewhere = TesseraBufferData(other);
        TesseraReleaseBuffer(&other);
    }).join();
    EXPECT_NE(elsewhere, first);
    TesseraReleaseBuffer(&out);

    // A limit below the kept block's size: a fresh block, and the limit still holds.
    tessera::ConvertXmlToPdu(xml, &out, &r, 10);
    EXPECT_EQ(r.Code, 1);
    EXPECT_STREQ(r.Message, "Out of memory");
    EXPECT_EQ(out, nullptr);
    XmlToPdu(xml, &out, &r);
    EXPECT_EQ(TesseraBufferData(out), first);
    TesseraReleaseBuffer(&out);

    // A long PDU grows out of the kept block.
    std::string longer = "<Data><OctetString Value=\"" + std::string(2000, 'A') + "\" /></Data>";
    XmlToPdu(longer.c_str(), &out, &r);
    ASSERT_EQ(r.Code, 0);
    ASSERT_EQ(TesseraBufferSize(out), 1005); // FF 09 82 03 E8 and the bytes
    EXPECT_EQ(TesseraBufferData(out)[1004], 0xAA);
    TesseraReleaseBuffer(&out);
}

// PduToXml keeps and takes the block of its output the same way (on a thread that keeps none yet).
TEST(Arena, ReleasedXmlTextHoldsTheNextOne) {
    std::thread([] {
        const uint8_t pdu[] = {0xFF, 0x11, 0x05};
        TConversionResult r{};
        TOutputBuffer out = nullptr;
        PduToXml(pdu, 3, &out, &r);
        ASSERT_EQ(r.Code, 0);
        const uint8_t *first = TesseraBufferData(out);
        const std::string text(reinterpret_cast<const char *>(first),
                               static_cast<size_t>(TesseraBufferSize(out)));
        TesseraReleaseBuffer(&out);
        PduToXml(pdu, 3, &out, &r);
        ASSERT_EQ(r.Code, 0);
        EXPECT_EQ(TesseraBufferData(out), first);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(TesseraBufferData(out)),
                              static_cast<size_t>(TesseraBufferSize(out))),
                  text);
        TesseraReleaseBuffer(&out);
        // An XML text too long for the kept block gets a block of its own.
        std::vector<uint8_t> longer = {0xFF, 0x09, 0x82, 0x03, 0xE8};
        longer.resize(5 + 1000, 0xAB);
        PduToXml(longer.data(), static_cast<int32_t>(longer.size()), &out, &r);
        ASSERT_EQ(r.Code, 0);
        EXPECT_NE(TesseraBufferData(out), first);
        const char *xml = reinterpret_cast<const char *>(TesseraBufferData(out));
        EXPECT_EQ(std::strlen(xml), static_cast<size_t>(TesseraBufferSize(out))); // whole, NUL behind it
        TesseraReleaseBuffer(&out);
    }).join();
}

// The memory running out while the PDU grows is a failure of producing the output: position 0, as
// for every failure of the output.
TEST(Arena, OutputBeyondTheLimitFailsAtPositionZero) {
    std::string xml = "<Data><OctetString Value=\"" + std::string(4000, 'A') + "\" /></Data>";
    TConversionResult r{};
    TOutputBuffer out = nullptr;
    tessera::ConvertXmlToPdu(xml.c_str(), &out, &r, 1500);
    EXPECT_EQ(r.Code, 1);
    EXPECT_STREQ(r.Message, "Out of memory");
    EXPECT_EQ(r.Position, 0);
    EXPECT_EQ(out, nullptr);
    tessera::ConvertXmlToPdu(xml.c_str(), &out, &r, 4000);
    ASSERT_EQ(r.Code, 0) << r.Message;
    EXPECT_EQ(TesseraBufferSize(out), 2005);
    TesseraReleaseBuffer(&out);
}

} // namespace
