// SPDX-License-Identifier: MIT
#include "tools/meter/hdlc_server.h"

#include <algorithm>

namespace dlmsmeter {
namespace {

using Kind = hdlc::Kind;

constexpr uint8_t kRequestLlc[] = {0xE6, 0xE6, 0x00};
constexpr uint8_t kResponseLlc[] = {0xE6, 0xE7, 0x00};
// The byte more keeps a request that was cut off here distinguishable from the longest one
// allowed.
constexpr size_t kLongestKept = 3 + 65535 + 1; // LLC header, the longest PDU, one byte more

uint8_t Next(uint8_t sequence) {
    // Sequence numbers have three bits, so 7 is followed by 0.
    return static_cast<uint8_t>((sequence + 1) & 7);
}

// One link parameter of the UA: identifier, length, value most significant byte first.
void Parameter(Bytes &out, uint8_t id, uint32_t value, size_t width) {
    out.push_back(id);
    out.push_back(static_cast<uint8_t>(width));
    for (size_t i = width; i-- > 0;)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Bytes LinkParameters(unsigned maxInfo, unsigned window) {
    // The length limits take one byte up to 255 and two above: 128 is sent as 0x80, 512 as 0x02
    // 0x00. The windows are sent in four bytes either way.
    const size_t width = maxInfo > 0xFF ? 2 : 1;
    Bytes group;
    Parameter(group, 0x05, maxInfo, width);
    Parameter(group, 0x06, maxInfo, width);
    Parameter(group, 0x07, window, 4);
    Parameter(group, 0x08, window, 4);
    // The group is built first because its length goes in front of it: 18 bytes with one-byte
    // limits, 20 with two-byte ones.
    Bytes info = {0x81, 0x80, static_cast<uint8_t>(group.size())};
    info.insert(info.end(), group.begin(), group.end());
    return info;
}

} // namespace

// A one-byte server address gets Lower 0, as hdlc::Parse delivers it, so that the comparison in
// Frame can match. A negative clientAddress lets any client address through.
HdlcServer::HdlcServer(const dlmstool::ServerAddress &address, int clientAddress, unsigned maxInfo,
                       unsigned window, Application application, LinkEvent linkEvent)
    : own_{address.Upper, address.Size == 1 ? uint16_t{0} : address.Lower, static_cast<uint8_t>(address.Size)},
      clientAddress_(clientAddress), maxInfo_(maxInfo), window_(window), application_(std::move(application)),
      linkEvent_(std::move(linkEvent)) {}

void HdlcServer::Receive(const uint8_t *data, size_t size, Bytes &out) {
    input_.insert(input_.end(), data, data + size);
    size_t start = 0;
    // Only moves the start; the used bytes are erased together after the loop.
    auto drop = [&](size_t count) { start += count; };
    while (start < input_.size()) {
        if (input_[start] != hdlc::kFlag) {
            drop(1);
            continue;
        }
        const size_t available = input_.size() - start;
        if (available >= 2 && input_[start + 1] == hdlc::kFlag) {
            drop(1); // a closing flag followed by the next opening flag
            continue;
        }
        // A break keeps the bytes from `start` on for the next call, whereas a drop gives them up.
        if (available < 3) break;
        if ((input_[start + 1] & 0xF0) != 0xA0) {
            drop(1);
            continue;
        }
        // The length field leaves out both flags, hence the 2: the header bytes 0xA0 0x07 announce
        // 9 bytes in all.
        const size_t total = ((static_cast<size_t>(input_[start + 1]) & 0x07) << 8 | input_[start + 2]) + 2;
        if (available < total) break;
        if (const auto frame = hdlc::Parse(input_.data() + start, total)) {
            drop(total);
            Frame(*frame, out);
        } else {
            drop(1); // damaged: look for the next opening flag
        }
    }
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(start));
}

Bytes HdlcServer::Build(Kind kind, Bytes information, bool segmented) {
    hdlc::Frame frame;
    frame.FrameKind = kind;
    frame.Segmented = segmented;
    // client_ comes from the frame being answered, so Frame has to set it before anything is
    // built.
    frame.Destination = {client_, 0, 1};
    frame.Source = own_;
    frame.PollFinal = true;
    // Both numbers are filled in for every kind; Encode uses those that the kind's control field
    // carries.
    frame.ReceiveSequence = receiveSequence_;
    frame.SendSequence = sendSequence_;
    frame.Information = std::move(information);
    return hdlc::Encode(frame);
}

void HdlcServer::Frame(const hdlc::Frame &frame, Bytes &out) {
    if (!(frame.Destination == own_) || frame.Source.Size != 1) return;
    if (clientAddress_ >= 0 && frame.Source.Upper != clientAddress_) return;
    client_ = static_cast<uint8_t>(frame.Source.Upper);
    Bytes reply;
    switch (frame.FrameKind) {
    case Kind::SNRM:
        connected_ = true;
        // An SNRM on a link already up starts over as well: numbering returns to 0 and a
        // half-received request or half-sent answer is discarded.
        sendSequence_ = receiveSequence_ = 0;
        request_.clear();
        response_.clear();
        haveLastSent_ = false;
        linkEvent_();
        reply = Build(Kind::UA, LinkParameters(maxInfo_, window_));
        break;
    case Kind::DISC:
        // The reply depends on connected_, so it is built before the flag is cleared. A DISC
        // without a link gets DM and raises no link event.
        reply = Build(connected_ ? Kind::UA : Kind::DM);
        if (connected_) linkEvent_();
        connected_ = false;
        break;
    case Kind::UI:
        return;
    default:
        if (!connected_) {
            reply = Build(Kind::DM);
        } else if (frame.FrameKind == Kind::I) {
            Information(frame, out);
            return;
        } else if (frame.FrameKind == Kind::RR && responsePosition_ < response_.size() &&
                   frame.ReceiveSequence == sendSequence_) {
            // The client's N(R) equals the number to be sent next, so it has received the previous
            // segment.
            SendNextSegment(out);
            return;
        } else if (frame.FrameKind == Kind::RR && haveLastSent_ &&
                   frame.ReceiveSequence == lastSentSequence_) {
            reply = lastSent_;
        } else {
            reply = Build(Kind::RR);
        }
    }
    out.insert(out.end(), reply.begin(), reply.end());
}

void HdlcServer::Information(const hdlc::Frame &frame, Bytes &out) {
    if (frame.SendSequence != receiveSequence_) {
        // A repeated frame: our answer to it was lost, so send that again.
        const Bytes reply = haveLastSent_ ? lastSent_ : Build(Kind::RR);
        out.insert(out.end(), reply.begin(), reply.end());
        return;
    }
    // Advanced before any reply is built, so that the N(R) in the reply acknowledges this frame.
    receiveSequence_ = Next(receiveSequence_);
    response_.clear();
    responsePosition_ = 0;
    // Segments beyond any APDU the meter takes are not kept: the application sees a request longer
    // than its limit and refuses it.
    const size_t keep = std::min(frame.Information.size(), kLongestKept - std::min(kLongestKept, request_.size()));
    request_.insert(request_.end(), frame.Information.begin(), frame.Information.begin() + static_cast<std::ptrdiff_t>(keep));
    if (frame.Segmented) {
        const Bytes reply = Build(Kind::RR);
        out.insert(out.end(), reply.begin(), reply.end());
        return;
    }
    Bytes request;
    // Leaves request_ empty for the first segment of the next request.
    request.swap(request_);
    if (request.size() >= 3 && std::equal(std::begin(kRequestLlc), std::end(kRequestLlc), request.begin()))
        request.erase(request.begin(), request.begin() + 3);
    const Bytes answer = application_(request);
    // With nothing to send, an RR still acknowledges the request.
    if (answer.empty()) {
        const Bytes reply = Build(Kind::RR);
        out.insert(out.end(), reply.begin(), reply.end());
        return;
    }
    // The LLC header stands once in front of the whole answer, so only the first segment carries
    // it, and it counts towards that segment's length.
    response_.assign(std::begin(kResponseLlc), std::end(kResponseLlc));
    response_.insert(response_.end(), answer.begin(), answer.end());
    SendNextSegment(out);
}

void HdlcServer::SendNextSegment(Bytes &out) {
    // With maxInfo_ at 128, an answer of 300 bytes with its header leaves as 128, 128 and 44, and
    // only the last has `more` false.
    const size_t take = std::min<size_t>(maxInfo_, response_.size() - responsePosition_);
    const auto begin = response_.begin() + static_cast<std::ptrdiff_t>(responsePosition_);
    responsePosition_ += take;
    const bool more = responsePosition_ < response_.size();
    // Must come before sendSequence_ advances, since Build writes the current number into the
    // frame.
    lastSent_ = Build(Kind::I, Bytes(begin, begin + static_cast<std::ptrdiff_t>(take)), more);
    lastSentSequence_ = sendSequence_;
    haveLastSent_ = true;
    sendSequence_ = Next(sendSequence_);
    out.insert(out.end(), lastSent_.begin(), lastSent_.end());
    // Once response_ is empty an RR can no longer ask for a next segment, but lastSent_ remains in
    // case this one has to be repeated.
    if (!more) {
        response_.clear();
        responsePosition_ = 0;
    }
}

} // namespace dlmsmeter
