// SPDX-License-Identifier: MIT
// FCS-16 against the published and computed vectors of tests/vectors/fcs16.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "script_server.h"
#include "sextant/fcs.h"

namespace sextant_test {
namespace {

// Checks the FCS-16 functions against a text file of vectors and against one fixed check value.
// ReadVectors splits the file at blank lines into blocks of name=value lines, with Trim cleaning
// lines, names and values; the vector test then looks up Data, Wire and FCS in each block. Each
// vector is used twice: to compute the two check bytes, and to run the register over data and
// check bytes together.
std::string Trim(const std::string &s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The vectors of a file: one map of field to value per vector.
std::vector<std::map<std::string, std::string>> ReadVectors(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::map<std::string, std::string>> vectors(1);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty()) {
            // Only a map with entries is closed, so leading or repeated blank lines add no empty
            // vectors.
            if (!vectors.back().empty()) vectors.emplace_back();
            continue;
        }
        if (line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        vectors.back()[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
    if (vectors.back().empty()) vectors.pop_back();
    return vectors;
}

TEST(Fcs16, MatchesTheVectorFile) {
    const auto vectors = ReadVectors(std::string(DLMS_VECTOR_DIR) + "/fcs16.txt");
    // A file that cannot be opened yields no vectors, and the loop below would then pass without
    // testing anything.
    ASSERT_GE(vectors.size(), 10u);
    for (const auto &v : vectors) {
        const Bytes data = Hex(v.at("Data"));
        const Bytes wire = Hex(v.at("Wire"));
        const auto check = sextant::Fcs16(data.data(), data.size());
        EXPECT_EQ(ToHex(Bytes(check.begin(), check.end())), ToHex(wire)) << "Data = " << v.at("Data");
        // The low byte comes first: check bytes 6E 90 stand for the value 0x906E.
        EXPECT_EQ(static_cast<unsigned>(check[1] << 8 | check[0]), std::stoul(v.at("FCS"), nullptr, 16));
        // Running the register over the data and its check bytes leaves the good-FCS residue.
        Bytes all = data;
        all.insert(all.end(), wire.begin(), wire.end());
        EXPECT_EQ(sextant::FcsRun(sextant::kFcsPreset, all.data(), all.size()), 0xF0B8);
    }
}

TEST(Fcs16, CheckValueOfTheNineDigits) {
    const std::string digits = "123456789";
    const auto check = sextant::Fcs16(reinterpret_cast<const uint8_t *>(digits.data()), digits.size());
    EXPECT_EQ(check[0], 0x6E);
    EXPECT_EQ(check[1], 0x90);
}

} // namespace
} // namespace sextant_test
