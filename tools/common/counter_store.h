// The invocation counters a client has sent, kept per system title and key in a small text file so
// that no counter is ever sent twice, also across runs. Each line holds a system title (hexadecimal),
// a key fingerprint (never the key) and the last counter reserved, in decimal. The file is replaced
// atomically (a temporary file renamed over it) and readable by its owner only (mode 0600); a lock
// file beside it keeps two processes from reserving at the same time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dlmstool {

class CounterStore {
public:
    explicit CounterStore(std::string path) : path_(std::move(path)) {}

    // The counter to send next: one more than the last one reserved for this system title and key,
    // at least `floor`. It is recorded before it is returned, so a crash after the call cannot hand
    // it out again. ToolError when the counter space is used up or the file cannot be written.
    uint32_t Reserve(const std::string &systemTitle, const std::string &fingerprint, uint32_t floor);

    // Records that the meter expects `expected` or higher next (the next Reserve gives at least it).
    void RaiseTo(const std::string &systemTitle, const std::string &fingerprint, uint32_t expected);

    // The last counter reserved, if any.
    std::optional<uint32_t> Last(const std::string &systemTitle, const std::string &fingerprint) const;

    const std::string &Path() const { return path_; }

private:
    void Store(const std::string &systemTitle, const std::string &fingerprint, int64_t last);
    std::string path_;
};

// $XDG_STATE_HOME/dlms/invocation-counters, else ~/.local/state/dlms/invocation-counters.
std::string DefaultCounterPath();

// A one-way fingerprint of a key pair: the hexadecimal GMAC tag of a fixed text under the keys
// (ferrule's authentication-only protection), so the file never reveals a key.
std::string KeyFingerprint(const std::string &encryptionKey, const std::string &authenticationKey);

} // namespace dlmstool
