// SPDX-License-Identifier: MIT
#include "tools/dlms/frame_explain.h"

#include <cstdio>

#include "tools/common/hex.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/explain.h"

namespace dlmstool {
namespace {

// FCS-16 of RFC 1662 (reflected polynomial 0x8408, initial 0xFFFF, complemented).
uint16_t Fcs16(const uint8_t *data, size_t size) {
    // The register starts at all ones, so leading zero bytes change the result. With no data the
    // loop never runs and the complement gives 0x0000.
    uint16_t fcs = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        // Each byte enters at the low end and its lowest bit leaves first, which is what the right
        // shift and the reflected polynomial rely on.
        fcs ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            fcs = (fcs & 1) ? static_cast<uint16_t>((fcs >> 1) ^ 0x8408) : static_cast<uint16_t>(fcs >> 1);
    }
    return static_cast<uint16_t>(~fcs);
}

// Reads two bytes past the checked range, so the caller must make sure that to + 1 is inside the
// frame. Callers pass from = 1 because the opening flag is not part of either checksum.
bool FcsHolds(const Bytes &frame, size_t from, size_t to) { // bytes [from, to) then the FCS, low byte first
    const uint16_t fcs = Fcs16(frame.data() + from, to - from);
    return frame[to] == (fcs & 0xFF) && frame[to + 1] == (fcs >> 8);
}

std::string Hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// An HDLC address: bytes up to the one whose lowest bit is 1 (at most 4); its value in 7-bit groups.
bool ReadAddress(const Bytes &frame, size_t &at, size_t end, std::string &text) {
    size_t size = 0;
    uint32_t upper = 0, lower = 0;
    while (at + size < end && size < 4) {
        if (frame[at + size++] & 1) break;
        // Four bytes read and the last still has its lowest bit clear: the address does not end
        // where it must.
        if (size == 4) return false;
    }
    if (at + size > end || !(frame[at + size - 1] & 1)) return false;
    std::vector<unsigned> parts;
    for (size_t i = 0; i < size; ++i)
        parts.push_back(frame[at + i] >> 1);
    // The shift by one has removed the end bit. One byte 21 reads as "16 (1 byte)"; the two bytes
    // 02 23 read as "1/17 (2 bytes)", upper address first.
    if (size == 1) upper = parts[0];
    else if (size == 2) upper = parts[0], lower = parts[1];
    else upper = parts[0] << 7 | parts[1], lower = parts[2] << 7 | parts[3];
    text = std::to_string(upper);
    if (size > 1) text.append(1, '/').append(std::to_string(lower));
    text.append(" (").append(std::to_string(size)).append(size == 1 ? " byte)" : " bytes)");
    // The position moves only on success, so the next call starts at the field after this address.
    at += size;
    return true;
}

// FrameKind cuts this text at the first space or comma to get the short kind, so each result has
// to start with the name of the frame.
std::string Control(uint8_t c) {
    const std::string pf = (c & 0x10) ? ", poll/final" : "";
    if (!(c & 1))
        return "I frame, N(S) " + std::to_string((c >> 1) & 7) + ", N(R) " + std::to_string(c >> 5) + pf;
    if ((c & 3) == 1) {
        const char *kind = (c & 0x0F) == 0x01 ? "RR" : (c & 0x0F) == 0x05 ? "RNR" : "S frame";
        return std::string(kind) + ", N(R) " + std::to_string(c >> 5) + pf;
    }
    // The mask 0xEF drops the poll/final bit, so 0x93 and 0x83 are both SNRM.
    switch (c & 0xEF) {
    case 0x83: return "SNRM" + pf;
    case 0x43: return "DISC" + pf;
    case 0x63: return "UA" + pf;
    case 0x0F: return "DM" + pf;
    case 0x87: return "FRMR" + pf;
    case 0x03: return "UI" + pf;
    default: return "unknown U frame " + Hex2(c);
    }
}

Converted ExplainApdu(const Bytes &apdu, const Decipherer &decipher) {
    Converted out{Explain(apdu), apdu.size()};
    // Text that opens with a comment has no XML from the converter, so there is nothing to measure
    // and the whole input counts as taken. Otherwise the length is that of the APDU alone, without
    // bytes that follow it.
    if (out.Text.rfind("<!--", 0) != 0) out.Length = ConvertedLength(apdu, BytesToXml(apdu));
    // The decipherer gets just the bytes of this APDU. The plain text is added after the ciphered
    // form, and a decipherer that returns nothing leaves the output as it is.
    if (decipher && !apdu.empty())
        if (const auto plain = decipher(Bytes(apdu.begin(), apdu.begin() + static_cast<std::ptrdiff_t>(out.Length))))
            out.Text += "\r\n<!-- deciphered: -->\r\n" + Explain(*plain);
    return out;
}

} // namespace

