// SPDX-License-Identifier: MIT
// Helpers shared by the ferrule tests: hex text, the vector files, a fixture run on every AES/GHASH path.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ferrule/engine.h"
#include "tests/support/hex.h"

namespace ferrule_test {

using ByteString = std::vector<std::uint8_t>;
using Record = std::map<std::string, std::string>;

inline ByteString Hex(std::string_view text) {
    return test_support::FromHex(text);
}
inline std::string ToHex(const std::uint8_t *data, std::size_t size) {
    return test_support::ToHex(data, size, "");
}
inline std::string ToHex(const ByteString &bytes) {
    return ToHex(bytes.data(), bytes.size());
}

// AES-128-GCM by OpenSSL's EVP interface: the ciphertext followed by the full 16-byte tag.
ByteString OpenSslSeal(const ByteString &key, const ByteString &iv, const ByteString &aad,
                       const ByteString &pt);

// The keys, system title and APDU that the boundary tests protect unless a row says otherwise.
inline const char kEk[] = "000102030405060708090A0B0C0D0E0F";
inline const char kAk[] = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";
inline const ByteString kTitle = Hex("4D4D4D0000BC614E");
inline const ByteString kApdu = Hex("C001C1000700000F0000FF0200");

// The records of one file in tests/vectors ("Field = value" lines, blank-line separated).
std::vector<Record> ReadVectors(const std::string &file);

// Runs each test on every path of ferrule::Paths(), widest first; a path the CPU lacks is skipped with a
// message.
class OnEachPath : public testing::TestWithParam<ferrule::Path> {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The paths of ferrule::Paths(), as the parameters of OnEachPath.
std::vector<ferrule::Path> EachPath();
std::string PathName(const testing::TestParamInfo<ferrule::Path> &info);

} // namespace ferrule_test

namespace ferrule {
// Prints a path by its name in test messages.
void PrintTo(Path path, std::ostream *out);
} // namespace ferrule

#define FERRULE_ON_EACH_PATH(suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Paths, suite, testing::ValuesIn(ferrule_test::EachPath()),                      \
                             ferrule_test::PathName)
