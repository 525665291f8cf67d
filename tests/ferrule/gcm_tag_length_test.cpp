// SPDX-License-Identifier: MIT
// GcmDecrypt compares as many leading tag bytes as it receives, from none to all sixteen; with any
// compared byte changed it refuses and leaves the plaintext buffer alone.
#include "ferrule/gcm.h"
#include "support.h"

namespace ferrule_test {
namespace {

class GcmTagLength : public OnEachPath {};
FERRULE_ON_EACH_PATH(GcmTagLength);

TEST_P(GcmTagLength, LeadingBytesOnly) {
    // Test case 4 of the GCM submission.
    const ByteString key = Hex("FEFFE9928665731C6D6A8F9467308308"), iv = Hex("CAFEBABEFACEDBADDECAF888"),
                     aad = Hex("FEEDFACEDEADBEEFFEEDFACEDEADBEEFABADDAD2"),
                     pt = Hex(
                         "D9313225F88406E5A55909C5AFF5269A86A7A9531534F7DA2E4C303D8A318A721C3C0C95956809532F"
                         "CF0E2449A6B525B16AEDF5AA0DE657BA637B39"),
                     tag = Hex("5BC94FBC3221A5DB94FAE95AE7121A47");
    ByteString ct(pt.size());
    std::uint8_t full[16];
    ferrule::GcmEncrypt(ferrule::ActiveEngine(), key.data(), iv.data(), {aad.data(), aad.size()}, pt.data(),
                        ct.data(), pt.size(), full);
    ASSERT_EQ(ToHex(full, 16), ToHex(tag));
    for (std::size_t length : {0u, 1u, 12u, 16u}) {
        SCOPED_TRACE(length);
        ByteString opened(pt.size(), 0xEE);
        EXPECT_TRUE(ferrule::GcmDecrypt(ferrule::ActiveEngine(), key.data(), iv.data(),
                                        {aad.data(), aad.size()}, ct.data(), opened.data(), ct.size(),
                                        tag.data(), length));
        EXPECT_EQ(opened, pt);
        for (std::size_t at = 0; at < length; at += 5) {
            ByteString changed = tag;
            changed[at] ^= 0x40;
            ByteString untouched(pt.size(), 0xEE);
            EXPECT_FALSE(ferrule::GcmDecrypt(ferrule::ActiveEngine(), key.data(), iv.data(),
                                             {aad.data(), aad.size()}, ct.data(), untouched.data(), ct.size(),
                                             changed.data(), length))
                << "changed byte " << at;
            EXPECT_EQ(untouched, ByteString(pt.size(), 0xEE));
        }
    }
}

} // namespace
} // namespace ferrule_test
