// SPDX-License-Identifier: MIT
// A fresh folder for each test, named after it and removed afterwards.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace toolstest {

// Ties a directory's lifetime to an object: the constructor empties and creates it, the destructor
// deletes the whole tree. It must be built while a test is running, because current_test_info() is
// null otherwise, and the path is the same for the whole test.
class TempDir {
public:
    TempDir()
        : path_(std::filesystem::temp_directory_path() /
                ("dlms-tools-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Clears leftovers of a killed run whose process id has come round again.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace toolstest
