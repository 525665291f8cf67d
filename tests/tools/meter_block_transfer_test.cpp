// SPDX-License-Identifier: MIT
// Set and Action with block transfer on the simulated meter: a value written in data blocks
// (Set-Request-With-First-Datablock, -With-Datablock; Set-Response-Datablock, -Last-Datablock),
// method parameters sent in parameter blocks and a long return value answered in parameter blocks
// (Action-Request-With-First-Pblock, -With-Pblock, -For-Next-Pblock; Action-Response-With-Pblock),
// the list forms, and the refusals of blocks out of turn.
#include "meter_apdus.h"

namespace toolstest {
namespace {

constexpr uint32_t kProposed = 0x007E1F; // bits 9 to 14 and 19 to 23
const Bytes kScratch = Hex("0001 0000800000FF"); // class 1, 0.0.128.0.0.255

// An octet string of `size` bytes as a Data value.
Bytes LongOctetString(size_t size) {
    Bytes value{0x09, 0x82, uint8_t(size >> 8), uint8_t(size)};
    for (size_t i = 0; i < size; ++i)
        value.push_back(uint8_t(i % 251));
    return value;
}

// last-block byte, block number, raw data with its A-XDR length
Bytes Block(bool last, uint32_t number, const Bytes &raw) {
    Bytes out = Concat({{uint8_t(last ? 1 : 0)}, Counter(number)});
    dlmstool::AppendLength(out, raw.size());
    return Concat({out, raw});
}

// The pieces of `raw`, `size` bytes each (the last one shorter).
std::vector<Bytes> Pieces(const Bytes &raw, size_t size) {
    std::vector<Bytes> pieces;
    for (size_t at = 0; at < raw.size(); at += size)
        pieces.emplace_back(raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(std::min(raw.size(), at + size)));
    return pieces;
}

class MeterBlockTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(link_.Connected().Code, 0) << link_.Connected().Message;
        Associate(kProposed);
    }
    Bytes Associate(uint32_t conformance) {
        return link_.Exchange(Aarq(Concat({Context(1), UserInformation(InitiateRequest(conformance, 1200))})));
    }
    // Follows Action-Response-With-Pblock to its last block: the joined raw data; `sizes` receives the
    // size of each block's APDU.
    Bytes ActionInBlocks(const Bytes &first, std::vector<size_t> &sizes) {
        sizes.push_back(first.size());
        unsigned blocks = 0;
        return JoinBlocks(
            first, 0xC7, 0xC1, false,
            [&](uint32_t n) {
                const Bytes answer = link_.Exchange(Concat({Hex("C302C1"), Counter(n)}));
                sizes.push_back(answer.size());
                return answer;
            },
            &blocks);
    }
    MeterLink link_{dlmsmeter::MeterConfig{}}; // 1024-byte PDUs both ways
};

TEST_F(MeterBlockTransferTest, LongValueWrittenInDataBlocksReadsBack) {
    const Bytes value = LongOctetString(3000);
    const std::vector<Bytes> pieces = Pieces(value, 600);
    ASSERT_EQ(pieces.size(), 6u);
    for (uint32_t n = 1; n <= pieces.size(); ++n) {
        const bool last = n == pieces.size();
        const Bytes request = n == 1 ? Concat({Hex("C102C1"), kScratch, Hex("0200"), Block(last, n, pieces[0])})
                                     : Concat({Hex("C103C1"), Block(last, n, pieces[n - 1])});
        // Each block but the last acknowledged by its number; the last answered with the result.
        const Bytes expected = last ? Concat({Hex("C503C1 00"), Counter(n)}) : Concat({Hex("C502C1"), Counter(n)});
        EXPECT_EQ(link_.Exchange(request), expected) << "block " << n;
    }
    unsigned blocks = 0;
    EXPECT_EQ(GetInBlocks(link_, Concat({Hex("C001C1"), kScratch, Hex("0200")}), &blocks), value);
    EXPECT_GE(blocks, 3u);
}

TEST_F(MeterBlockTransferTest, DataBlocksOutOfTurnAreRefused) {
    struct Case {
        std::vector<const char *> Requests;
        const char *LastAnswer;
    };
    const Case cases[] = {
        // a next block with no transfer in progress: no-long-set-or-write-in-progress
        {{"C103C1 00 00000001 01AA"}, "C503C1 12 00000001"},
        // block 3 after block 1: data-block-number-invalid, and the transfer is over
        {{"C102C1 0001 0000800000FF 0200 00 00000001 02 0902", "C103C1 01 00000003 02 AABB"}, "C503C1 13 00000003"},
        {{"C102C1 0001 0000800000FF 0200 00 00000001 02 0902", "C103C1 01 00000003 02 AABB",
          "C103C1 01 00000002 02 AABB"},
         "C503C1 12 00000002"},
        // joined bytes that are no Data value: type-unmatched
        {{"C102C1 0001 0000800000FF 0200 01 00000001 03 090501"}, "C503C1 0C 00000001"},
        // a first block numbered 2
        {{"C102C1 0001 0000800000FF 0200 01 00000002 02 0900"}, "C503C1 13 00000002"},
    };
    for (const Case &c : cases) {
        Bytes answer;
        for (const char *request : c.Requests)
            answer = link_.Exchange(Hex(request));
        EXPECT_EQ(answer, Hex(c.LastAnswer)) << c.Requests.back();
    }
}

