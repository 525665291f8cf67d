// SPDX-License-Identifier: MIT
// Known-answer vectors for the building blocks, run on the portable and the hardware path.
#include <cstring>

#include "ferrule/exception.h"
#include "ferrule/gcm.h"
#include "ferrule/hex.h"
#include "ferrule/keywrap.h"
#include "support.h"

namespace ferrule_test {
namespace {

using ferrule::ActiveEngine;
using ferrule::Bytes;

// Checks AES, GCM, key wrap and the hex parser against recorded answers and against each other.
// The TEST_P cases take their engine from ActiveEngine(), which the fixture has switched to the
// current path before the body runs, so one body covers each path. Vector cases decode record
// fields with Hex and compare results as text, so the files must use the letter case that ToHex
// prints. The hex parser cases are plain TESTs because they use no engine.
class Primitives : public OnEachPath {};
FERRULE_ON_EACH_PATH(Primitives);

TEST_P(Primitives, AesVectors) {
    const auto records = ReadVectors("aes128.txt");
    // An empty record list would run the loop zero times and let the test pass without checking
    // anything.
    ASSERT_FALSE(records.empty());
    for (const Record &r : records) {
        const ByteString key = Hex(r.at("Key")), pt = Hex(r.at("PT")), ct = Hex(r.at("CT"));
        std::uint8_t out[16];
        ferrule::AesEncryptBlock(ActiveEngine(), key.data(), pt.data(), out);
        EXPECT_EQ(ToHex(out, 16), r.at("CT")) << "key " << r.at("Key");
    }
}

// Several blocks in one call: the portable code works on four at a time, the hardware one on eight.
TEST_P(Primitives, AesBlocksInOneCallMatchSingleBlocks) {
    const ByteString key = Hex("2B7E151628AED2A6ABF7158809CF4F3C");
    ferrule::AesKeySchedule schedule;
    ActiveEngine().aes->expand(schedule, key.data());
    // Nine blocks leave a remainder on both widths: 4 + 4 + 1 for the portable code and 8 + 1 for
    // the hardware code.
    ByteString in(16 * 9), together(in.size());
    // Since 7 is odd, the 144 bytes are all different modulo 256 (i = 37 gives 260, stored as 4).
    // No two blocks are alike, so swapped or repeated blocks show up.
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<std::uint8_t>(i * 7 + 1);
    ActiveEngine().aes->encrypt_blocks(schedule, in.data(), together.data(), 9);
    for (std::size_t b = 0; b < 9; ++b) {
        std::uint8_t single[16];
        // The reference result starts from the raw key, not from the schedule expanded above.
        ferrule::AesEncryptBlock(ActiveEngine(), key.data(), in.data() + 16 * b, single);
        EXPECT_EQ(ToHex(single, 16), ToHex(together.data() + 16 * b, 16)) << "block " << b;
    }
}

TEST_P(Primitives, GcmVectors) {
    const auto records = ReadVectors("gcm128.txt");
    ASSERT_GE(records.size(), 27u);
    for (const Record &r : records) {
        const ByteString key = Hex(r.at("Key")), iv = Hex(r.at("IV")), pt = Hex(r.at("PT")),
                         aad = Hex(r.at("AAD")), tag = Hex(r.at("Tag"));
        ByteString ct(pt.size());
        std::uint8_t full_tag[16];
        // No IV length is passed, so a record's IV must have the length the function expects.
        ferrule::GcmEncrypt(ActiveEngine(), key.data(), iv.data(), {aad.data(), aad.size()}, pt.data(),
                            ct.data(), pt.size(), full_tag);
        EXPECT_EQ(ToHex(ct), r.at("CT"));
        // The call yields 16 tag bytes; a record with a shorter tag is compared with the leading
        // bytes, and decryption below gets that shorter length.
        EXPECT_EQ(ToHex(full_tag, tag.size()), r.at("Tag"));

        ByteString opened(pt.size(), 0xEE);
        EXPECT_TRUE(ferrule::GcmDecrypt(ActiveEngine(), key.data(), iv.data(), {aad.data(), aad.size()},
                                        ct.data(), opened.data(), ct.size(), tag.data(), tag.size()));
        EXPECT_EQ(ToHex(opened), r.at("PT"));

        // A changed tag byte is refused and no plaintext is written.
        ByteString bad_tag = tag;
        // Flipping the last byte shows that the comparison reaches the end of the tag. The tag
        // must not be empty, because back() needs an element.
        bad_tag.back() ^= 0x01;
        // The 0xEE filling reveals plaintext as well as a buffer cleared to zero.
        ByteString untouched(pt.size(), 0xEE);
        EXPECT_FALSE(ferrule::GcmDecrypt(ActiveEngine(), key.data(), iv.data(), {aad.data(), aad.size()},
                                         ct.data(), untouched.data(), ct.size(), bad_tag.data(),
                                         bad_tag.size()));
        EXPECT_EQ(untouched, ByteString(pt.size(), 0xEE));
    }
}

// The AAD may arrive in pieces (SC, AK, APDU); every way of cutting it gives the same tag.
TEST_P(Primitives, TagDoesNotDependOnHowTheAadIsCut) {
    const ByteString key = Hex("FEFFE9928665731C6D6A8F9467308308"), iv = Hex("CAFEBABEFACEDBADDECAF888");
    // Neither length is a multiple of 16 (70 = 4 * 16 + 6, 150 = 9 * 16 + 6), so both AAD and data
    // end in a partial block.
    ByteString aad(70), data(150);
    for (std::size_t i = 0; i < aad.size(); ++i)
        aad[i] = static_cast<std::uint8_t>(0xA0 + i);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    // The key object is built from total lengths, which no cut changes, so one object serves all
    // the Tag calls.
    const ferrule::GcmKey gcm(ActiveEngine(), key.data(), iv.data(),
                              ferrule::HashedBlocks(aad.size(), data.size()), data.size());
    std::uint8_t whole[16];
    gcm.Tag({Bytes{aad.data(), aad.size()}}, data.data(), data.size(), whole);
    // Cuts fall inside 16-byte blocks and also give empty pieces: a = 3, b = 10 makes 3, 7 and 60
    // bytes, while a = b = 0 leaves the first two empty.
    for (std::size_t a = 0; a <= aad.size(); ++a) {
        for (std::size_t b = a; b <= aad.size(); b += 7) {
            std::uint8_t cut[16];
            gcm.Tag({Bytes{aad.data(), a}, Bytes{aad.data() + a, b - a}, Bytes{aad.data() + b, aad.size() - b}},
                    data.data(), data.size(), cut);
            ASSERT_EQ(ToHex(cut, 16), ToHex(whole, 16)) << "cuts at " << a << " and " << b;
        }
    }
}

TEST_P(Primitives, KeyWrapVectors) {
    int checked = 0;
    for (const Record &r : ReadVectors("keywrap.txt")) {
        if (r.count("KeyData") == 0) continue; // unwrap-only failure vectors
        const ByteString kek = Hex(r.at("KEK")), data = Hex(r.at("KeyData"));
        // Wrapping adds 8 bytes, and the length goes in as a count of 8-byte units: a 16-byte key
        // is passed as 2 and gives 24 bytes.
        ByteString wrapped(data.size() + 8);
        ferrule::WrapKey(ActiveEngine(), kek.data(), data.data(), data.size() / 8, wrapped.data());
        EXPECT_EQ(ToHex(wrapped), r.at("Wrapped"));
        ++checked;
    }
    // Skipped records do not count, so a file holding nothing but failure vectors cannot pass.
    EXPECT_GE(checked, 5);
}

struct HexCase {
    const char *text;
    const char *bytes; // nullptr: "HexStrToByteStr: Illegal character"
};

TEST(HexStrToByteStr, Table) {
    // Spaces are skipped even between the two digits of a byte, a tab is refused, and an odd last
    // digit is dropped: "ABC" gives AB.
    const HexCase cases[] = {
        {"", ""},
        {"0A 1b", "0A1B"},
        {"ABC", "AB"},
        {"a b c d", "ABCD"},
        {"  00ff\x20", "00FF"},
        {"0123456789abcdefABCDEF", "0123456789ABCDEFABCDEF"},
        {"0G", nullptr},
        {"G0", nullptr},
        {"00\t", nullptr},
        {"0x00", nullptr},
        {"00-11", nullptr},
        {"\xC3\xA9", nullptr},
    };
    for (const HexCase &c : cases) {
        std::uint8_t out[32];
        if (c.bytes == nullptr) {
            try {
                ferrule::HexStrToByteStr(c.text, out, sizeof out);
                ADD_FAILURE() << "accepted " << c.text;
            } catch (const ferrule::Exception &e) {
                EXPECT_STREQ(e.Text(), "HexStrToByteStr: Illegal character");
            }
            continue;
        }
        const std::size_t n = ferrule::HexStrToByteStr(c.text, out, sizeof out);
        EXPECT_EQ(ToHex(out, n), c.bytes) << "text '" << c.text << "'";
    }
}

// The count covers the whole text even where the output holds fewer bytes.
TEST(HexStrToByteStr, CountsBeyondTheCapacity) {
    std::uint8_t out[2] = {0, 0};
    // Ten digits make five bytes, of which 01 and 02 fit; a count above the capacity tells the
    // caller that the output was cut.
    EXPECT_EQ(ferrule::HexStrToByteStr("0102030405", out, 2), 5u);
    EXPECT_EQ(ToHex(out, 2), "0102");
}

} // namespace
} // namespace ferrule_test
