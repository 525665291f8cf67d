#include "tools/meter/channel.h"

#include <arpa/inet.h>
#include <cerrno>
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
#include "tools/common/wrapper.h"
#include "tools/meter/engine.h"
#include "tools/meter/hdlc_server.h"

namespace dlmsmeter {
namespace {

using dlmstool::ToolError;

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
    std::signal(SIGPIPE, SIG_IGN);
}

std::string SystemError(const std::string &what) {
    return what + ": " + std::strerror(errno);
}

void WriteAll(int fd, const Bytes &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) return; // the peer went away; the read side notices
        done += static_cast<size_t>(n);
    }
}

// One peer's protocol state: HDLC frames or wrapped APDUs, or a deliberately broken answerer.
class Session {
public:
    Session(MeterEngine &engine, const MeterConfig &config, const ServeOptions &options)
        : engine_(engine), config_(config), options_(options),
          hdlc_(
              config.Address, config.ClientAddress, config.MaxInfo, config.Window,
              [this](const Bytes &request) { return engine_.Handle(request); },
              [this] { engine_.EndAssociation(); }) {}

    Bytes Receive(const uint8_t *data, size_t size) {
        Bytes out;
        switch (options_.Misbehave) {
        case Misbehaviour::Silent:
            return out;
        case Misbehaviour::Garbage:
            for (size_t i = 0; i < size + 8; ++i)
                out.push_back(static_cast<uint8_t>(std::rand()));
            return out;
        case Misbehaviour::None:
            break;
        }
        if (!options_.Wrapper) {
            hdlc_.Receive(data, size, out);
            return out;
        }
        input_.insert(input_.end(), data, data + size);
        while (input_.size() >= dlmstool::kWrapperHeaderSize) {
            const dlmstool::WrapperHeader header = dlmstool::DecodeWrapperHeader(input_.data());
            if (input_.size() < dlmstool::kWrapperHeaderSize + header.Length) break;
            const Bytes request(input_.begin() + dlmstool::kWrapperHeaderSize,
                                input_.begin() + dlmstool::kWrapperHeaderSize + header.Length);
            input_.erase(input_.begin(), input_.begin() + dlmstool::kWrapperHeaderSize + header.Length);
            const bool ours = header.Destination == config_.Address.Upper &&
                              (config_.ClientAddress < 0 || header.Source == config_.ClientAddress);
            if (!ours) continue;
            const Bytes answer = engine_.Handle(request);
            if (answer.empty()) continue;
            const Bytes wrapped = dlmstool::EncodeWrapped(header.Destination, header.Source, answer);
            out.insert(out.end(), wrapped.begin(), wrapped.end());
        }
        return out;
    }

private:
    MeterEngine &engine_;
    const MeterConfig &config_;
    const ServeOptions &options_;
    HdlcServer hdlc_;
    Bytes input_;
};

// Serves one file descriptor until the peer closes it (false) or a signal arrives (true).
bool ServeFd(int fd, Session &session) {
    uint8_t buffer[4096];
    while (!stopRequested) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 200);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw ToolError(SystemError("poll"));
        if (ready == 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        WriteAll(fd, session.Receive(buffer, static_cast<size_t>(n)));
    }
    return true;
}

void ServePty(const MeterConfig &config, const ServeOptions &options) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw ToolError(SystemError("cannot create a pseudo-terminal"));
    const char *name = ::ptsname(master);
    if (!name) throw ToolError(SystemError("ptsname"));
    const std::string path = name;
    // Holding the slave open in raw mode keeps the line quiet (no echo) before and between clients
    // and keeps the master readable when a client closes its side.
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw ToolError(SystemError("cannot open " + path));
    dlmstool::MakeRaw(slave);
    dlmstool::MakeRaw(master);
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    MeterEngine engine(config);
    Session session(engine, config, options);
    ServeFd(master, session);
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
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::printf("%u\n", static_cast<unsigned>(ntohs(address.sin_port)));
    std::fflush(stdout);
    MeterEngine engine(config);
    while (!stopRequested) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) continue;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        engine.EndAssociation();
        Session session(engine, config, options);
        const bool stop = ServeFd(peer, session);
        ::close(peer);
        if (stop) break;
    }
    ::close(listener);
}

} // namespace

void Serve(const MeterConfig &config, const ServeOptions &options) {
    InstallSignals();
    if (options.Pty)
        ServePty(config, options);
    else
        ServeTcp(config, options);
}

} // namespace dlmsmeter
