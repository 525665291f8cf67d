/*
 * Hands out invocation counters that must not repeat, backed by a text table on disk. Reserving
 * and raising both take a lock file, read the whole table again, change one entry and replace the
 * file by a rename. The lock spans the read and the write, since two processes that read the same
 * last counter would both hand out the next one. Store takes no lock itself and relies on its
 * callers to hold it. Last needs none when called alone, because the rename leaves either the old
 * table or the new one to be read.
 */
#include "tools/common/counter_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ferrule.h"
#include "tools/common/error.h"
#include "tools/common/hex.h"

namespace dlmstool {
namespace {

using Table = std::map<std::pair<std::string, std::string>, int64_t>;

// A file that does not exist yet gives an empty table. Where two lines share a title and
// fingerprint, the later one wins.
Table Load(const std::string &path) {
    Table table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string title, fingerprint;
        int64_t last = -1;
        if (fields >> title >> fingerprint >> last && last >= 0 && last <= 0xFFFFFFFFLL)
            table[{title, fingerprint}] = last;
    }
    return table;
}

void MakeParents(const std::string &path) {
    // The search starts at 1 to pass over the leading slash: "/a/b/c" creates "/a" and "/a/b" but
    // not the last component, which is the file.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            throw ToolError("cannot create " + dir + ": " + std::strerror(errno));
    }
}

void WriteAtomically(const std::string &path, const std::string &text) {
    MakeParents(path);
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw ToolError("cannot write the counter file " + temp + ": " + std::strerror(errno));
    // The mode given to open applies only to a file it creates, so a leftover temporary file would
    // keep its old one.
    bool ok = ::fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        // write may take only part of the text, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even when ok is already false.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        throw ToolError("cannot write the counter file " + path + ": " + reason);
    }
}

// Holds an exclusive lock on "<file>.lock" while a process reads and replaces the file, so that two
// runs at the same time cannot reserve the same counter.
class FileLock {
public:
    explicit FileLock(const std::string &path) {
        MakeParents(path);
        // A separate file is locked because each store replaces the counter file itself, and a
        // lock on that would stay with the old one.
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
            throw ToolError("cannot lock the counter file " + path + ": " + std::strerror(errno));
    }
    // Closing the descriptor releases the lock; the lock file stays.
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int fd_ = -1;
};

} // namespace

std::optional<uint32_t> CounterStore::Last(const std::string &systemTitle,
                                           const std::string &fingerprint) const {
    const Table table = Load(path_);
    const auto it = table.find({systemTitle, fingerprint});
    if (it == table.end()) return std::nullopt;
    return static_cast<uint32_t>(it->second);
}

void CounterStore::Store(const std::string &systemTitle, const std::string &fingerprint, int64_t last) {
    Table table = Load(path_);
    // The other entries are written back unchanged. Neither key part may contain blanks, since
    // Load splits each line at them.
    table[{systemTitle, fingerprint}] = last;
    std::string text;
    for (const auto &[key, value] : table)
        text += key.first + " " + key.second + " " + std::to_string(value) + "\n";
    WriteAtomically(path_, text);
}

uint32_t CounterStore::Reserve(const std::string &systemTitle, const std::string &fingerprint,
                               uint32_t floor) {
    const FileLock lock(path_);
    const auto last = Last(systemTitle, fingerprint);
    // 64 bits let the step past 0xFFFFFFFF show up as too large instead of wrapping to 0. Without
    // an entry the count starts at 0, or at floor if that is higher.
    int64_t next = last ? static_cast<int64_t>(*last) + 1 : 0;
    if (next < floor) next = floor;
    if (next > 0xFFFFFFFFLL)
        throw ToolError("the invocation counters of this system title and key are used up: change the key");
    Store(systemTitle, fingerprint, next);
    return static_cast<uint32_t>(next);
}

void CounterStore::RaiseTo(const std::string &systemTitle, const std::string &fingerprint,
                           uint32_t expected) {
    const FileLock lock(path_);
    const auto last = Last(systemTitle, fingerprint);
    // Stores the counter before the expected one: 500 stores 499, and the next Reserve gives 500.
    // An expected 0 gives -1 and stores nothing, and a higher stored counter is never lowered.
    const int64_t wanted = static_cast<int64_t>(expected) - 1;
    if (wanted >= 0 && (!last || *last < wanted)) Store(systemTitle, fingerprint, wanted);
}

std::string DefaultCounterPath() {
    // A relative or empty XDG_STATE_HOME is passed over in favour of HOME.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/dlms/invocation-counters";
    const char *home = std::getenv("HOME");
    if (!home || !*home) throw ToolError("neither XDG_STATE_HOME nor HOME is set: give --counter-file");
    return std::string(home) + "/.local/state/dlms/invocation-counters";
}

std::string KeyFingerprint(const std::string &encryptionKey, const std::string &authenticationKey) {
    static constexpr char kText[] = "dlms invocation counter key fingerprint";
    static constexpr uint8_t kTitle[8] = {'f', 'i', 'n', 'g', 'e', 'r', 'p', 't'};
    uint8_t frame[sizeof kText + 17];
    uint32_t size = sizeof frame;
    CipherResult result;
    // Apart from the two keys every input is constant, so a key pair finds its counters again on
    // each run; another text or title would orphan the stored entries.
    Cipher0(0x10, reinterpret_cast<const uint8_t *>(kText), static_cast<int32_t>(sizeof kText - 1), kTitle,
            encryptionKey.c_str(), authenticationKey.c_str(), frame, &size, &result, 0);
    if (!result.Success) throw ToolError(std::string("key: ") + result.Message);
    // The tag is the last 12 bytes of the frame, which gives 24 digits.
    return ToHex(frame + size - 12, 12);
}

} // namespace dlmstool