TEST_F(MeterBlockTransferTest, SetWithListPlainAndInBlocks) {
    // The register and the data object: two results.
    EXPECT_EQ(link_.Exchange(Hex("C104C1 02 0003 0100010800FF 02 00 0001 0000800000FF 02 00"
                                 " 02 0600000007 0902ABCD")),
              Hex("C505C1 02 00 00"));
    EXPECT_EQ(link_.Exchange(Hex("C001C1 0003 0100010800FF 0200")), Hex("C401C100 0600000007"));
    // The value list in one block: the results and the block number.
    EXPECT_EQ(link_.Exchange(Hex("C105C1 02 0003 0100010800FF 02 00 0001 0000800000FF 02 00"
                                 " 01 00000001 09 02 0600000009 0901EE")),
              Hex("C504C1 02 00 00 00000001"));
    EXPECT_EQ(link_.Exchange(Hex("C001C1 0001 0000800000FF 0200")), Hex("C401C100 0901EE"));
}

TEST_F(MeterBlockTransferTest, ParametersInBlocksAndLongReturnValueInBlocks) {
    // Method 1 of the data object takes the parameters as its value and returns them.
    const Bytes value = LongOctetString(2000);
    const std::vector<Bytes> pieces = Pieces(value, 700);
    EXPECT_EQ(link_.Exchange(Concat({Hex("C304C1"), kScratch, Hex("01"), Block(false, 1, pieces[0])})),
              Hex("C704C1 00000001"));
    EXPECT_EQ(link_.Exchange(Concat({Hex("C306C1"), Block(false, 2, pieces[1])})), Hex("C704C1 00000002"));
    // The return value does not fit 1024 bytes: Action-Response-With-Pblock, whose raw data is the
    // action result, the presence byte and the return parameters (Data).
    std::vector<size_t> sizes;
    const Bytes raw = ActionInBlocks(link_.Exchange(Concat({Hex("C306C1"), Block(true, 3, pieces[2])})), sizes);
    EXPECT_EQ(raw, Concat({Hex("00 01 00"), value}));
    EXPECT_EQ(sizes.size(), 2u);
    for (size_t size : sizes)
        EXPECT_LE(size, 1024u);
    // A short call answers at once.
    EXPECT_EQ(link_.Exchange(Concat({Hex("C301C1"), kScratch, Hex("01 01 0902ABCD")})), Hex("C701C1 00 01 00 0902ABCD"));
    // Refusals: the next block with none in progress, and a parameter block out of turn.
    EXPECT_EQ(link_.Exchange(Hex("C302C1 00000001")), Hex("C701C1 10 00")); // no-long-action-in-progress
    link_.Exchange(Concat({Hex("C304C1"), kScratch, Hex("01"), Block(false, 1, pieces[0])}));
    EXPECT_EQ(link_.Exchange(Concat({Hex("C306C1"), Block(true, 5, pieces[1])})), Hex("C701C1 0F 00"));
}

TEST_F(MeterBlockTransferTest, ActionWithList) {
    // Reset the register; echo a short value; a method the data object does not have.
    EXPECT_EQ(link_.Exchange(Hex("C303C1 03 0003 0100010800FF 01 0001 0000800000FF 01 0001 0000800000FF 05"
                                 " 03 0F00 0901AA 0F00")),
              Hex("C703C1 03 00 00 00 01 00 0901AA 03 00"));
}

TEST_F(MeterBlockTransferTest, LongReturnValueWithoutBlockTransferIsRefused) {
    link_.Exchange(Hex("6203800100"));
    Associate(kProposed & ~0x000400u); // no block transfer with action (bit 13)
    // Parameters in blocks are still taken, but their return value of 1504 bytes cannot be sent.
    const std::vector<Bytes> pieces = Pieces(LongOctetString(1500), 800);
    EXPECT_EQ(link_.Exchange(Concat({Hex("C304C1"), kScratch, Hex("01"), Block(false, 1, pieces[0])})),
              Hex("C704C1 00000001"));
    EXPECT_EQ(link_.Exchange(Concat({Hex("C306C1"), Block(true, 2, pieces[1])})), Hex("D80104"));
    EXPECT_EQ(link_.Exchange(Concat({Hex("C301C1"), kScratch, Hex("01 01 0902ABCD")})), Hex("C701C1 00 01 00 0902ABCD"));
}

} // namespace
} // namespace toolstest
