// The invocation-counter file: counters are never handed out twice, also across instances; the file
// holds a fingerprint, never the key; it is replaced atomically and readable by its owner only.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_dir.h"
#include "tools/common/counter_store.h"
#include "tools/common/error.h"

namespace dlmstool {
namespace {

namespace fs = std::filesystem;

constexpr char kEk[] = "000102030405060708090A0B0C0D0E0F";
constexpr char kAk[] = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";

class CounterStoreTest : public ::testing::Test {
protected:
    std::string Content() const {
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    toolstest::TempDir dir_;
    std::string path_ = (dir_.Path() / "state" / "counters").string();
};

TEST_F(CounterStoreTest, NeverTheSameCounterTwice) {
    const std::string fp = KeyFingerprint(kEk, kAk);
    CounterStore first(path_);
    EXPECT_EQ(first.Reserve("4D4D4D0000000001", fp, 0), 0u);
    EXPECT_EQ(first.Reserve("4D4D4D0000000001", fp, 0), 1u);
    CounterStore again(path_); // a later run
    EXPECT_EQ(again.Reserve("4D4D4D0000000001", fp, 0), 2u);
    EXPECT_EQ(again.Reserve("4D4D4D0000000001", fp, 100), 100u); // the floor lifts it
    EXPECT_EQ(again.Reserve("4D4D4D0000000001", fp, 5), 101u);   // a lower floor does not go back
    // Another system title or another key counts on its own.
    EXPECT_EQ(again.Reserve("4D4D4D0000000002", fp, 0), 0u);
    EXPECT_EQ(again.Reserve("4D4D4D0000000001", KeyFingerprint(kAk, kEk), 0), 0u);
    EXPECT_EQ(again.Last("4D4D4D0000000001", fp), 101u);
}

TEST_F(CounterStoreTest, MeterExpectationRaisesTheNextCounter) {
    const std::string fp = KeyFingerprint(kEk, kAk);
    CounterStore store(path_);
    store.Reserve("T", fp, 0);
    store.RaiseTo("T", fp, 500);
    EXPECT_EQ(store.Reserve("T", fp, 0), 500u);
    store.RaiseTo("T", fp, 10); // lower than what was sent: no effect
    EXPECT_EQ(store.Reserve("T", fp, 0), 501u);
}

TEST_F(CounterStoreTest, ExhaustedCountersFail) {
    const std::string fp = KeyFingerprint(kEk, kAk);
    CounterStore store(path_);
    EXPECT_EQ(store.Reserve("T", fp, 0xFFFFFFFF), 0xFFFFFFFFu);
    EXPECT_THROW(store.Reserve("T", fp, 0), ToolError);
}

TEST_F(CounterStoreTest, FileHoldsNoKeyAndOnlyItsOwnerReadsIt) {
    const std::string fp = KeyFingerprint(kEk, kAk);
    EXPECT_EQ(fp.size(), 24u);
    EXPECT_NE(fp, KeyFingerprint(kEk, "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDE"));
    CounterStore store(path_);
    store.Reserve("4D4D4D0000000001", fp, 7);
    const std::string content = Content();
    EXPECT_EQ(content, "4D4D4D0000000001 " + fp + " 7\n");
    EXPECT_EQ(content.find(kEk), std::string::npos);
    EXPECT_EQ(content.find(kAk), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the file itself is left behind: the temporary copy was renamed over it.
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(fs::path(path_).parent_path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(CounterStoreTest, DamagedLinesAreIgnored) {
    fs::create_directories(fs::path(path_).parent_path());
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
