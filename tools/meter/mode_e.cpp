// SPDX-License-Identifier: MIT
#include "tools/meter/mode_e.h"

#include <string>

namespace dlmsmeter {
namespace {

constexpr uint8_t kAck = 0x06;
constexpr size_t kLongestLine = 40; // "/?" with a 32-character address, "!", CR LF
constexpr char kIdentification[] = "/MMM6\\2dlms-meter\r\n";
constexpr char kHighestRate = '6';

bool EndsWithLineEnd(const Bytes &line) {
    return line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n';
}

} // namespace

void ModeEOpening::Restart() {
    state_ = State::Request;
    line_.clear();
    baud_ = 0;
}

size_t ModeEOpening::Receive(const uint8_t *data, size_t size, Bytes &out) {
    size_t used = 0;
    // Stops right after the byte that ends the acknowledgement, so bytes already received behind
    // it are left for the HDLC side.
    while (used < size && state_ != State::Hdlc) {
        line_.push_back(data[used++]);
        if (line_.size() > kLongestLine) line_.erase(line_.begin()); // noise: keep the latest bytes
        if (EndsWithLineEnd(line_)) Line(out);
    }
    return used;
}

// A whole line: the request (from its last '/'), or the acknowledgement.
void ModeEOpening::Line(Bytes &out) {
    const std::string text(line_.begin(), line_.end());
    line_.clear();
    const size_t slash = text.rfind("/?");
    // The shortest request, "/?!" CR LF, is 5 bytes, and the '!' must stand just before CR LF. It
    // is accepted in either state, so a client may sign on again before acknowledging.
    if (slash != std::string::npos && text.size() >= slash + 5 && text[text.size() - 3] == '!') {
        // The - 1 leaves out the terminating NUL of the literal.
        out.insert(out.end(), std::begin(kIdentification), std::end(kIdentification) - 1);
        state_ = State::Acknowledgement;
        return;
    }
    const size_t ack = text.rfind(static_cast<char>(kAck));
    // Exactly six bytes must run from ACK to the end of the line. A line that fits neither form is
    // dropped and the state stays as it is.
    if (state_ == State::Acknowledgement && ack != std::string::npos && text.size() == ack + 6 &&
        text[ack + 1] == '2' && text[ack + 2] >= '0' && text[ack + 2] <= kHighestRate && text[ack + 3] == '2') {
        // Each step doubles the 300 baud: '5' gives 300 << 5 = 9600.
        baud_ = 300u << (text[ack + 2] - '0');
        state_ = State::Hdlc;
    }
}

} // namespace dlmsmeter
