// SPDX-License-Identifier: MIT
#include "parley/security/counter_store.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "parley/failure.h"

namespace parley {
namespace {

using Key = std::pair<std::string, std::string>;
using Table = std::map<Key, uint32_t>;

// Gives every store problem the same code and detail, so callers can tell it from other security
// failures.
[[noreturn]] void StoreFailure(const std::string &text) {
    Fail(PARLEY_SECURITY, text, PARLEY_SECURITY_COUNTER_STORE);
}

// Reads errno, which a later system call may change: where a descriptor must be closed first, the
// callers below save this text before closing.
std::string Reason() {
    return std::strerror(errno);
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened
// as a folder.
std::string FolderOf(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool HexField(const std::string &text, size_t digits) {
    if (text.size() != digits) return false;
    // Both letter cases pass and are kept as written, so the same title in another case would be a
    // different key. The cast matters because isxdigit is undefined for negative char values.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// One line: title, fingerprint and counter, separated by single spaces; nothing else.
bool ParseLine(const std::string &line, Key &key, uint32_t &last) {
    const auto first = line.find(' ');
    // Only the first two spaces split the line. A third one, or a carriage return, ends up in the
    // number and fails the digit test.
    const auto second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) return false;
    key.first = line.substr(0, first);
    key.second = line.substr(first + 1, second - first - 1);
    const std::string number = line.substr(second + 1);
    if (!HexField(key.first, 16) || !HexField(key.second, 24)) return false;
    // Leading zeros are refused, so each counter has one spelling. Ten digits are enough for
    // 4294967295 and cannot overflow the 64-bit sum; 4294967296 also has ten digits and is caught
    // by the range test below.
    if (number.empty() || number.size() > 10 || (number.size() > 1 && number[0] == '0')) return false;
    uint64_t value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu) return false;
    last = static_cast<uint32_t>(value);
    return true;
}

// Takes no lock itself. Writers replace the file by rename, so a reader such as Last sees either
// the old table or the new one, not a half-written mix.
Table Load(const std::string &path) {
    Table table;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return table;
        StoreFailure("cannot read the invocation-counter file " + path + ": " + Reason());
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = Reason();
            ::close(fd);
            StoreFailure("cannot read the invocation-counter file " + path + ": " + why);
        }
        if (n == 0) break;
        text.append(chunk, static_cast<size_t>(n));
        // A limit of 16 MiB, checked after each chunk, keeps a wrong path from filling memory.
        if (text.size() > (1u << 24)) {
            ::close(fd);
            StoreFailure("the invocation-counter file " + path + " is far too long to be one");
        }
    }
    ::close(fd);
    size_t start = 0, number = 1;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        Key key;
        uint32_t last = 0;
        // The last line needs its newline too: without it a cut number, say 12 left of 1234, would
        // pass as a lower counter.
        if (end == std::string::npos || !ParseLine(text.substr(start, end - start), key, last))
            StoreFailure("the invocation-counter file " + path + " is damaged at line " + std::to_string(number) +
                         (end == std::string::npos ? " (cut short)" : "") +
                         ": nothing is sent, since a counter could be reused; repair the line or, if the "
                         "meter's counter is known, move the file away and give the lowest counter to send");
        // If a key occurs twice, the later line wins.
        table[key] = last;
        start = end + 1;
        ++number;
    }
    return table;
}

void SyncFolder(const std::string &folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) StoreFailure("cannot sync the folder " + folder + ": " + Reason());
    // EINVAL is accepted because some file systems do not support fsync on a folder; other errors
    // count as failures.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const std::string why = Reason();
    ::close(fd);
    if (!ok) StoreFailure("cannot sync the folder " + folder + ": " + why);
}

void WriteAtomically(const std::string &path, const Table &table) {
    std::string text;
    for (const auto &[key, value] : table)
        text += key.first + " " + key.second + " " + std::to_string(value) + "\n";
    // The temporary file lies beside the store, since rename is atomic only within one file
    // system.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) StoreFailure("cannot write the invocation-counter file " + temp + ": " + Reason());
    // The mode given to open is reduced by the umask and ignored for an existing file, so it is
    // set again explicitly.
    bool ok = ::fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        // write may take only part of the text; the loop goes on from done, and a return of 0
        // counts as failure so that it cannot spin.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when an earlier
    // step failed.
    ok = ::close(fd) == 0 && ok;
    // The data is synced before the rename, so the store's name never points to content that may
    // not have reached the disk. On failure the old store stays in place.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = Reason();
        ::unlink(temp.c_str());
        StoreFailure("cannot write the invocation-counter file " + path + ": " + why);
    }
    // Makes the rename itself durable. If this fails, the new counter may already be stored though
    // it is never handed out: a number is skipped, not reused.
    SyncFolder(FolderOf(path));
}

// Removes "<name>.tmp.*" beside the store: under the lock no writer is at work, so any such file was
// left by one that was killed.
void RemoveStaleTemporaries(const std::string &path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1) + ".tmp.";
    DIR *dir = ::opendir(folder.c_str());
    // Cleaning up is best effort: a folder that cannot be listed does not stop the reservation.
    if (!dir) return;
    while (const dirent *entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::closedir(dir);
}

