// SPDX-License-Identifier: MIT
// Request APDUs written out at byte level for the tests of the simulated meter, and suite-0 frames
// sealed and opened by OpenSSL: the AARQ and its fields, glo-ciphering, f(challenge) of
// HIGH_SECURITY_GMAC, and the walk through Get data blocks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "meter_fixture.h"
#include "tools/common/apdu_bytes.h"

namespace toolstest {

inline const Bytes kClientTitle = Hex("4D4D4D0000BC614E");
inline const Bytes kMeterTitle = Hex("4D4D4D0000000001");
inline const Bytes kEk = Hex("000102030405060708090A0B0C0D0E0F");
inline const Bytes kAk = Hex("D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF");
inline constexpr char kEkText[] = "000102030405060708090A0B0C0D0E0F";
inline constexpr char kAkText[] = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";

Bytes Tlv(uint8_t tag, const Bytes &content);
Bytes Context(uint8_t number);
Bytes Mechanism(uint8_t number);
Bytes Aarq(const Bytes &content);
Bytes UserInformation(const Bytes &apdu);
// An InitiateRequest proposing the conformance block (24 bits) and the maximum PDU size.
Bytes InitiateRequest(uint32_t conformance, uint16_t maxPdu);
// The fields of an AARE by tag.
std::map<uint8_t, Bytes> Fields(const Bytes &aare);
Bytes Counter(uint32_t ic);
// The suite-0 frame of an APDU, authenticated and encrypted (SC 30), computed by OpenSSL.
Bytes Seal(const Bytes &title, uint32_t ic, const Bytes &apdu);
// The APDU inside such a frame, its tag checked by OpenSSL; `ic` receives the counter.
Bytes Open(const Bytes &frame, const Bytes &title, uint32_t *ic = nullptr);
// f(challenge) of HIGH_SECURITY_GMAC: 10 | IC | the first 12 bytes of the GMAC tag.
Bytes Gmac(const Bytes &title, uint32_t ic, const Bytes &challenge);
// The content of a tag-length-value APDU whose tag is checked.
Bytes Unwrap(const Bytes &apdu, uint8_t tag);

// The load profile as its definition says: one row per quarter of an hour from 2026-01-01 00:00 UTC,
// a date-time without deviation and the value 1000 + 25 per row; `count` rows from row `first`
// (counted from 0), an array of structures of both columns.
Bytes ExpectedProfile(unsigned count, unsigned first = 0);

// Follows an answer in blocks to its last block: the joined raw data. Each answer must be
// `responseTag` 02 with the invoke id, the last-block byte, the expected block number, a choice byte 00
// when `choice` (Get's raw data), and the raw data; `next(n)` fetches the answer after block n.
template <typename Next>
Bytes JoinBlocks(Bytes answer, uint8_t responseTag, uint8_t invoke, bool choice, Next next, unsigned *blocks) {
    Bytes joined;
    const size_t head = choice ? 9 : 8;
    for (uint32_t expected = 1;; ++expected) {
        EXPECT_GE(answer.size(), head + 1);
        if (answer.size() < head + 1) return joined;
        EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 3), (Bytes{responseTag, 0x02, invoke}));
        EXPECT_EQ(Bytes(answer.begin() + 4, answer.begin() + 8), Counter(expected));
        if (choice) {
            EXPECT_EQ(answer[8], 0x00) << "raw data";
        }
        dlmstool::ByteReader reader(answer);
        reader.Skip(head);
        const Bytes raw = reader.Take(reader.Length());
        EXPECT_TRUE(reader.AtEnd());
        joined.insert(joined.end(), raw.begin(), raw.end());
        *blocks = expected;
        if (answer[3] != 0) return joined;
        answer = next(expected);
    }
}

// Follows Get data blocks to the end: the joined raw data. `wrap` ciphers each request, `unwrap`
// deciphers each answer; `blocks` receives the count and `sizes`, when given, the size of each block's
// APDU as the meter sent it.
template <typename Wrap, typename Unwrap>
Bytes GetInBlocks(MeterLink &link, const Bytes &request, Wrap wrap, Unwrap unwrap, unsigned *blocks,
                  std::vector<size_t> *sizes = nullptr) {
    const auto exchange = [&](const Bytes &plain) {
        const Bytes sent = link.Exchange(wrap(plain));
        if (sizes) sizes->push_back(sent.size());
        return unwrap(sent);
    };
    const uint8_t invoke = request[2];
    return JoinBlocks(
        exchange(request), 0xC4, invoke, true,
        [&](uint32_t n) { return exchange(Concat({{0xC0, 0x02, invoke}, Counter(n)})); }, blocks);
}

inline Bytes GetInBlocks(MeterLink &link, const Bytes &request, unsigned *blocks,
                         std::vector<size_t> *sizes = nullptr) {
    const auto same = [](const Bytes &b) { return b; };
    return GetInBlocks(link, request, same, same, blocks, sizes);
}

} // namespace toolstest
