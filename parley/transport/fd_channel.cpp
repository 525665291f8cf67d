// SPDX-License-Identifier: MIT
// Serial lines and TCP connections as file descriptors, read and written with poll() so that every
// wait is bounded.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "parley/failure.h"
#include "parley/transport/channel.h"

namespace parley {
namespace {

// Opens serial lines and TCP connections and wraps both in one channel class that owns the
// descriptor. The descriptors are non-blocking, so a read or write returns at once and poll does
// the waiting with the caller's time-out. OpenSerial does not check its settings, so they should
// first pass ValidBaud and ValidCharacterFormat. A silent line makes Read return 0, while a lost
// one throws a transport failure marked as dropped.
[[noreturn]] void Dropped(const std::string &what) {
    Fail(PARLEY_TRANSPORT, what, PARLEY_TRANSPORT_DROPPED);
}

// Reads errno when it runs, so call it before anything else can overwrite the code.
std::string SystemText(const std::string &what) {
    return what + ": " + std::strerror(errno);
}

// Sole owner of the descriptor: a copy would close the same number twice, and by then it might
// belong to something else.
class FdChannel final : public Channel {
public:
    explicit FdChannel(int fd) : fd_(fd) {}
    ~FdChannel() override { ::close(fd_); }
    FdChannel(const FdChannel &) = delete;
    FdChannel &operator=(const FdChannel &) = delete;

    void Write(const uint8_t *data, size_t size, int timeoutMs) override {
        while (size > 0) {
            // A write to a connection the peer has closed would raise SIGPIPE and by default end
            // the process; this flag leaves just EPIPE. A serial device is not a socket, so send
            // reports ENOTSOCK and plain write takes over.
            const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
            const ssize_t written = n < 0 && errno == ENOTSOCK ? ::write(fd_, data, size) : n;
            if (written < 0 && errno == EINTR) continue;
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd_, POLLOUT, 0};
                if (::poll(&p, 1, timeoutMs) <= 0)
                    Fail(PARLEY_TRANSPORT, "writing to the line timed out", PARLEY_TRANSPORT_TIMEOUT);
                continue;
            }
            if (written < 0 && (errno == EPIPE || errno == ECONNRESET)) Dropped("the peer closed the connection");
            if (written <= 0) Dropped(SystemText("writing to the line failed"));
            // The kernel may take only part: of 100 bytes with 60 accepted, the next round sends
            // the 40 left.
            data += written;
            size -= static_cast<size_t>(written);
        }
    }

    size_t Read(uint8_t *buffer, size_t capacity, int timeoutMs) override {
        pollfd p{fd_, POLLIN, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) Dropped(SystemText("waiting for the line failed"));
        if (ready == 0) return 0;
        ssize_t n;
        do {
            n = ::read(fd_, buffer, capacity);
        } while (n < 0 && errno == EINTR);
        // Ready does not guarantee data, so a read that would block counts as a time-out, not a
        // lost line.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // Once poll has reported the descriptor ready, 0 bytes means end of stream, which must not
        // be returned as 0 because callers take that as a time-out.
        if (n == 0 || (n < 0 && (errno == ECONNRESET || errno == EIO))) Dropped("the peer closed the connection");
        if (n < 0) Dropped(SystemText("reading from the line failed"));
        return static_cast<size_t>(n);
    }

private:
    int fd_;
};

struct BaudRate {
    int32_t Rate;
    speed_t Constant;
};
// Shared by ValidBaud and OpenSerial, so a rate added here is both accepted and applied.
constexpr BaudRate kBaudRates[] = {{300, B300},       {600, B600},       {1200, B1200},    {2400, B2400},
                                   {4800, B4800},     {9600, B9600},     {19200, B19200},  {38400, B38400},
                                   {57600, B57600},   {115200, B115200}, {230400, B230400}};

} // namespace

bool ValidBaud(int32_t baud) {
    for (const BaudRate &b : kBaudRates)
        if (b.Rate == baud) return true;
    return false;
}

bool ValidCharacterFormat(const std::string &format) {
    return format.size() == 3 && (format[0] == '7' || format[0] == '8') &&
           (format[1] == 'N' || format[1] == 'E' || format[1] == 'O') && (format[2] == '1' || format[2] == '2');
}

std::unique_ptr<Channel> OpenSerial(const SerialSettings &settings) {
    speed_t speed = B9600;
    for (const BaudRate &b : kBaudRates)
        if (b.Rate == settings.Baud) speed = b.Constant;
    const int fd = ::open(settings.Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail(PARLEY_TRANSPORT, SystemText("cannot open " + settings.Device), PARLEY_TRANSPORT_OPEN);
    // Owned from here on, so a failure thrown below also closes the descriptor.
    auto channel = std::make_unique<FdChannel>(fd);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        Fail(PARLEY_TRANSPORT, SystemText(settings.Device + " is not a serial line"), PARLEY_TRANSPORT_OPEN);
    ::cfmakeraw(&tio);
    // Size, parity and stop bits are cleared first because the lines below only set bits: 7E1 ends
    // with CS7 and PARENB, while PARODD and CSTOPB stay clear.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= CLOCAL | CREAD | (settings.Format[0] == '7' ? CS7 : CS8);
    if (settings.Format[1] != 'N') tio.c_cflag |= PARENB;
    if (settings.Format[1] == 'O') tio.c_cflag |= PARODD;
    if (settings.Format[2] == '2') tio.c_cflag |= CSTOPB;
    // With both at 0 a read returns at once with whatever is there, leaving the waiting to poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        Fail(PARLEY_TRANSPORT, SystemText("cannot configure " + settings.Device), PARLEY_TRANSPORT_OPEN);
    ::tcflush(fd, TCIOFLUSH);
    return channel;
}

std::unique_ptr<Channel> ConnectTcp(const std::string &host, int32_t port, int timeoutMs) {
    // An IPv6 address is bracketed to keep its colons apart from the port: ::1 and 5000 give
    // [::1]:5000.
    const std::string where = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
                              std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *list = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list); rc != 0)
        Fail(PARLEY_TRANSPORT, "cannot resolve " + where + ": " + ::gai_strerror(rc), PARLEY_TRANSPORT_OPEN);
    std::string failure = "cannot connect to " + where;
    int32_t detail = PARLEY_TRANSPORT_OPEN;
    for (addrinfo *ai = list; ai; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        int error = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&p, 1, timeoutMs);
            } while (ready < 0 && errno == EINTR);
            socklen_t len = sizeof error;
            // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded, with
            // 0 for a connection.
            if (ready == 1) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
            else error = ETIMEDOUT;
        }
        if (error == 0) {
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::freeaddrinfo(list);
            return std::make_unique<FdChannel>(fd);
        }
        if (error == ETIMEDOUT) detail = PARLEY_TRANSPORT_TIMEOUT;
        failure = "cannot connect to " + where + ": " + std::strerror(error);
        ::close(fd);
    }
    ::freeaddrinfo(list);
    Fail(PARLEY_TRANSPORT, failure, detail);
}

} // namespace parley
