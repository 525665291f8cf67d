// SPDX-License-Identifier: MIT
#include "process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tessera.h"

namespace toolstest {
namespace {

using Clock = std::chrono::steady_clock;

// Forks and runs argv[0], which must be a path because execv does not search PATH. The caller gets
// the process id, or -1 when the fork fails. A negative descriptor leaves that stream inherited,
// and a program that cannot be executed ends with status 127.
pid_t Spawn(const std::vector<std::string> &argv, int in, int out, int err) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setpgid(0, 0);
    // The copies made by dup2 lose the close-on-exec flag, so 0, 1 and 2 survive execv while the
    // pipe ends they came from are closed.
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Turns the raw waitpid value into an exit status; a child ended by a signal has none and gives
// -1.
int StatusOf(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace

RunResult RunProgram(const std::vector<std::string> &argv, const std::string &input, int timeoutSeconds) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) || ::pipe2(outPipe, O_CLOEXEC) || ::pipe2(errPipe, O_CLOEXEC)) return {};
    // The child's pipe ends are closed here right after the start. Otherwise this process would
    // itself hold the write ends open, and the reads below would never see the end of the output.
    const pid_t pid = Spawn(argv, inPipe[0], outPipe[1], errPipe[1]);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::signal(SIGPIPE, SIG_IGN);
    // SIGPIPE is ignored by now, so a child that exits without reading its input makes this write
    // fail instead of ending the test program.
    if (!input.empty()) (void)!::write(inPipe[1], input.data(), input.size());
    ::close(inPipe[1]);
    RunResult result;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        // Recomputed each round, so that one deadline covers the whole run however often output
        // arrives.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            result.TimedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up is read too: output still in the pipe comes first, and only then does read
            // return 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, and the clean-up after the loop does not close
                // this one twice.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.Out : result.Err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    for (auto &f : fds)
        if (f.fd >= 0) ::close(f.fd);
    // Reaps the child; after a time-out the SIGKILL has already made sure that it ends.
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    result.Status = result.TimedOut ? -1 : StatusOf(raw);
    return result;
}

Background::Background(const std::vector<std::string> &argv) {
    int outPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC)) return;
    pid_ = Spawn(argv, -1, outPipe[1], -1);
    ::close(outPipe[1]);
    out_ = outPipe[0];
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string text;
    // Waits in slices of 100 ms, so the deadline is checked even while the program prints nothing.
    // If it exits or stays silent, firstLine_ remains empty and Started() is false.
    while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    if (const auto end = text.find('\n'); end != std::string::npos) firstLine_ = text.substr(0, end);
}

Background::~Background() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int raw = 0;
        // Up to 50 checks, 20 ms apart, give the program about one second to end. Once it is
        // reaped, the next waitpid returns -1 and not 0, so no SIGKILL goes to a process id that
        // may have been reused.
        for (int i = 0; i < 50 && ::waitpid(pid_, &raw, WNOHANG) == 0; ++i)
            ::usleep(20000);
        if (::waitpid(pid_, &raw, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &raw, 0);
        }
    }
    if (out_ >= 0) ::close(out_);
}

std::optional<std::string> MissingConverterServices() {
    // One small APDU of each family the client sends: a Get, an AARQ and an RLRQ.
    static const std::pair<const char *, const char *> kProbes[] = {
        {"GetRequest", "<GetRequest>\r\n  <GetRequestNormal>\r\n    <InvokeIdAndPriority Value=\"C1\" />\r\n"
                       "    <AttributeDescriptor>\r\n      <ClassId Value=\"0008\" />\r\n"
                       "      <InstanceId Value=\"0000010000FF\" />\r\n      <AttributeId Value=\"02\" />\r\n"
                       "    </AttributeDescriptor>\r\n  </GetRequestNormal>\r\n</GetRequest>"},
        {"AssociationRequest", "<AssociationRequest>\r\n  <ApplicationContextName Value=\"LN\" />\r\n"
                               "</AssociationRequest>"},
        {"ReleaseRequest", "<ReleaseRequest>\r\n  <Reason Value=\"Normal\" />\r\n</ReleaseRequest>"},
    };
    for (const auto &[name, xml] : kProbes) {
        TOutputBuffer buffer = nullptr;
        TConversionResult result{};
        XmlToPdu(xml, &buffer, &result);
        // Released before the result is checked, so the early return for a failed probe leaves no
        // buffer behind.
        TesseraReleaseBuffer(&buffer);
        if (result.Code != 0)
            return std::string("the converter lacks the ") + name + " APDU (XmlToPdu: " + result.Message +
                   ")";
    }
    return std::nullopt;
}

} // namespace toolstest
