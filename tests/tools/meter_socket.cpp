// SPDX-License-Identifier: MIT
#include "meter_socket.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "meter_apdus.h"

namespace toolstest {

// Plays a bare TCP client of a dlms-meter process on the loopback address, and builds what such a
// client sends. A failed connect leaves fd_ at -1; Send then does nothing, Read returns no bytes
// and Closed returns false. SIGPIPE is ignored for the whole process, because writing to a
// connection the meter has dropped would otherwise kill the test run.
MeterPeer::MeterPeer(const std::string &port) {
    ::signal(SIGPIPE, SIG_IGN);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

MeterPeer::~MeterPeer() {
    if (fd_ >= 0) ::close(fd_);
}

void MeterPeer::Send(const Bytes &bytes) {
    if (fd_ >= 0) (void)!::write(fd_, bytes.data(), bytes.size());
}

Bytes MeterPeer::Read(size_t count, int timeoutMs) {
    Bytes out;
    // The deadline is fixed once, so bytes that trickle in cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fd_ >= 0 && out.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
        uint8_t buffer[4096];
        // Never takes more than asked: callers read the 8-byte header first, and the APDU must
        // still be in the socket for the next Read.
        const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - out.size()));
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

bool MeterPeer::Closed(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fd_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        uint8_t buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // Both an orderly end (0) and an error such as a reset (-1) count as closed.
        if (n <= 0) return true;
    }
    return false;
}

std::unique_ptr<Background> StartMeter(std::vector<std::string> args) {
    args.insert(args.begin(), MeterPath());
    auto meter = std::make_unique<Background>(args);
    // Not fatal, so callers still assert Started() before using the port.
    EXPECT_TRUE(meter->Started()) << "dlms-meter did not start";
    return meter;
}

Bytes Wrapped(uint16_t source, uint16_t destination, const Bytes &apdu) {
    // Numbers go high byte first: an APDU of 300 bytes has length 01 2C. The field holds at most
    // 65535.
    return Concat({{0x00, 0x01, uint8_t(source >> 8), uint8_t(source), uint8_t(destination >> 8),
                    uint8_t(destination), uint8_t(apdu.size() >> 8), uint8_t(apdu.size())},
                   apdu});
}

Bytes PlainAarq() {
    // Context 1 is the unciphered one; ciphered tests use context 3 and seal the InitiateRequest.
    return Aarq(Concat({Context(1), UserInformation(InitiateRequest(0x007E1F, 1200))}));
}

} // namespace toolstest
