// The invocation-counter file: counters are never handed out twice, also across instances; the file
// holds a fingerprint, never the key; it is replaced atomically and readable by its owner only.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"
#include "tools/common/counter_store.h"
#include "tools/common/error.h"

namespace dlmstool {
namespace {

namespace fs = std::filesystem;

// Exercises the store that hands out invocation counters and remembers the last one per system
// title and key fingerprint in a text file. Reserve returns the larger of the last counter plus
// one and the given floor, RaiseTo lifts the next value, and Last reports what was handed out. The
// fixture gives each test its own directory, and several stores on one path stand for separate
// runs. The last tests cover processes competing for the file, damaged lines and unusable key
// text.
constexpr char kEk[] = "000102030405060708090A0B0C0D0E0F";
constexpr char kAk[] = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";

class CounterStoreTest : public ::testing::Test {
protected:
    std::string Content() const {
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    toolstest::TempDir dir_;
    // Built from dir_, which therefore has to be declared before it. The state directory does not
    // exist yet, so the store has to create it.
    std::string path_ = (dir_.Path() / "state" / "counters").string();
};

TEST_F(CounterStoreTest, NeverTheSameCounterTwice) {
    const std::string fp = KeyFingerprint(kEk, kAk);
    CounterStore first(path_);
    EXPECT_EQ(first.Reserve("4D4D4D0000000001", fp, 0), 0u);
    EXPECT_EQ(first.Reserve("4D4D4D0000000001", fp, 0), 1u);
    // The first store still exists here, so the 2 below has to come from the file, not from
    // memory.
    CounterStore again(path_); // a later run
    EXPECT_EQ(again.Reserve("4D4D4D0000000001", fp, 0), 2u);
    EXPECT_EQ(again.Reserve("4D4D4D0000000001", fp, 100), 100u); // the floor lifts it
    EXPECT_EQ(again.Reserve("4D4D4D0000000001", fp, 5), 101u);   // a lower floor does not go back
    // Another system title or another key counts on its own.
    EXPECT_EQ(again.Reserve("4D4D4D0000000002", fp, 0), 0u);
    // Swapping the two keys gives another fingerprint, so their order counts.
    EXPECT_EQ(again.Reserve("4D4D4D0000000001", KeyFingerprint(kAk, kEk), 0), 0u);
    EXPECT_EQ(again.Last("4D4D4D0000000001", fp), 101u);
}

TEST_F(CounterStoreTest, MeterExpectationRaisesTheNextCounter) {
    const std::string fp = KeyFingerprint(kEk, kAk);
    CounterStore store(path_);
    store.Reserve("T", fp, 0);
    // The 500 is the next counter to use, not the last one used: Reserve returns 500 itself.
    store.RaiseTo("T", fp, 500);
    EXPECT_EQ(store.Reserve("T", fp, 0), 500u);
    store.RaiseTo("T", fp, 10); // lower than what was sent: no effect
    EXPECT_EQ(store.Reserve("T", fp, 0), 501u);
}

TEST_F(CounterStoreTest, ExhaustedCountersFail) {
    const std::string fp = KeyFingerprint(kEk, kAk);
    CounterStore store(path_);
    // The highest 32-bit value may still be used. The next call must throw, because wrapping to 0
    // would repeat counters under the same key.
    EXPECT_EQ(store.Reserve("T", fp, 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_THROW(store.Reserve("T", fp, 0), ToolError);
}

TEST_F(CounterStoreTest, FileHoldsNoKeyAndOnlyItsOwnerReadsIt) {
    const std::string fp = KeyFingerprint(kEk, kAk);
    EXPECT_EQ(fp.size(), 24u);
    // The second key differs in its last digit alone.
    EXPECT_NE(fp, KeyFingerprint(kEk, "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDE"));
    CounterStore store(path_);
    store.Reserve("4D4D4D0000000001", fp, 7);
    const std::string content = Content();
    // The number in the file is the counter last handed out, not the next one.
    EXPECT_EQ(content, "4D4D4D0000000001 " + fp + " 7\n");
    EXPECT_EQ(content.find(kEk), std::string::npos);
    EXPECT_EQ(content.find(kAk), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the file and its lock are left behind: the temporary copy was renamed over the file.
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(fs::path(path_).parent_path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"counters", "counters.lock"}));
}

TEST_F(CounterStoreTest, ProcessesAtTheSameTimeNeverShareACounter) {
    constexpr int kProcesses = 4, kEach = 40;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    for (int p = 0; p < kProcesses; ++p) {
        // The parent goes on to the next fork. A failed fork (-1) passes here too and shows up
        // later as missing counters in the total.
        if (::fork() != 0) continue;
        ::close(fds[0]);
        CounterStore store(path_);
        for (int i = 0; i < kEach; ++i) {
            const uint32_t counter = store.Reserve("T", "FP", 0);
            // A four-byte write to a pipe is atomic, so counters from different children do not
            // mix. _exit leaves the child without running destructors or the rest of the test
            // program.
            if (::write(fds[1], &counter, sizeof counter) != sizeof counter) ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::set<uint32_t> seen;
    uint32_t counter = 0;
    size_t received = 0;
    // The read reports the end once no write end is open, which is why the parent closed its own
    // before this loop.
    while (::read(fds[0], &counter, sizeof counter) == sizeof counter) {
        seen.insert(counter);
        ++received;
    }
    ::close(fds[0]);
    for (int p = 0; p < kProcesses; ++p) {
        int status = 0;
        ::wait(&status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 4 processes with 40 counters make 160. A set of the same size means that no value came
    // twice.
    EXPECT_EQ(received, size_t{kProcesses * kEach});
    EXPECT_EQ(seen.size(), received);
}

TEST_F(CounterStoreTest, DamagedLinesAreIgnored) {
    fs::create_directories(fs::path(path_).parent_path());
    // The second line is usable and gives 41 + 1 = 42 below. The negative number must not replace
    // it, and 99999999999 does not fit 32 bits, so T2 starts at 0.
    std::ofstream(path_) << "garbage\nT FP 41\nT FP -3\nT2 FP 99999999999\n";
    CounterStore store(path_);
    EXPECT_EQ(store.Reserve("T", "FP", 0), 42u);
    EXPECT_EQ(store.Reserve("T2", "FP", 0), 0u);
}

TEST_F(CounterStoreTest, BadKeyTextFails) {
    EXPECT_THROW(KeyFingerprint("00", kAk), ToolError);
}

} // namespace
} // namespace dlmstool
