// SPDX-License-Identifier: MIT
#include "tools/dlms/session_options.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "tools/common/address.h"
#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/dlms/commands.h"
#include "tools/dlms/frame_explain.h"
#include "tools/dlms/mode_e.h"

namespace dlmstool {
namespace {

using ObserverState = SessionOptions::Observer;

// Frames on standard error: a comment line with the seconds since the first frame, the frame's kind
// and size, then "->" (sent) or "<-" (received) and the bytes in hexadecimal, masked ones as stars;
// the second line stays what captures and explain read.
void PrintFrame(void *context, const ParleyTraceEvent *event) {
    // The library calls this with the observer_ that the constructor registered. Recording comes
    // before the Trace test, so --pcap works without --trace.
    auto *state = static_cast<ObserverState *>(context);
    if (event->Kind != PARLEY_TRACE_FRAME_OUT && event->Kind != PARLEY_TRACE_FRAME_IN) return;
    // The first failure is kept in CaptureFailure and stops further recording; CloseCapture
    // reports it later.
    if (state->Capture && state->CaptureFailure.empty()) {
        try {
            // The event counts nanoseconds, while system_clock may tick more coarsely, so the
            // duration is cast before it becomes a time point.
            const auto when = std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(event->WallClockNs)));
            state->Capture->Record(event->Kind == PARLEY_TRACE_FRAME_OUT, event->Bytes, static_cast<size_t>(event->Size),
                                   when);
        } catch (const ToolError &error) {
            state->CaptureFailure = error.what(); // no exception may cross the library's callback
        }
    }
    if (!state->Trace) return;
    // A negative StartNs means that no frame has been printed yet; the first one sets the zero of
    // the time column.
    if (state->StartNs < 0) state->StartNs = event->MonotonicNs;
    // The progress line ends without a line break, so one is written first to keep the frame off
    // that line.
    if (state->ProgressShown) {
        std::fputc('\n', stderr);
        state->ProgressShown = false;
    }
    std::string text = ToHex(event->Bytes, static_cast<size_t>(event->Size));
    if (event->Mask)
        for (int32_t i = 0; i < event->Size; ++i)
            if (event->Mask[i]) text[2 * static_cast<size_t>(i)] = text[2 * static_cast<size_t>(i) + 1] = '*';
    const Bytes bytes(event->Bytes, event->Bytes + event->Size);
    std::fprintf(stderr, "# %.6f s, %s, %d bytes\n%s %s\n",
                 static_cast<double>(event->MonotonicNs - state->StartNs) / 1e9, FrameKind(bytes).c_str(),
                 static_cast<int>(event->Size), event->Kind == PARLEY_TRACE_FRAME_OUT ? "->" : "<-", text.c_str());
}

// "received 12345 bytes, 3 blocks" rewritten in place on a terminal.
void PrintProgress(void *context, int64_t bytes, int32_t blocks) {
    // The carriage return goes back to the start of the line, and ProgressShown records that a
    // line break is still owed, to PrintFrame or EndProgress.
    auto *state = static_cast<ObserverState *>(context);
    if (!state->Progress) return;
    std::fprintf(stderr, "\rdlms: received %lld bytes, %d data blocks ", static_cast<long long>(bytes), blocks);
    state->ProgressShown = true;
}

// Overwrites the characters in place and keeps the length; clearing the string would only change
// its size.
void Wipe(std::string &text) {
    std::fill(text.begin(), text.end(), '\0');
}

} // namespace

// The flag tells whether the option takes a value. An option that the constructor reads has to be
// listed here as well. The list is built on the first call and shared afterwards.
const std::vector<OptionDecl> &SessionOptionDecls() {
    static const std::vector<OptionDecl> decls = {
        {"device", true},    {"baud", true},     {"format", true},      {"tcp", true},     {"wrapper", false},
        {"client", true},    {"server", true},   {"server-size", true}, {"timeout", true}, {"gap", true},
        {"retries", true},   {"max-time", true}, {"trace", false},      {"pcap", true},      {"auth", true},    {"password", true},
        {"ciphered", false}, {"systitle", true}, {"ek", true},          {"ak", true},      {"counter-file", true},
        {"ic-floor", true},  {"max-pdu", true},  {"line-format", true}, {"progress", false}, {"no-progress", false},
        {"mode-e", false}};
    return decls;
}

