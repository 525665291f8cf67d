// SPDX-License-Identifier: MIT
#include "sextant/frame.h"

#include <array>
#include <optional>
#include <string>

#include "sextant/exception.h"
#include "sextant/fcs.h"

namespace sextant {
namespace {

// Turns HDLC frames into wire bytes and back. Encoding works out the length first, then writes
// flag, format field, addresses and control byte, with one check after the header and a second
// after any information. The public parsers share one routine that throws at the first mismatch;
// ParseFrame copies the information out, while the in-place forms return a view into the caller's
// bytes. Both directions rely on the same control table and address layout, so a change to one
// side needs its counterpart on the other.
constexpr uint8_t kPollFinal = 0x10;
constexpr uint8_t kExtension = 0x01; // bit 0 of an address byte: set only in its last byte

// The control byte of each kind without the poll/final bit and the sequence numbers, indexed by the
// kind's number - 1. I, RR and RNR carry N(R) in bits 7 to 5; I carries N(S) in bits 3 to 1.
constexpr std::array<uint8_t, 9> kControlBase = {
    0x00, // I
    0x05, // RNR
    0x01, // RR
    0x43, // DISC
    0x0F, // DM
    0x87, // FRMR
    0x83, // SNRM
    0x63, // UA
    0x03, // UI
};

// For the other kinds bits 7 to 5 belong to the kind's own code, so EncodeControl must not put
// N(R) there.
constexpr bool IsSequenced(FrameKind kind) {
    return kind == FrameKind::I || kind == FrameKind::RR || kind == FrameKind::RNR;
}

uint8_t EncodeControl(const FrameHeader &frame) {
    uint8_t control = kControlBase[static_cast<size_t>(frame.Kind) - 1];
    if (frame.PollFinal) control |= kPollFinal;
    if (IsSequenced(frame.Kind)) control |= static_cast<uint8_t>((frame.ReceiveSequence & 7) << 5);
    if (frame.Kind == FrameKind::I) control |= static_cast<uint8_t>((frame.SendSequence & 7) << 1);
    return control;
}

// Fills kind, sequence numbers and poll/final bit from a control byte.
void DecodeControl(uint8_t control, FrameHeader &frame) {
    frame.PollFinal = (control & kPollFinal) != 0;
    const uint8_t receive = static_cast<uint8_t>(control >> 5);
    if ((control & 0x01) == 0) {
        frame.Kind = FrameKind::I;
        frame.SendSequence = static_cast<uint8_t>((control >> 1) & 7);
        frame.ReceiveSequence = receive;
        return;
    }
    // RR and RNR are recognised by the low four bits alone, because N(R) and the poll/final bit
    // vary: 0x71 is an RR with N(R) = 3 and the bit set.
    for (FrameKind kind : {FrameKind::RR, FrameKind::RNR})
        if ((control & 0x0F) == kControlBase[static_cast<size_t>(kind) - 1]) {
            frame.Kind = kind;
            frame.ReceiveSequence = receive;
            return;
        }
    // The remaining kinds have no sequence numbers, so only the poll/final bit is masked out: 0x73
    // becomes 0x63, a UA.
    const uint8_t base = control & static_cast<uint8_t>(~kPollFinal);
    for (size_t i = static_cast<size_t>(FrameKind::DISC) - 1; i < kControlBase.size(); ++i)
        if (kControlBase[i] == base) {
            frame.Kind = static_cast<FrameKind>(i + 1);
            return;
        }
    throw SextantException("Illegal frame kind");
}

uint8_t AddressByte(unsigned value) {
    // Leaves bit 0 clear for the extension mark; value bits above the low seven are dropped.
    return static_cast<uint8_t>((value & 0x7F) << 1);
}

void EncodeAddress(const HdlcAddress &address, std::vector<uint8_t> &out) {
    switch (address.Size) {
    case 1:
        out.push_back(AddressByte(address.Upper) | kExtension);
        break;
    case 2:
        out.push_back(AddressByte(address.Upper));
        out.push_back(AddressByte(address.Lower) | kExtension);
        break;
    case 4:
        // Each part spreads 14 bits over two bytes, high half first: Upper 129 goes out as 0x02
        // 0x02.
        out.push_back(AddressByte(address.Upper >> 7));
        out.push_back(AddressByte(address.Upper));
        out.push_back(AddressByte(address.Lower >> 7));
        out.push_back(AddressByte(address.Lower) | kExtension);
        break;
    default:
        break;
    }
}

// Reads one address from bytes[pos] up to and including the first byte with the extension bit,
// staying below end; advances pos past it.
HdlcAddress DecodeAddress(const uint8_t *bytes, size_t &pos, size_t end) {
    const size_t start = pos;
    while (pos < end && (bytes[pos] & kExtension) == 0)
        ++pos;
    if (pos == end) throw SextantException("Illegal address");
    ++pos;
    const uint8_t *a = bytes + start;
    auto seven = [](uint8_t b) { return static_cast<uint16_t>(b >> 1); };
    HdlcAddress address;
    address.Size = static_cast<uint32_t>(pos - start);
    switch (address.Size) {
    case 1:
        address.Upper = seven(a[0]);
        break;
    case 2:
        address.Upper = seven(a[0]);
        address.Lower = seven(a[1]);
        break;
    case 4:
        // Undoes the split made by EncodeAddress: 00 02 00 23 gives Upper 1 and Lower 17.
        address.Upper = static_cast<uint16_t>(seven(a[0]) << 7 | seven(a[1]));
        address.Lower = static_cast<uint16_t>(seven(a[2]) << 7 | seven(a[3]));
        break;
    default:
        break;
    }
    return address;
}

// Covers everything after the opening flag at out[0]. The second call in EncodeFrame therefore
// runs over the header, the HCS and the information together.
void AppendCheck(std::vector<uint8_t> &out) {
    const auto check = Fcs16(out.data() + 1, out.size() - 1);
    out.insert(out.end(), check.begin(), check.end());
}

// Reads two bytes beyond the checked range, so the caller must have made sure that bytes[to + 1]
// exists.
bool CheckMatches(const uint8_t *bytes, size_t from, size_t to) {
    const auto check = Fcs16(bytes + from, to - from);
    return bytes[to] == check[0] && bytes[to + 1] == check[1];
}

} // namespace

size_t AddressLength(const HdlcAddress &address) {
    return address.Size == 1 || address.Size == 2 || address.Size == 4 ? address.Size : 0;
}

std::vector<uint8_t> EncodeFrame(const HdlcFrame &frame) {
    std::vector<uint8_t> out;
    EncodeFrame(frame, out);
    return out;
}

void EncodeFrame(const HdlcFrame &frame, std::vector<uint8_t> &out) {
    const size_t info = frame.Information.size();
    // Counts the bytes between the flags: format field (2), control (1), HCS (2), addresses, and
    // information with its FCS. Two one-byte addresses and 10 information bytes give 5 + 2 + 12 =
    // 19.
    const size_t length =
        5 + AddressLength(frame.Destination) + AddressLength(frame.Source) + (info ? info + 2 : 0);
    out.clear();
    out.reserve(length + 2);
    out.push_back(kFlag);
    // The top three length bits share this byte with the type and the segmentation bit: length 300
    // (0x12C) gives A1 2C, or A9 2C when segmented.
    out.push_back(static_cast<uint8_t>((frame.Segmented ? 0xA8 : 0xA0) | ((length >> 8) & 0x07)));
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    EncodeAddress(frame.Destination, out);
    EncodeAddress(frame.Source, out);
    out.push_back(EncodeControl(frame));
    AppendCheck(out); // HCS
    if (info) {
        out.insert(out.end(), frame.Information.begin(), frame.Information.end());
        AppendCheck(out); // FCS
    }
    out.push_back(kFlag);
}

namespace {

// `check`: the FCS register over the bytes between the flags when the receiver has run it already.
FrameView Parse(const uint8_t *bytes, size_t count, std::optional<uint16_t> check) {
    if (count < 3) throw SextantException("Illegal length " + std::to_string(count));
    if (bytes[0] != kFlag) throw SextantException("Illegal opening flag");
    if ((bytes[1] & 0xF0) != 0xA0) throw SextantException("Illegal frame type");
    FrameView frame;
    frame.Segmented = (bytes[1] & 0x08) != 0;
    const size_t length = static_cast<size_t>(bytes[1] & 0x07) << 8 | bytes[2];
    if (length != count - 2) throw SextantException("Illegal length " + std::to_string(length));

    size_t pos = 3;
    frame.Destination = DecodeAddress(bytes, pos, count);
    frame.Source = DecodeAddress(bytes, pos, count);
    const size_t control = pos;
    // Control byte, two HCS bytes and a closing flag must still fit; this also keeps the reads
    // below inside the buffer.
    if (control + 4 > count) throw SextantException("Frame too short for its header");
    DecodeControl(bytes[control], frame);
    // Tested after the control byte is decoded, so a damaged control byte may be reported as an
    // illegal frame kind instead.
    if (!CheckMatches(bytes, 1, control + 1)) throw SextantException("Illegal HCS");

    size_t closing = control + 3;
    // From six bytes on, counted from the control byte, there is room for an FCS, and the
    // information's end at count - 3 cannot fall before its start.
    if (count > control + 5) {
        frame.Information = {bytes + control + 3, bytes + count - 3};
        // The register also runs over the received FCS, hence the comparison with a constant. A
        // frame without information skips this, and a supplied register is then not consulted.
        if ((check ? *check : FcsRun(kFcsPreset, bytes + 1, count - 2)) != kFcsGood)
            throw SextantException("Illegal FCS");
        closing = count - 1;
    }
    if (bytes[closing] != kFlag || bytes[count - 1] != kFlag) throw SextantException("Illegal closing flag");
    return frame;
}

} // namespace

HdlcFrame ParseFrame(const uint8_t *bytes, size_t count) {
    const FrameView view = Parse(bytes, count, std::nullopt);
    HdlcFrame frame;
    static_cast<FrameHeader &>(frame) = view;
    frame.Information.assign(view.Information.begin(), view.Information.end());
    return frame;
}

FrameView ParseFrameInPlace(std::span<const uint8_t> bytes) {
    return Parse(bytes.data(), bytes.size(), std::nullopt);
}

FrameView ParseFrameInPlace(std::span<const uint8_t> bytes, uint16_t check) {
    return Parse(bytes.data(), bytes.size(), check);
}

} // namespace sextant
