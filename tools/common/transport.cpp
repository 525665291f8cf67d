// SPDX-License-Identifier: MIT
#include "tools/common/transport.h"

#include <arpa/inet.h>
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

#include "tools/common/error.h"

namespace dlmstool {
namespace {

// Opens serial lines and TCP connections as non-blocking descriptors and moves bytes over them,
// waiting with poll. OpenSerial and ConnectTcp return a descriptor the caller owns, and a
// Transport built on it closes it when destroyed. ReadByte refills a buffer that ReadExact and
// Drain also draw on, so bytes that arrived together are handed out without a system call each.
// Failures are described from errno, which must still hold the error when SystemError runs.
std::string SystemError(const std::string &what) {
    return what + ": " + std::strerror(errno);
}

// termios takes B constants instead of plain numbers. A rate outside this table throws, and
// OpenSerial calls this before it opens the device, so nothing needs closing then.
speed_t BaudConstant(long baud) {
    switch (baud) {
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        throw ToolError("unsupported baud rate " + std::to_string(baud));
    }
}

} // namespace

Transport::~Transport() {
    if (fd_ >= 0) ::close(fd_);
}

void Transport::Write(const uint8_t *data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // Each wait for room gets 5 seconds afresh, so a long message on a slow line may take
            // longer in total as long as it keeps moving.
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) throw ToolError("writing to the line timed out");
            continue;
        }
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) throw ToolError("the peer closed the connection");
        if (n <= 0) throw ToolError(SystemError("writing to the line failed"));
        // A write may take only part of the data: if 4 of 10 bytes are accepted, the next round
        // starts at the fifth with 6 left.
        data += n;
        size -= static_cast<size_t>(n);
    }
}

bool Transport::ReadByte(uint8_t &byte, int timeoutMs) {
    // The line is polled only when the buffer is used up, so buffered bytes are returned at once
    // whatever the time-out.
    if (begin_ == end_) {
        pollfd p{fd_, POLLIN, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) throw ToolError(SystemError("waiting for the line failed"));
        if (ready == 0) return false;
        ssize_t n;
        do {
            n = ::read(fd_, buffer_, sizeof buffer_);
        } while (n < 0 && errno == EINTR);
        // Data that poll announced but read does not find is reported like a time-out, not as an
        // error.
        if (n < 0 && errno == EAGAIN) return false;
        // A read of 0 bytes is the end of the stream, not an empty result.
        if (n == 0 || (n < 0 && errno == ECONNRESET)) throw ToolError("the peer closed the connection");
        if (n < 0) throw ToolError(SystemError("reading failed"));
        begin_ = 0;
        end_ = static_cast<size_t>(n);
    }
    byte = buffer_[begin_++];
    return true;
}

// A size of 0 succeeds without touching the line. On a time-out the bytes received so far have
// been taken from the line and sit in data, so a later read will not see them again.
bool Transport::ReadExact(uint8_t *data, size_t size, int firstTimeoutMs, int gapMs) {
    for (size_t i = 0; i < size; ++i)
        if (!ReadByte(data[i], i == 0 ? firstTimeoutMs : gapMs)) return false;
    return true;
}

void Transport::Drain() {
    uint8_t byte;
    // Buffered bytes go first, then a time-out of 0 takes only what has already arrived. A peer
    // that has closed the channel makes ReadByte throw out of here too.
    begin_ = end_ = 0;
    while (ReadByte(byte, 0)) {}
}

void MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) throw ToolError(SystemError("not a terminal"));
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    // With both values zero, read returns at once with what is there, which leaves the waiting to
    // poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) throw ToolError(SystemError("setting raw mode failed"));
}

int OpenSerial(const std::string &device, long baud, const std::string &format) {
    if (format.size() != 3 || (format[0] != '7' && format[0] != '8') ||
        (format[1] != 'N' && format[1] != 'E' && format[1] != 'O') || (format[2] != '1' && format[2] != '2'))
        throw ToolError("serial format must be like 8N1, 7E1 or 8E1, not " + format);
    const speed_t speed = BaudConstant(baud);
    // O_NONBLOCK also keeps open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ToolError(SystemError("cannot open " + device));
    try {
        MakeRaw(fd);
        termios tio{};
        ::tcgetattr(fd, &tio);
        // The old bits must be cleared first, since the settings below only add bits and the
        // device may still carry earlier parity or stop bits. 7E1 ends as CS7 with PARENB, and odd
        // parity needs PARENB and PARODD together.
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
        tio.c_cflag |= format[0] == '7' ? CS7 : CS8;
        if (format[1] != 'N') tio.c_cflag |= PARENB;
        if (format[1] == 'O') tio.c_cflag |= PARODD;
        if (format[2] == '2') tio.c_cflag |= CSTOPB;
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        if (::tcsetattr(fd, TCSANOW, &tio) != 0) throw ToolError(SystemError("configuring " + device));
        ::tcflush(fd, TCIOFLUSH);
    } catch (...) {
        ::close(fd);
        // No Transport owns the descriptor yet, so it is closed here before the error travels on.
        throw;
    }
    return fd;
}

int ConnectTcp(const std::string &hostPort, int timeoutMs) {
    // The last colon separates the port: meter:4059 gives host meter and port 4059.
    const auto colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon + 1 == hostPort.size())
        throw ToolError("TCP address must be HOST:PORT, not " + hostPort);
    const std::string host = hostPort.substr(0, colon), port = hostPort.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list); rc != 0)
        throw ToolError("cannot resolve " + hostPort + ": " + ::gai_strerror(rc));
    std::string failure = "cannot connect to " + hostPort;
    // The resolved addresses are tried in order until one connects, and timeoutMs applies to each
    // of them separately.
    for (addrinfo *ai = list; ai; ai = ai->ai_next) {
        const int fd =
            ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            // The connection is completed in the background. Becoming writable only says that the
            // attempt has ended, so SO_ERROR is asked for its result, and that goes into errno for
            // SystemError below.
            pollfd p{fd, POLLOUT, 0};
            rc = ::poll(&p, 1, timeoutMs) == 1 ? 0 : -1;
            int error = rc == 0 ? 0 : ETIMEDOUT;
            socklen_t len = sizeof error;
            if (rc == 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
            errno = error;
            rc = error == 0 ? 0 : -1;
        }
        if (rc == 0) {
            // Small messages are sent at once instead of being held back to be joined with later
            // ones.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::freeaddrinfo(list);
            return fd;
        }
        // The text is made before close, which may change errno. Only the failure of the last
        // address tried is reported.
        failure = SystemError("cannot connect to " + hostPort);
        ::close(fd);
    }
    ::freeaddrinfo(list);
    throw ToolError(failure);
}

} // namespace dlmstool
