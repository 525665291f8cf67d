// SPDX-License-Identifier: MIT
// The invocation-counter store: never the same counter twice (across instances, processes and a
// SIGKILL in the middle of a write), and a damaged or unreadable store stops the session before a
// frame leaves instead of starting again at 0.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"
#include "parley/failure.h"
#include "parley/security/counter_store.h"

namespace parleytest {
namespace {

namespace fs = std::filesystem;
using parley::CounterStore;

constexpr char kTitle[] = "4D4D4D0000BC614E";
constexpr char kPrint[] = "0123456789ABCDEF01234567";

class CounterStoreTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string &text) const {
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string Content() const {
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The failure text of a reservation, or "" when it succeeded.
    std::string Refusal(const std::string &path) const {
        try {
            CounterStore(path).Reserve(kTitle, kPrint, 0);
            return "";
        } catch (const parley::Failure &failure) {
            EXPECT_EQ(failure.Code, PARLEY_SECURITY);
            EXPECT_EQ(failure.Detail, PARLEY_SECURITY_COUNTER_STORE);
            return failure.Text;
        }
    }
    fs::path dir_ = fs::temp_directory_path() / ("parley-counters-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path_ = (dir_ / "counters").string();
};

TEST_F(CounterStoreTest, NeverTheSameCounterTwice) {
    CounterStore first(path_);
    EXPECT_EQ(first.Reserve(kTitle, kPrint, 0), 0u);
    EXPECT_EQ(first.Reserve(kTitle, kPrint, 0), 1u);
    CounterStore again(path_); // a later run
    EXPECT_EQ(again.Reserve(kTitle, kPrint, 0), 2u);
    EXPECT_EQ(again.Reserve(kTitle, kPrint, 100), 100u); // the floor lifts it
    EXPECT_EQ(again.Reserve(kTitle, kPrint, 5), 101u);   // a lower floor does not go back
    EXPECT_EQ(again.Reserve("4D4D4D0000000002", kPrint, 0), 0u);
    again.RaiseTo(kTitle, kPrint, 500); // the meter expects 500
    EXPECT_EQ(again.Reserve(kTitle, kPrint, 0), 500u);
    again.RaiseTo(kTitle, kPrint, 10); // lower than what was sent: no effect
    EXPECT_EQ(again.Reserve(kTitle, kPrint, 0), 501u);
    // The format the command-line tool has always written, mode 0600.
    EXPECT_EQ(Content(), "4D4D4D0000000002 0123456789ABCDEF01234567 0\n4D4D4D0000BC614E 0123456789ABCDEF01234567 501\n");
    struct stat info{};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Write(std::string(kTitle) + " " + kPrint + " 4294967295\n");
    try {
        CounterStore(path_).Reserve(kTitle, kPrint, 0);
        ADD_FAILURE() << "an exhausted counter was handed out";
    } catch (const parley::Failure &failure) {
        EXPECT_EQ(failure.Code, PARLEY_LIMIT);
    }
}

TEST_F(CounterStoreTest, DamagedOrUnreadableStoresAreRefused) {
    const std::string good = std::string(kTitle) + " " + kPrint + " 15\n";
    const std::pair<const char *, std::string> damaged[] = {
        {"letter in the number", std::string(kTitle) + " " + kPrint + " x15\n"},
        {"cut short", good.substr(0, good.size() - 1)},
        {"cut in the fingerprint", good.substr(0, 25)},
        {"number too large", std::string(kTitle) + " " + kPrint + " 4294967296\n"},
        {"second line damaged", good + "garbage\n"},
        {"empty line", good + "\n"},
    };
    for (const auto &[name, text] : damaged) {
        SCOPED_TRACE(name);
        Write(text);
        EXPECT_NE(Refusal(path_).find("damaged at line"), std::string::npos);
        EXPECT_EQ(Content(), text); // the evidence stays
    }
    // A folder as the store, a missing folder (never created), a file as the folder.
    EXPECT_NE(Refusal(dir_.string()), "");
    EXPECT_NE(Refusal((dir_ / "missing" / "counters").string()).find("not created"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    Write(good);
    EXPECT_NE(Refusal(path_ + "/inner"), "");
    if (::geteuid() != 0) { // root reads any file
        ::chmod(path_.c_str(), 0200);
        EXPECT_NE(Refusal(path_).find("cannot read"), std::string::npos);
        ::chmod(path_.c_str(), 0600);
    }
    EXPECT_EQ(Refusal(path_), "");
    EXPECT_EQ(Content(), std::string(kTitle) + " " + kPrint + " 16\n");
}

TEST_F(CounterStoreTest, DamagedStoreStopsTheSessionBeforeAFrameLeaves) {
    Write(std::string(kTitle) + " " + kPrint + " x15\n");
    EngineMeter meter(SecureMeterConfig());
    ParleySettings settings = TestSettings();
    Secure(settings, path_);
    meter.Into(settings);
    Session session(settings);
    session.Open();
    EXPECT_EQ(session.Result.Code, PARLEY_SECURITY);
    EXPECT_EQ(session.Result.Detail, PARLEY_SECURITY_COUNTER_STORE);
    EXPECT_TRUE(meter.Requests.empty());
}

TEST_F(CounterStoreTest, StaleTemporaryFilesAreRemoved) {
    std::ofstream(path_ + ".tmp.999999") << "left by a writer that was killed";
    CounterStore(path_).Reserve(kTitle, kPrint, 0);
    EXPECT_FALSE(fs::exists(path_ + ".tmp.999999"));
}

// Processes reserving at once, some killed in the middle: every counter any of them handed out is
// different, and the store stays readable.
TEST_F(CounterStoreTest, ProcessesKilledWhileWritingNeverShareACounter) {
    const std::string log = (dir_ / "handed-out").string();
    std::vector<pid_t> children;
    for (int child = 0; child < 6; ++child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string own = log + "." + std::to_string(child);
            CounterStore store(path_);
            for (int i = 0; i < 200; ++i) {
                const uint32_t counter = store.Reserve(kTitle, kPrint, 0);
                std::ofstream(own, std::ios::app) << counter << "\n"; // after it was recorded, as a sender would
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::usleep(20000);
    ::kill(children[0], SIGKILL);
    ::kill(children[1], SIGKILL);
    for (pid_t pid : children)
        ::waitpid(pid, nullptr, 0);
    std::set<uint32_t> seen;
    size_t total = 0;
    for (int child = 0; child < 6; ++child) {
        std::ifstream in(log + "." + std::to_string(child));
        for (uint32_t counter; in >> counter; ++total)
            seen.insert(counter);
    }
    EXPECT_EQ(seen.size(), total);
    EXPECT_GE(total, 800u);
    const uint32_t next = CounterStore(path_).Reserve(kTitle, kPrint, 0);
    EXPECT_GT(next, *seen.rbegin());
}

} // namespace
} // namespace parleytest