// Holds the exclusive lock for one read-change-write of the store. Each object opens the lock file
// anew, and flock belongs to the open file, so threads of one process exclude each other as well.
class StoreLock {
public:
    StoreLock(const std::string &path, bool mayCreateFolder) {
        const std::string folder = FolderOf(path);
        if (mayCreateFolder) CreateFolder(folder);
        struct stat info{};
        if (::stat(folder.c_str(), &info) != 0)
            StoreFailure("the folder of the invocation-counter file " + path + " cannot be used: " + Reason() +
                         " (it is not created; make it, or name another file)");
        if (!S_ISDIR(info.st_mode)) StoreFailure("the folder of the invocation-counter file " + path + " is no folder");
        // The lock is on a separate file because the store is replaced by rename: a lock on the
        // store would stay with the old file while another process locked the new one.
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) StoreFailure("cannot lock the invocation-counter file " + path + ": " + Reason());
        int rc;
        do {
            rc = ::flock(fd_, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        // The destructor does not run when a constructor throws, so the descriptor is closed by
        // hand here.
        if (rc != 0) {
            const std::string why = Reason();
            ::close(fd_);
            StoreFailure("cannot lock the invocation-counter file " + path + ": " + why);
        }
        RemoveStaleTemporaries(path);
    }
    // Closing the descriptor releases the lock. The lock file is left in place, so later users all
    // lock the same one.
    ~StoreLock() { ::close(fd_); }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

private:
    // The default state folder and its parents (mode 0700), as the XDG layout expects.
    static void CreateFolder(const std::string &folder) {
        // Starts at 1 to skip the leading slash: "/h/.local/state" makes "/h", "/h/.local", then
        // the whole path. Existing parts are passed over through EEXIST; the constructor's stat
        // then checks that the end result is a folder.
        for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
            const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                StoreFailure("cannot create the state folder " + part + ": " + Reason());
            if (slash == std::string::npos) break;
        }
    }
    int fd_ = -1;
};

} // namespace

void CounterStore::Check() const {
    (void)Load(path_);
    // A folder that Reserve may create need not exist yet. Otherwise it is tested separately,
    // because Load takes a missing folder for a missing file and returns an empty table.
    if (mayCreateFolder_) return;
    struct stat info{};
    const std::string folder = FolderOf(path_);
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        StoreFailure("the folder of the invocation-counter file " + path_ + " cannot be used: " +
                     (S_ISDIR(info.st_mode) ? Reason() : std::string("no such folder")) +
                     " (it is not created; make it, or name another file)");
}

std::optional<uint32_t> CounterStore::Last(const std::string &title, const std::string &fingerprint) const {
    const Table table = Load(path_);
    const auto it = table.find({title, fingerprint});
    // No entry is kept apart from a stored 0, which means that counter 0 was already reserved.
    if (it == table.end()) return std::nullopt;
    return it->second;
}

uint32_t CounterStore::Reserve(const std::string &title, const std::string &fingerprint, uint32_t floor) {
    const StoreLock lock(path_, mayCreateFolder_);
    // Loaded only once the lock is held; a table read earlier could miss another process's
    // reservation and give its counter out again.
    Table table = Load(path_);
    const auto it = table.find({title, fingerprint});
    // Computed in 64 bits: after 4294967295 the next value is 4294967296 and fails below, where 32
    // bits would wrap to 0. A stored 41 gives 42, or 100 with a floor of 100; an unknown key
    // starts at the floor.
    uint64_t next = it == table.end() ? 0 : static_cast<uint64_t>(it->second) + 1;
    if (next < floor) next = floor;
    if (next > 0xFFFFFFFFu)
        Fail(PARLEY_LIMIT, "the invocation counters of this system title and key are used up: change the key");
    table[{title, fingerprint}] = static_cast<uint32_t>(next);
    // Must come before the return: a crash after this line loses a number, while a crash after an
    // unrecorded return could repeat one.
    WriteAtomically(path_, table);
    return static_cast<uint32_t>(next);
}

void CounterStore::RaiseTo(const std::string &title, const std::string &fingerprint, uint32_t expected) {
    // Any counter satisfies 0, and expected - 1 would wrap to the highest value and use up the
    // key.
    if (expected == 0) return;
    const StoreLock lock(path_, mayCreateFolder_);
    Table table = Load(path_);
    const auto it = table.find({title, fingerprint});
    // The entry is never lowered. For an expected 500, a stored 499 or more is left alone;
    // otherwise 499 is stored, so that the next Reserve gives 500.
    if (it != table.end() && it->second >= expected - 1) return;
    table[{title, fingerprint}] = expected - 1;
    WriteAtomically(path_, table);
}

std::string DefaultCounterPath() {
    // A relative XDG_STATE_HOME is ignored, as if unset, so the store does not depend on the
    // working directory.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/dlms/invocation-counters";
    const char *home = std::getenv("HOME");
    if (!home || !*home) return "";
    return std::string(home) + "/.local/state/dlms/invocation-counters";
}

} // namespace parley
