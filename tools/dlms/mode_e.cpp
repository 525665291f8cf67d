// SPDX-License-Identifier: MIT
#include "tools/dlms/mode_e.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "tools/common/error.h"

namespace dlmstool {
namespace {

constexpr int32_t kRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200};
constexpr useconds_t kSwitchPauseUs = 300000; // after the acknowledgement, before HDLC at the new rate

// The line at 300 baud 7E1 during the opening; it does not own the descriptor.
class Line {
public:
    explicit Line(int fd, const std::string &device) : fd_(fd) {
        if (fd_ < 0)
            throw ToolError("mode E: cannot open " + device + ": " + std::strerror(errno), kExitLink);
        termios tio{};
        if (::tcgetattr(fd_, &tio) == 0) {
            ::cfmakeraw(&tio);
            tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | HUPCL); // keep the line up when closed
            tio.c_cflag |= CS7 | PARENB | CREAD | CLOCAL;                   // 7E1
            ::cfsetispeed(&tio, B300);
            ::cfsetospeed(&tio, B300);
            ::tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    void Write(const std::string &text) {
        if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw ToolError(std::string("mode E: writing to the line failed: ") + std::strerror(errno), kExitLink);
        ::tcdrain(fd_);
    }
    // Waits until the meter has taken the acknowledgement (the session's opening flushes what is still
    // queued, which on a pseudo-terminal is what the meter has not read yet), at most a second, then
    // the pause in which the meter changes its baud rate.
    void Settle() {
        for (int waited = 0; waited < 1000; waited += 10) {
            int queued = 0;
            if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0) break;
            ::usleep(10000);
        }
        ::usleep(kSwitchPauseUs);
    }
    // One line up to LF (7-bit characters), or a ToolError after timeoutMs without a byte.
    std::string ReadLine(int32_t timeoutMs) {
        std::string line;
        while (line.size() < 128) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                throw ToolError("mode E: time-out: the meter sent no identification within " +
                                    std::to_string(timeoutMs) + " ms (is it an optical port with mode E?)",
                                kExitLink);
            char c = 0;
            if (::read(fd_, &c, 1) != 1) throw ToolError("mode E: the line closed", kExitLink);
            c = static_cast<char>(c & 0x7F);
            if (c == '\n') return line;
            if (c != '\r') line.push_back(c);
        }
        return line;
    }

private:
    int fd_;
};

} // namespace

int BaudCode(int32_t baud) {
    for (int i = 0; i < 7; ++i)
        if (kRates[i] == baud) return i;
    return -1;
}

ModeESignOn::ModeESignOn(const std::string &device, int32_t baud, int32_t timeoutMs)
    : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    const int wanted = BaudCode(baud);
    if (wanted < 0) {
        if (fd_ >= 0) ::close(fd_);
        throw ToolError("--mode-e: --baud must be 300, 600, 1200, 2400, 4800, 9600 or 19200");
    }
    try {
        Line line(fd_, device);
        line.Write("/?!\r\n");
        const std::string id = line.ReadLine(timeoutMs < 1500 ? 1500 : timeoutMs);
        // "/XXXZ\2..." : the manufacturer, the highest baud rate character, "\2" for mode E.
        if (id.size() < 7 || id[0] != '/' || id[4] < '0' || id[4] > '6' || id.compare(5, 2, "\\2") != 0)
            throw ToolError("mode E: the meter's identification is not one of mode E: " + id, kExitLink);
        const int code = std::min(wanted, id[4] - '0');
        line.Write(std::string("\x06" "2") + static_cast<char>('0' + code) + "2\r\n");
        line.Settle();
        baud_ = kRates[code];
    } catch (...) {
        if (fd_ >= 0) ::close(fd_);
        throw;
    }
}

ModeESignOn::~ModeESignOn() {
    ::close(fd_);
}

} // namespace dlmstool
