// SPDX-License-Identifier: MIT
#include "tools/meter/hdlc_codec.h"

#include <array>

namespace dlmsmeter::hdlc {
namespace {

// Turns HDLC frames into bytes and back. Encode lays the header out in a small buffer with
// PutAddress and Control, closes it with the HCS and, when there is information, adds the FCS over
// everything after the opening flag. Parse walks one complete frame in the same order with
// TakeAddress and TakeControl; the first check that fails ends it and leaves its reason in `why`.
// Both directions take their check sequences from Fcs16 and its tables, which are built at compile
// time.
constexpr uint8_t kPollFinal = 0x10;

// Tables[0][v]: the register after shifting the byte value v through the reflected polynomial bit by
// bit; Tables[k][v]: the same followed by k zero bytes. With them the FCS takes four bytes a step.
using FcsTables = std::array<std::array<uint16_t, 256>, 4>;
constexpr FcsTables MakeFcsTables() {
    FcsTables t{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned r = value;
        // The low bit leaves first, which is why the polynomial is the reflected one. The value 1
        // becomes 0x8408 after one step and 0x1189 after all eight.
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? (r >> 1) ^ 0x8408 : r >> 1;
        t[0][value] = static_cast<uint16_t>(r);
    }
    // Each table is derived from the one before it, so k has to be the outer loop and table 0 must
    // be complete.
    for (size_t k = 1; k < t.size(); ++k)
        for (unsigned value = 0; value < 256; ++value)
            t[k][value] = static_cast<uint16_t>(t[k - 1][value] >> 8 ^ t[0][t[k - 1][value] & 0xFF]);
    return t;
}
constexpr FcsTables kFcs = MakeFcsTables();

struct UnnumberedCode {
    Kind FrameKind;
    uint8_t Code; // the control byte without the poll/final bit
};
// Control adds the poll/final bit to these codes and TakeControl masks it out: SNRM with poll set
// is 0x93 on the wire.
constexpr UnnumberedCode kUnnumbered[] = {{Kind::SNRM, 0x83}, {Kind::DISC, 0x43}, {Kind::UA, 0x63},
                                          {Kind::DM, 0x0F},   {Kind::FRMR, 0x87}, {Kind::UI, 0x03}};

// Writes the address bytes at `at`: seven bits in each, the extension bit set in the last; returns
// the position after them.
size_t PutAddress(uint8_t *out, size_t at, const Address &a) {
    const auto byte = [](unsigned value) { return static_cast<uint8_t>((value & 0x7F) << 1); };
    const size_t start = at;
    // Each half is split into two groups of seven bits, high group first: an Upper of 0x90 gives
    // 0x01 and 0x10, written as 0x02 and 0x20.
    if (a.Size == 4) {
        out[at++] = byte(a.Upper >> 7);
        out[at++] = byte(a.Upper);
        out[at++] = byte(a.Lower >> 7);
        out[at++] = byte(a.Lower);
    } else if (a.Size == 2) {
        out[at++] = byte(a.Upper);
        out[at++] = byte(a.Lower);
    } else if (a.Size == 1) {
        out[at++] = byte(a.Upper);
    }
    // For any other size nothing was written, and out[at - 1] would be a byte in front of the
    // address.
    if (at > start) out[at - 1] |= 0x01;
    return at;
}

uint8_t Control(const Frame &f) {
    const uint8_t poll = f.PollFinal ? kPollFinal : 0;
    const uint8_t nr = static_cast<uint8_t>((f.ReceiveSequence & 7) << 5);
    switch (f.FrameKind) {
    case Kind::I:
        // With N(R) 3, N(S) 2 and poll set this is 0x60, 0x04 and 0x10 together, 0x74.
        return static_cast<uint8_t>(nr | poll | (f.SendSequence & 7) << 1);
    case Kind::RR:
        return static_cast<uint8_t>(nr | poll | 0x01);
    case Kind::RNR:
        return static_cast<uint8_t>(nr | poll | 0x05);
    default:
        for (const UnnumberedCode &u : kUnnumbered)
            if (u.FrameKind == f.FrameKind) return static_cast<uint8_t>(u.Code | poll);
        return 0;
    }
}

bool Fail(std::string *why, const char *text) {
    if (why) *why = text;
    return false;
}

std::nullopt_t Refuse(std::string *why, const char *text) {
    Fail(why, text);
    return std::nullopt;
}

// Reads an address at `at`: up to the byte whose extension bit is set, of 1, 2 or 4 bytes.
bool TakeAddress(const uint8_t *data, size_t end, size_t &at, Address &a, std::string *why) {
    size_t size = 0;
    // The bound is tested before the byte is read, so an address without an extension bit stops at
    // `end`.
    while (at + size < end && (data[at + size] & 0x01) == 0)
        ++size;
    if (at + size >= end) return Fail(why, "address without an end");
    ++size;
    const uint8_t *b = data + at;
    const auto seven = [](uint8_t byte) { return static_cast<uint16_t>(byte >> 1); };
    // A one-byte address gets Lower 0, and the comparison of addresses counts on that.
    if (size == 1) a = {seven(b[0]), 0, 1};
    else if (size == 2) a = {seven(b[0]), seven(b[1]), 2};
    else if (size == 4)
        a = {static_cast<uint16_t>(seven(b[0]) << 7 | seven(b[1])), static_cast<uint16_t>(seven(b[2]) << 7 | seven(b[3])), 4};
    else
        return Fail(why, "address of another size than 1, 2 or 4 bytes");
    at += size;
    return true;
}

bool TakeControl(uint8_t control, Frame &f, std::string *why) {
    f.PollFinal = (control & kPollFinal) != 0;
    f.ReceiveSequence = static_cast<uint8_t>(control >> 5);
    if ((control & 0x01) == 0) {
        f.FrameKind = Kind::I;
        f.SendSequence = static_cast<uint8_t>((control >> 1) & 7);
        return true;
    }
    // The mask leaves out N(R) and poll/final, so 0x71 is an RR with N(R) 3 and poll set.
    if ((control & 0x0F) == 0x01) return f.FrameKind = Kind::RR, true;
    if ((control & 0x0F) == 0x05) return f.FrameKind = Kind::RNR, true;
    // In unnumbered frames the top three bits belong to the code and are no sequence number.
    f.ReceiveSequence = 0;
    for (const UnnumberedCode &u : kUnnumbered)
        if (u.Code == (control & ~kPollFinal)) return f.FrameKind = u.FrameKind, true;
    return Fail(why, "unknown control field");
}

// Compares the FCS of the bytes from `from` up to `to` with the two bytes at `to`, low byte first;
// both must be readable.
bool CheckMatches(const uint8_t *data, size_t from, size_t to) {
    const uint16_t fcs = Fcs16(data + from, to - from);
    return data[to] == static_cast<uint8_t>(fcs) && data[to + 1] == static_cast<uint8_t>(fcs >> 8);
}

} // namespace

uint16_t Fcs16(const uint8_t *data, size_t size) {
    unsigned fcs = 0xFFFF;
    size_t i = 0;
    // The first two bytes are mixed with the register. Each of the four then uses the table for
    // the number of bytes that follow it in the step, from 3 down to 0.
    for (; i + 4 <= size; i += 4) {
        fcs ^= static_cast<unsigned>(data[i] | data[i + 1] << 8);
        fcs = kFcs[3][fcs & 0xFF] ^ kFcs[2][fcs >> 8] ^ kFcs[1][data[i + 2]] ^ kFcs[0][data[i + 3]];
    }
    for (; i < size; ++i)
        fcs = fcs >> 8 ^ kFcs[0][(fcs ^ data[i]) & 0xFF];
    return static_cast<uint16_t>(~fcs);
}

Bytes Encode(const Frame &f) {
    uint8_t head[16]; // flag, format, two addresses of up to 4 bytes, control, HCS
    size_t at = 3;
    head[0] = kFlag;
    at = PutAddress(head, at, f.Destination);
    at = PutAddress(head, at, f.Source);
    head[at++] = Control(f);
    // Counts everything between the flags: at - 1 leaves out the opening flag, and each check
    // sequence adds 2. With one-byte addresses and no information, at is 6 and the length 7.
    const size_t length = at - 1 + 2 + (f.Information.empty() ? 0 : f.Information.size() + 2);
    // The length must be in place before the HCS is computed, since the HCS covers it. Its upper
    // three bits share this byte with the format type and the segmentation bit.
    head[1] = static_cast<uint8_t>(0xA0 | (f.Segmented ? 0x08 : 0) | ((length >> 8) & 0x07));
    head[2] = static_cast<uint8_t>(length);
    const uint16_t hcs = Fcs16(head + 1, at - 1);
    head[at++] = static_cast<uint8_t>(hcs);
    head[at++] = static_cast<uint8_t>(hcs >> 8);
    Bytes out;
    // The 3 are the two FCS bytes and the closing flag.
    out.reserve(at + f.Information.size() + 3);
    out.assign(head, head + at);
    if (!f.Information.empty()) {
        out.insert(out.end(), f.Information.begin(), f.Information.end());
        const uint16_t fcs = Fcs16(out.data() + 1, out.size() - 1);
        out.push_back(static_cast<uint8_t>(fcs));
        out.push_back(static_cast<uint8_t>(fcs >> 8));
    }
    out.push_back(kFlag);
    return out;
}

std::optional<Frame> Parse(const uint8_t *data, size_t size, std::string *why) {
    // flag, format (2), two addresses of one byte at least, control, HCS (2), flag
    if (size < 9) return Refuse(why, "too short for a frame");
    if (data[0] != kFlag || data[size - 1] != kFlag) return Refuse(why, "flag missing");
    if ((data[1] & 0xF0) != 0xA0) return Refuse(why, "not frame format type 3");
    const size_t length = static_cast<size_t>(data[1] & 0x07) << 8 | data[2];
    if (length != size - 2) return Refuse(why, "frame length does not match");
    Frame f;
    f.Segmented = (data[1] & 0x08) != 0;
    const size_t checkEnd = size - 1; // the closing flag
    size_t at = 3;
    if (!TakeAddress(data, checkEnd, at, f.Destination, why) || !TakeAddress(data, checkEnd, at, f.Source, why))
        return std::nullopt;
    // The control byte and the two HCS bytes must all lie before the closing flag.
    if (at + 3 > checkEnd) return Refuse(why, "no room for the control field and the HCS");
    if (!TakeControl(data[at], f, why)) return std::nullopt;
    ++at;
    if (!CheckMatches(data, 1, at)) return Refuse(why, "wrong HCS");
    at += 2;
    // Without information the HCS is the last check sequence and no FCS follows.
    if (at == checkEnd) return f;
    // Demands at least one information byte before the two of the FCS; it also keeps checkEnd - 2
    // behind the header.
    if (at + 2 >= checkEnd) return Refuse(why, "information field without its FCS");
    if (!CheckMatches(data, 1, checkEnd - 2)) return Refuse(why, "wrong FCS");
    f.Information.assign(data + at, data + checkEnd - 2);
    return f;
}

} // namespace dlmsmeter::hdlc
