// SPDX-License-Identifier: MIT
// The invocation counters a client has sent, kept in a small text file so that no counter is ever
// sent twice, also across runs, processes and crashes. One line per system title and key pair:
// "<title hex> <key fingerprint hex> <last counter>\n". The rules:
//   - only a missing file is a new store; any other failure to open or read it, and any line that does
//     not parse, is a failure (a counter restarted at 0 would reuse a GCM nonce);
//   - a reservation is written to "<file>.tmp.<pid>", synced, renamed over the file, and the folder is
//     synced, all before the counter is handed out;
//   - no folder is created, except the default state folder;
//   - processes and threads take turns through "<file>.lock"; under that lock, temporary files of the
//     store are left-overs of a writer that was killed, and are removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace parley {

class CounterStore {
public:
    explicit CounterStore(std::string path, bool mayCreateFolder = false)
        : path_(std::move(path)), mayCreateFolder_(mayCreateFolder) {}

    // Reads the whole store and checks every line; a failure (PARLEY_SECURITY_COUNTER_STORE) names
    // the file and the line.
    void Check() const;
    // The counter to send next: one more than the last one reserved for this title and key, at least
    // `floor`, recorded durably before it is returned.
    uint32_t Reserve(const std::string &title, const std::string &fingerprint, uint32_t floor);
    // The meter expects `expected` or higher: the next Reserve gives at least it.
    void RaiseTo(const std::string &title, const std::string &fingerprint, uint32_t expected);
    // The last counter reserved, if any.
    std::optional<uint32_t> Last(const std::string &title, const std::string &fingerprint) const;

    const std::string &Path() const { return path_; }

private:
    std::string path_;
    bool mayCreateFolder_;
};

// $XDG_STATE_HOME/dlms/invocation-counters, else $HOME/.local/state/dlms/invocation-counters; empty
// when neither is set.
std::string DefaultCounterPath();

} // namespace parley
