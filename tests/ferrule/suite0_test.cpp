// SPDX-License-Identifier: MIT
// The suite-0 frames of tests/vectors/suite0.txt through the exports, on every path; the layout rules
// and the error texts of the boundary.
#include <cstring>

#include "ferrule.h"
#include "support.h"

namespace ferrule_test {
namespace {

// Sends recorded frames through the exported functions in both directions. Cipher0 must rebuild
// the recorded frame exactly, and DeCipher must then turn that freshly built frame back into the
// APDU.
class Suite0 : public OnEachPath {};
FERRULE_ON_EACH_PATH(Suite0);

TEST_P(Suite0, Vectors) {
    const auto records = ReadVectors("suite0.txt");
    ASSERT_GE(records.size(), 20u);
    for (const Record &r : records) {
        const ByteString title = Hex(r.at("SystemTitle")), ic = Hex(r.at("IC")), apdu = Hex(r.at("APDU"));
        const std::uint8_t sc = Hex(r.at("SC"))[0];
        // The counter is big-endian: 00 00 01 02 becomes 258. The first byte is widened before the
        // shift because 0x80 and above would reach the sign bit of an int.
        const std::uint32_t counter = std::uint32_t(ic[0]) << 24 | ic[1] << 16 | ic[2] << 8 | ic[3];
        SCOPED_TRACE("SC " + r.at("SC") + " length " + std::to_string(apdu.size()));

        ByteString frame(r.at("Frame").size() / 2);
        std::uint32_t size = std::uint32_t(frame.size());
        CipherResult result{};
        Cipher0(sc, apdu.data(), int32_t(apdu.size()), title.data(), r.at("EK").c_str(), r.at("AK").c_str(),
                frame.data(), &size, &result, counter);
        // This stops the test on failure, since the frame is the input of DeCipher below.
        ASSERT_EQ(result.Success, 1) << result.Message;
        EXPECT_EQ(ToHex(frame.data(), size), r.at("Frame"));

        ByteString opened(apdu.size());
        std::uint32_t opened_size = std::uint32_t(opened.size());
        // Neither the security control byte nor the counter is passed, so both have to come from
        // the frame itself.
        DeCipher(frame.data(), int32_t(frame.size()), title.data(), r.at("EK").c_str(), r.at("AK").c_str(),
                 opened.data(), &opened_size, &result);
        ASSERT_EQ(result.Success, 1) << result.Message;
        EXPECT_EQ(opened_size, apdu.size());
        EXPECT_EQ(ToHex(opened), r.at("APDU"));
    }
}

} // namespace
} // namespace ferrule_test
