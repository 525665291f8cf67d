// SPDX-License-Identifier: MIT
// dlms run against a dlms-meter process over loopback TCP (or a pty) in the tests of the tool's
// session subcommands; every run uses its own counter file.
#pragma once

#include <string>
#include <vector>

#include "meter_socket.h"
#include "process.h"
#include "temp_dir.h"

namespace toolstest {

inline const std::vector<std::string> kDemoKeys = {"--ek", "000102030405060708090A0B0C0D0E0F", "--ak",
                                                   "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"};

// dlms SUBCOMMAND --tcp 127.0.0.1:PORT ARGS... --counter-file DIR/counters --timeout 1000
inline RunResult DlmsAt(const std::string &command, const std::string &port, const TempDir &dir,
                        std::vector<std::string> args, bool wrapper = false) {
    std::vector<std::string> argv = {DlmsPath(), command, "--tcp", "127.0.0.1:" + port};
    if (wrapper) argv.push_back("--wrapper");
    argv.insert(argv.end(), {"--counter-file", (dir.Path() / "counters").string(), "--timeout", "1000"});
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, "", 60);
}

inline std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace toolstest