std::string DescribeHdlcFrame(const Bytes &frame, Bytes &info) {
    // Nine bytes is the shortest frame: two flags, two of format and length, two one-byte
    // addresses, control and a two-byte FCS.
    if (frame.size() < 9 || frame[0] != 0x7E || (frame[1] & 0xF0) != 0xA0) return "";
    // The length has 11 bits, the top three in the format byte. It leaves out both flags, so A0 07
    // belongs to a frame of 9 bytes.
    const size_t length = static_cast<size_t>((frame[1] & 0x07) << 8 | frame[2]);
    // The size test must come first, as it keeps the look at the closing flag inside the frame.
    // Bytes after that flag are allowed.
    if (length + 2 > frame.size() || frame[length + 1] != 0x7E || length < 7) return "";
    const size_t end = length + 1; // the closing flag
    size_t at = 3;
    std::string destination, source;
    if (!ReadAddress(frame, at, end, destination) || !ReadAddress(frame, at, end, source)) return "";
    // The two bytes before the closing flag are the FCS; addresses that reach them leave no room
    // for a control byte.
    if (at >= end - 2) return "";
    const uint8_t control = frame[at++];
    std::string text = "<!-- HDLC frame: flags 7E, format A, " + std::to_string(length) + " bytes" +
                       ((frame[1] & 0x08) ? ", segmented (more follow)" : "") + "; destination " + destination +
                       ", source " + source + "; " + Control(control);
    // An HCS is there only when an information field follows it; without one the control byte is
    // followed directly by the FCS. In that case info is not assigned, so the caller should pass
    // it in empty.
    if (at + 2 < end - 2) {
        text += std::string("; HCS ") + (FcsHolds(frame, 1, at) ? "correct" : "WRONG");
        at += 2;
        info.assign(frame.begin() + static_cast<std::ptrdiff_t>(at), frame.begin() + static_cast<std::ptrdiff_t>(end - 2));
    }
    text += std::string("; FCS ") + (FcsHolds(frame, 1, end - 2) ? "correct" : "WRONG") + " -->";
    if (info.size() >= 3 && info[0] == 0xE6 && (info[1] == 0xE6 || info[1] == 0xE7) && info[2] == 0x00) {
        text += std::string("\r\n<!-- LLC header E6 ") + Hex2(info[1]) + " 00: " +
                (info[1] == 0xE6 ? "command (client to meter)" : "response (meter to client)") + " -->";
        info.erase(info.begin(), info.begin() + 3);
    } else if (!info.empty() && (control & 0xEF) != 0x83 && (control & 0xEF) != 0x63 && !(control & 1)) {
        text += "\r\n<!-- no LLC header: a further segment -->";
    } else if (!info.empty()) {
        text += "\r\n<!-- information field: " + ToHex(info) + " -->";
        // The field has been printed as hex; clearing it keeps ExplainAny from converting it as an
        // APDU.
        info.clear();
    }
    return text;
}

std::string FrameKind(const Bytes &frame) {
    if (frame.size() >= 8 && frame[0] == 0x00 && frame[1] == 0x01) return "wrapper";
    // Looks at the opening flag and the format only; the length field, closing flag and checksums
    // are not tested here.
    if (frame.size() < 7 || frame[0] != 0x7E || (frame[1] & 0xF0) != 0xA0) return "?";
    size_t at = 3;
    std::string address;
    if (!ReadAddress(frame, at, frame.size(), address) || !ReadAddress(frame, at, frame.size(), address) ||
        at >= frame.size())
        return "?";
    const std::string control = Control(frame[at]);
    return control.substr(0, control.find_first_of(" ,")) + ((frame[1] & 0x08) ? "+" : "");
}

Converted ExplainAny(const Bytes &input, const Decipherer &decipher) {
    Bytes info;
    if (const std::string header = DescribeHdlcFrame(input, info); !header.empty()) {
        const size_t length = static_cast<size_t>((input[1] & 0x07) << 8 | input[2]) + 2;
        // The APDU in a segmented frame is incomplete, so only the header is explained.
        if (info.empty() || (input[1] & 0x08)) return {header, length};
        Converted apdu;
        try {
            // A conversion failure inside an HDLC frame becomes a comment, which keeps the header
            // and the frame length for the caller. For wrapper messages and bare APDUs the error
            // passes through.
            apdu = ExplainApdu(info, decipher);
        } catch (const ConversionError &error) {
            return {header + "\r\n<!-- the APDU does not convert: " +
                        DescribePduFailure(error.what(), error.Position()) + " -->",
                    length};
        }
        return {header + "\r\n" + apdu.Text, length};
    }
    if (input.size() >= 8 && input[0] == 0x00 && input[1] == 0x01) {
        const size_t length = static_cast<size_t>(input[6] << 8 | input[7]);
        // When fewer bytes are present than the header announces, the input is not taken as a
        // wrapper message and goes on to be explained as a bare APDU.
        if (length + 8 <= input.size()) {
            const std::string header = "<!-- wrapper: version 1, source wPort " +
                                       std::to_string(input[2] << 8 | input[3]) + ", destination wPort " +
                                       std::to_string(input[4] << 8 | input[5]) + ", " + std::to_string(length) +
                                       " bytes -->";
            const Converted apdu = ExplainApdu(Bytes(input.begin() + 8, input.begin() + 8 + static_cast<std::ptrdiff_t>(length)), decipher);
            return {header + "\r\n" + apdu.Text, length + 8};
        }
    }
    return ExplainApdu(input, decipher);
}

} // namespace dlmstool
