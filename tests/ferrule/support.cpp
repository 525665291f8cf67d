// SPDX-License-Identifier: MIT
#include "support.h"

#include <openssl/evp.h>

#include <fstream>
#include <stdexcept>

namespace ferrule_test {

// Gives the tests a second AES-GCM implementation to compare with, a reader for vector files and
// the fixture that selects an engine path. ReadVectors keeps values as text until a test decodes
// them. SetUp selects the path and TearDown returns to Automatic, so one test's choice does not
// reach the next.
ByteString OpenSslSeal(const ByteString &key, const ByteString &iv, const ByteString &aad, const ByteString &pt) {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int n = 0, produced = 0;
    ByteString out(pt.size() + 16);
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, key.data(), iv.data()), 1);
    // A null output pointer tells EVP that the input is AAD.
    if (!aad.empty()) {
        EXPECT_EQ(EVP_EncryptUpdate(ctx, nullptr, &n, aad.data(), int(aad.size())), 1);
    }
    if (!pt.empty()) {
        EXPECT_EQ(EVP_EncryptUpdate(ctx, out.data(), &produced, pt.data(), int(pt.size())), 1);
    }
    // GCM writes no bytes here, but the tag can be read only after this call.
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx, out.data() + produced, &n), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + pt.size()), 1);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

std::vector<Record> ReadVectors(const std::string &file) {
    std::ifstream in(std::string(DLMS_VECTOR_DIR) + "/" + file);
    if (!in) throw std::runtime_error("cannot open " + file);
    std::vector<Record> records;
    Record current;
    auto trim = [](std::string s) {
        const auto first = s.find_first_not_of(" \t\r");
        // Without this return, substr would get npos as its start and throw for a blank line.
        if (first == std::string::npos) return std::string();
        return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
    };
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trim(line);
        // A comment line is skipped before the blank-line check, so it does not split a record.
        if (!text.empty() && text[0] == '#') continue;
        const auto eq = text.find('=');
        if (text.empty() || eq == std::string::npos) {
            if (!current.empty()) records.push_back(std::move(current));
            // A moved-from map has unspecified content, so it is cleared before reuse.
            current.clear();
            continue;
        }
        // The first '=' splits the line. "PT =" stores an empty value, so at("PT") still finds the
        // field.
        current[trim(text.substr(0, eq))] = trim(text.substr(eq + 1));
    }
    // The last record may end at the end of the file with no blank line after it.
    if (!current.empty()) records.push_back(std::move(current));
    return records;
}

void OnEachPath::SetUp() {
    // The skip returns from SetUp and the test body does not run; TearDown still does.
    if (!ferrule::PathAvailable(GetParam()))
        GTEST_SKIP() << "this CPU lacks the instructions of the " << PathName({GetParam(), 0}) << " path";
    ASSERT_TRUE(ferrule::UsePath(GetParam()));
}

void OnEachPath::TearDown() {
    ferrule::UsePath(ferrule::Path::Automatic);
}

std::vector<ferrule::Path> EachPath() {
    std::vector<ferrule::Path> paths;
    for (const ferrule::PathInfo &info : ferrule::Paths())
        paths.push_back(info.path);
    return paths;
}

std::string PathName(const testing::TestParamInfo<ferrule::Path> &info) {
    for (const ferrule::PathInfo &row : ferrule::Paths())
        if (row.path == info.param) return row.name;
    return "Automatic";
}

} // namespace ferrule_test

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Path.
void ferrule::PrintTo(Path path, std::ostream *out) {
    *out << ferrule_test::PathName({path, 0});
}
