// SPDX-License-Identifier: MIT
#include "tools/meter/channel.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tools/common/error.h"
#include "tools/common/transport.h"
#include "tools/meter/engine.h"
#include "tools/meter/session.h"

namespace dlmsmeter {
namespace {

using dlmstool::ToolError;

// Runs the meter on a pseudo-terminal or a loopback TCP port until SIGTERM or SIGINT. Serve sets
// up the signals, then ServePty or ServeTcp opens the line, prints its path or port and leaves the
// traffic to ServeFd, which passes input to a Session and writes the answers back. The handler
// only sets this flag, and the loops test it between waits that are kept short. TCP clients are
// served one after another and share one engine.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
    stopRequested = 1;
}

void InstallSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Writing to a connection the peer has closed then fails with an error, which WriteAll
    // handles, instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

// Reads errno, so it must run before another call can change it.
std::string SystemError(const std::string &what) {
    return what + ": " + std::strerror(errno);
}

void WriteAll(int fd, const Bytes &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Waits up to 100 ms for room instead of spinning, then tries the write again whatever
        // poll returned.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) return; // the peer went away; the read side notices
        done += static_cast<size_t>(n);
    }
}

using SteadyClock = std::chrono::steady_clock;
constexpr auto kTrickleGap = std::chrono::milliseconds(400);       // one byte this often when trickling
constexpr auto kStalledMessage = std::chrono::milliseconds(5000);  // a wrapped message silent this long is given up

// Never negative, since poll takes a negative time-out as waiting without end.
int MillisecondsUntil(SteadyClock::time_point moment) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - SteadyClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Serves one file descriptor until the peer closes it (false) or a signal arrives (true); with
// `hangUp`, also until the session is finished or a wrapped message stalls (false). Answers go out
// whole, or one byte per kTrickleGap when the session trickles.
bool ServeFd(int fd, Session &session, bool hangUp) {
    uint8_t buffer[4096];
    Bytes pending; // trickled bytes not yet sent
    size_t sent = 0;
    SteadyClock::time_point nextByte{}, lastInput = SteadyClock::now();
    while (!stopRequested) {
        const bool trickling = sent < pending.size();
        // Unsent trickled bytes hold the connection open, so the last answer still goes out whole.
        if (hangUp && session.Finished() && !trickling) return false;
        // The time counts from the last input, so a slow message survives as long as its gaps stay
        // under five seconds.
        if (hangUp && session.Incomplete() && SteadyClock::now() - lastInput >= kStalledMessage) return false;
        pollfd p{fd, POLLIN, 0};
        // The wait is bounded so that stopRequested is seen soon: 200 ms when idle, at most the
        // trickle gap otherwise.
        const int ready = ::poll(&p, 1, trickling ? MillisecondsUntil(nextByte) : 200);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw ToolError(SystemError("poll"));
        // Tested whether or not input arrived, so a busy client cannot hold back a byte that is
        // due.
        if (trickling && SteadyClock::now() >= nextByte) {
            WriteAll(fd, Bytes{pending[sent++]});
            nextByte = SteadyClock::now() + kTrickleGap;
        }
        if (ready == 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // poll also reports a hang-up as ready; the read then returns 0 or fails, and the
        // connection ends here.
        if (n <= 0) return false;
        lastInput = SteadyClock::now();
        const Bytes out = session.Receive(buffer, static_cast<size_t>(n));
        if (!session.Trickles()) {
            WriteAll(fd, out);
            continue;
        }
        // With nothing waiting, the first byte of the answer is due at once; otherwise the running
        // rhythm is kept.
        if (sent == pending.size()) nextByte = SteadyClock::now();
        // Drops what has gone out, so the buffer does not grow over a long session; sent indexes
        // pending and must return to 0 with it.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(sent));
        sent = 0;
        pending.insert(pending.end(), out.begin(), out.end());
    }
    return true;
}

void ServePty(const MeterConfig &config, bool modeE) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave can be opened only after grantpt and unlockpt have succeeded.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw ToolError(SystemError("cannot create a pseudo-terminal"));
    const char *name = ::ptsname(master);
    if (!name) throw ToolError(SystemError("ptsname"));
    // ptsname returns a static buffer, so the name is copied.
    const std::string path = name;
    // Holding the slave open in raw mode keeps the line quiet (no echo) before and between clients
    // and keeps the master readable when a client closes its side.
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw ToolError(SystemError("cannot open " + path));
    dlmstool::MakeRaw(slave);
    dlmstool::MakeRaw(master);
    // Printed once the slave is open and raw, so a program waiting for the path finds the line
    // ready; the flush matters when standard output is a pipe.
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    MeterEngine engine(config);
    Session session(engine, config, false, modeE);
    ServeFd(master, session, false); // a finished session stays silent on the line
    ::close(slave);
    ::close(master);
}

void ServeTcp(const MeterConfig &config, const ServeOptions &options) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) throw ToolError(SystemError("socket"));
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.TcpPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0)
        throw ToolError(SystemError("cannot listen on 127.0.0.1:" + std::to_string(options.TcpPort)));
    // With port 0 the system picks a free one, so the real number is read back before it is
    // printed.
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::printf("%u\n", static_cast<unsigned>(ntohs(address.sin_port)));
    std::fflush(stdout);
    MeterEngine engine(config);
    while (!stopRequested) {
        pollfd p{listener, POLLIN, 0};
        // A time-out and an interrupting signal both lead back to the test of stopRequested.
        if (::poll(&p, 1, 200) <= 0) continue;
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The engine outlives each connection, so an association left open by the previous client
        // is ended before the new session starts.
        engine.EndAssociation();
        Session session(engine, config, options.Wrapper);
        const bool stop = ServeFd(peer, session, true);
        ::close(peer);
        if (stop) break;
    }
    ::close(listener);
}

} // namespace

void Serve(const MeterConfig &config, const ServeOptions &options) {
    // Done before the path or port is printed, so a program that has read it can already stop the
    // meter by signal.
    InstallSignals();
    if (options.Pty)
        ServePty(config, options.ModeE);
    else
        ServeTcp(config, options);
}

} // namespace dlmsmeter