// Also tells the two uses of --format apart: 7E1 is a line format, json is not and is left alone
// by the constructor.
bool IsLineFormat(const std::string &text) {
    return text.size() == 3 && (text[0] == '7' || text[0] == '8') &&
           (text[1] == 'N' || text[1] == 'E' || text[1] == 'O') && (text[2] == '1' || text[2] == '2');
}

// Splits at the last colon: meter:4059 gives host meter and port 4059. A host in brackets loses
// them, and one that still holds a colon, as in a:b:4059, is refused because its port would be
// ambiguous.
void ParseHostPort(const std::string &text, std::string &host, int32_t &port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        throw ToolError("TCP address must be HOST:PORT, not " + text);
    host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string::npos)
        throw ToolError("an IPv6 address goes in brackets: [ADDRESS]:PORT, not " + text);
    port = static_cast<int32_t>(ParseInt(text.substr(colon + 1), "TCP port", 1, 65535));
}

// settings_ holds bare pointers into host_, device_, format_, the password, key and counter file
// strings, and to observer_. Those members must not change or move while the settings are in use,
// and each pointer is taken only after its string has its final value. The library defaults come
// first so that the options override them.
SessionOptions::SessionOptions(const Options &o) {
    ParleyDefaultSettings(&settings_);
    device_ = o.Get("device", "");
    const std::string tcp = o.Get("tcp", "");
    // The two sides are equal when both options are missing and when both are given, so one
    // comparison refuses both cases.
    if (device_.empty() == tcp.empty()) throw ToolError("give exactly one of --device and --tcp");
    if (o.Has("wrapper") && tcp.empty()) throw ToolError("--wrapper needs --tcp");
    if (!tcp.empty()) {
        settings_.Transport = PARLEY_TRANSPORT_TCP;
        ParseHostPort(tcp, host_, settings_.Port);
        settings_.Host = host_.c_str();
    } else {
        settings_.Transport = PARLEY_TRANSPORT_SERIAL;
        settings_.Device = device_.c_str();
        settings_.Baud = static_cast<int32_t>(o.GetInt("baud", 9600, 300, 230400));
        format_ = o.Get("line-format", "8N1");
        // A value that is no line format is ignored here, because --format also names the output
        // format.
        if (const std::string f = o.Get("format", ""); IsLineFormat(f)) { // the older name of --line-format
            if (o.Has("line-format")) throw ToolError("give --line-format once");
            format_ = f;
        }
        if (!IsLineFormat(format_))
            throw ToolError("--line-format is data bits 7|8, parity N|E|O and stop bits 1|2, e.g. 8N1, not " + format_);
        settings_.CharacterFormat = format_.c_str();
    }
    settings_.Framing = o.Has("wrapper") ? PARLEY_FRAMING_WRAPPER : PARLEY_FRAMING_HDLC;
    settings_.ClientAddress = CheckClientAddress(o.GetInt("client", 16, 0, 127));
    std::optional<int> size;
    // Stays empty without --server-size, which leaves the choice of size to ParseServerAddress.
    if (o.Has("server-size")) size = static_cast<int>(o.GetInt("server-size", 1, 1, 4));
    const ServerAddress server = ParseServerAddress(o.Get("server", "1"), size);
    settings_.ServerUpperAddress = server.Upper;
    settings_.ServerLowerAddress = server.Lower;
    settings_.ServerAddressSize = server.Size;
    settings_.FirstByteTimeoutMs = static_cast<int32_t>(o.GetInt("timeout", 3000, 10, 600000));
    settings_.InterByteTimeoutMs = static_cast<int32_t>(o.GetInt("gap", 500, 1, 600000));
    settings_.Retries = static_cast<int32_t>(o.GetInt("retries", 1, 0, 20));
    settings_.CallTimeoutMs = 0;
    // Seconds become milliseconds: the limit of 86400 gives 86400000, which fits 32 bits.
    settings_.SessionTimeoutMs = static_cast<int32_t>(o.GetInt("max-time", 120, 1, 86400) * 1000);
    if (o.Has("mode-e")) {
        if (device_.empty()) throw ToolError("--mode-e needs --device (the IEC 62056-21 opening of a serial line)");
        // Needs the baud rate and first-byte timeout set above, so it must stay below them. The
        // rate it reports then replaces the one from --baud.
        modeE_ = std::make_unique<ModeESignOn>(device_, settings_.Baud, settings_.FirstByteTimeoutMs);
        settings_.Baud = modeE_->Baud();
    }
    if (o.Has("progress") && o.Has("no-progress")) throw ToolError("give --progress or --no-progress, not both");
    observer_.Trace = o.Has("trace");
    if (o.Has("pcap")) {
        capturePath_ = o.Get("pcap", "");
        capture_ = std::make_unique<CaptureWriter>(
            capturePath_, o.Has("wrapper") ? CaptureKind::WrapperTcp : CaptureKind::HdlcSerial);
        // capture_ keeps ownership; the observer only borrows the writer, and CloseCapture takes
        // the pointer back.
        observer_.Capture = capture_.get();
    }
    // By default progress appears only when standard error is a terminal, so redirected output
    // stays free of carriage returns.
    observer_.Progress = o.Has("progress") || (!o.Has("no-progress") && ::isatty(STDERR_FILENO));
    settings_.ObserverContext = &observer_;
    settings_.Trace = PrintFrame;
    settings_.Progress = PrintProgress;

    const std::string auth = o.Get("auth", "none");
    if (auth == "none") settings_.Authentication = PARLEY_AUTH_NONE;
    else if (auth == "low") settings_.Authentication = PARLEY_AUTH_LOW;
    else if (auth == "hls-gmac") settings_.Authentication = PARLEY_AUTH_HLS_GMAC;
    else throw ToolError("--auth must be none, low or hls-gmac, not " + auth);
    password_ = o.Get("password", "");
    // The environment variable is used when --password is missing or empty; a password given as an
    // option wins.
    if (password_.empty())
        if (const char *password = std::getenv("DLMS_PASSWORD")) password_ = password;
    if (settings_.Authentication == PARLEY_AUTH_LOW && password_.empty())
        throw ToolError("--auth low needs --password");
    if (!password_.empty()) {
        settings_.Password = reinterpret_cast<const uint8_t *>(password_.data());
        settings_.PasswordLength = static_cast<int32_t>(password_.size());
    }
    settings_.Ciphered = o.Has("ciphered");
    if (settings_.Ciphered || settings_.Authentication == PARLEY_AUTH_HLS_GMAC) {
        const Bytes title = ParseHexOrThrow(o.Require("systitle"), "--systitle");
        // The length is checked before the copy because settings_.SystemTitle is filled without a
        // bound of its own.
        if (title.size() != 8) throw ToolError("--systitle must be 8 bytes");
        std::copy(title.begin(), title.end(), settings_.SystemTitle);
        ek_ = KeyArgument(o.Get("ek", ""), "DLMS_EK", "--ek");
        ak_ = KeyArgument(o.Get("ak", ""), "DLMS_AK", "--ak");
        settings_.EncryptionKey = ek_.c_str();
        settings_.AuthenticationKey = ak_.c_str();
    }
    counterFile_ = o.Get("counter-file", "");
    settings_.CounterFile = counterFile_.c_str();
    settings_.CounterFloor = static_cast<uint32_t>(o.GetInt("ic-floor", 0, 0, 0xFFFFFFFF));
    settings_.ProposedMaxPdu = static_cast<int32_t>(o.GetInt("max-pdu", 0xFFFF, 64, 0xFFFF));
}

// The observer lets go of the writer first, so no later frame can reach it. Moving it to a local
// destroys it on the error path too and makes a second call do nothing. The destructor does not
// call this, so the caller must, to learn of a failed capture.
void SessionOptions::CloseCapture() {
    if (!capture_) return;
    observer_.Capture = nullptr;
    const auto capture = std::move(capture_);
    if (!observer_.CaptureFailure.empty())
        throw ToolError("the capture " + capturePath_ + " is incomplete: " + observer_.CaptureFailure);
    capture->Close();
}

// Ends an open progress line so that later output starts on a fresh one. Calling it again does
// nothing.
void SessionOptions::EndProgress() {
    if (!observer_.ProgressShown) return;
    std::fputc('\n', stderr);
    observer_.ProgressShown = false;
}

// settings_ still points at these strings, so the library must be finished with the settings
// before this object is destroyed.
SessionOptions::~SessionOptions() {
    EndProgress();
    Wipe(password_);
    Wipe(ek_);
    Wipe(ak_);
}

} // namespace dlmstool
