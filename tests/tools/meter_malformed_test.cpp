// SPDX-License-Identifier: MIT
// Malformed requests to the simulated meter's engine: every truncation of well-formed requests, and
// random bytes behind each request tag, get an answer (an exception response where the request
// cannot be read) and leave the engine serving; run under the sanitizers this also shows that no
// read leaves its buffer.
#include <random>

#include "meter_apdus.h"
#include "tools/common/hex.h"

namespace toolstest {
namespace {

const Bytes kRequests[] = {
    Hex("C001C100080000010000FF0200"),
    Hex("C003C102 0003 0100010800FF 02 00 0007 0100630100FF 02 01 02 0204 0600000002 0600000003 120001 120000"),
    Hex("C001C1 0007 0100630100FF 02 01 01 0204 0204 120008 09060000010000FF 0F02 120000"
        " 090C 07EA0101 04 010000 00 8000 00 090C 07EA0101 04 020000 00 8000 00 0100"),
    Hex("C002C100000001"),
    Hex("C101C100030100010800FF020006000000FF"),
    Hex("C102C1 0001 0000800000FF 0200 00 00000001 02 0902"),
    Hex("C103C1 01 00000002 02 AABB"),
    Hex("C104C1 02 0003 0100010800FF 02 00 0001 0000800000FF 02 00 02 0600000007 0902ABCD"),
    Hex("C105C1 01 0003 0100010800FF 02 00 01 00000001 06 01 0600000009"),
    Hex("C301C1 0001 0000800000FF 01 01 0902ABCD"),
    Hex("C303C1 01 0003 0100010800FF 01 01 0F00"),
    Hex("C304C1 0001 0000800000FF 01 00 00000001 02 0904"),
    Hex("C306C1 01 00000002 04 01020304"),
    Hex("C302C100000001"),
};

Bytes Answer(dlmsmeter::MeterEngine &engine, const Bytes &request) {
    const Bytes answer = engine.Handle(request);
    EXPECT_FALSE(answer.empty()) << dlmstool::ToHex(request);
    return answer;
}

TEST(MeterMalformedTest, TruncatedAndRandomRequests) {
    dlmsmeter::MeterEngine engine(dlmsmeter::MeterConfig{});
    const Bytes aarq = Aarq(Concat({Context(1), UserInformation(InitiateRequest(0x007E1F, 1200))}));
    ASSERT_EQ(engine.Handle(aarq)[0], 0x61);
    for (const Bytes &request : kRequests)
        for (size_t length = 1; length < request.size(); ++length) {
            const Bytes answer = Answer(engine, Bytes(request.begin(), request.begin() + std::ptrdiff_t(length)));
            EXPECT_TRUE(answer.empty() || answer == Hex("D80101") || answer[0] == request[0] + 4)
                << dlmstool::ToHex(request) << " cut to " << length;
        }
    std::mt19937 random(20261225);
    for (int i = 0; i < 20000; ++i) {
        Bytes request{kRequests[i % std::size(kRequests)][0], uint8_t(1 + random() % 6), 0xC1};
        request.resize(3 + random() % 80);
        for (size_t j = 3; j < request.size(); ++j)
            request[j] = uint8_t(random() % 4 == 0 ? 0x80 + random() % 8 : random());
        Answer(engine, request);
    }
    EXPECT_EQ(engine.Handle(Hex("C001C100030100010800FF0200")), Hex("C401C100 0600BC614E")); // still serving
}

} // namespace
} // namespace toolstest
