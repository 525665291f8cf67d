/*
 * Carries request APDUs to a meter and brings back the response APDUs, either through libsextant's
 * HDLC client or in wrapper frames over TCP. OpenLink checks the settings and constructs one of
 * two links, each holding a Channel with the transport, the limits and the trace. For HDLC the
 * library calls back into PutBytes and GetByte, which reach the Channel through a process-wide
 * pointer and store line errors there until the library call has returned. The wrapper link needs
 * no callbacks: it sends through its Channel and reads whole frames from the transport itself.
 */
#include "tools/dlms/link.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "sextant.h"
#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/transport.h"
#include "tools/common/wrapper.h"

namespace dlmstool {
namespace {

using Clock = std::chrono::steady_clock;

// The transport, its time limits and the trace, shared by both link kinds.
class Channel {
public:
    // Only a reference to the settings is kept, so they must outlive the link. Members are
    // initialised in declaration order, so the session limit starts counting once the transport is
    // open.
    explicit Channel(const LinkSettings &settings)
        : settings_(settings),
          transport_(settings.Tcp.empty() ? OpenSerial(settings.Device, settings.Baud, settings.Format)
                                          : ConnectTcp(settings.Tcp, settings.TimeoutMs)),
          deadline_(Clock::now() + std::chrono::seconds(settings.MaxSeconds)) {}

    void Send(const uint8_t *data, size_t size) {
        // Bytes still held from the last answer are printed first, which keeps the trace in the
        // order of the conversation.
        FlushTrace();
        if (settings_.Trace) Print("->", Bytes(data, data + size));
        transport_.Write(data, size);
        awaitingFirst_ = true;
    }

    // One byte within the response time-out (first byte of an answer) or the gap; false once the
    // session's overall limit has passed.
    bool Receive(uint8_t &byte) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) return false;
        // The shorter limit wins: with 200 ms of the session left, a 3000 ms response time-out
        // becomes a wait of 200 ms.
        const int wait = static_cast<int>(
            std::min<long long>(left, awaitingFirst_ ? settings_.TimeoutMs : settings_.GapMs));
        if (!transport_.ReadByte(byte, wait)) return false;
        // Cleared only by a byte that arrived, so after a time-out the next read still waits the
        // long response time, not the gap.
        awaitingFirst_ = false;
        if (settings_.Trace) received_.push_back(byte);
        return true;
    }

    void FlushTrace() {
        if (!received_.empty()) Print("<-", received_);
        received_.clear();
    }

    bool Expired() const { return Clock::now() >= deadline_; }

    // A failure of the line inside a callback: kept, since no exception may cross libsextant, and
    // reported once the library call returned. Later reads see silence.
    void Fail(const std::string &message) {
        // The first failure is kept, as later ones may merely follow from it.
        if (failure_.empty()) failure_ = message;
    }
    void ThrowIfFailed() {
        if (failure_.empty()) return;
        // Copied and cleared before the throw, so that the same failure is not reported again by a
        // later call.
        const std::string message = failure_;
        failure_.clear();
        throw ToolError(message);
    }
    bool Failed() const { return !failure_.empty(); }
    Transport &Raw() { return transport_; }
    const LinkSettings &Settings() const { return settings_; }

private:
    void Print(const char *direction, const Bytes &bytes) {
        std::fprintf(stderr, "%s %s\n", direction, MaskedHex(bytes, settings_.Secrets).c_str());
    }

    const LinkSettings &settings_;
    Transport transport_;
    Clock::time_point deadline_;
    bool awaitingFirst_ = true;
    Bytes received_;
    std::string failure_;
};

// libsextant's callbacks carry no context: the one open link of the process is reached here.
Channel *activeChannel = nullptr;

void PutBytes(const uint8_t *bytes, int32_t count) {
    if (!activeChannel || activeChannel->Failed()) return;
    try {
        activeChannel->Send(bytes, static_cast<size_t>(count));
    } catch (const ToolError &error) {
        activeChannel->Fail(error.what());
    }
}

int32_t GetByte(uint8_t *byte) {
    // After a failure the library is told that no byte came, which lets it finish its call by its
    // own time-out handling.
    if (!activeChannel || activeChannel->Failed()) return 0;
    try {
        return activeChannel->Receive(*byte) ? 1 : 0;
    } catch (const ToolError &error) {
        activeChannel->Fail(error.what());
        return 0;
    }
}

class HdlcLink : public ApduLink {
public:
    explicit HdlcLink(const LinkSettings &settings) : channel_(settings) {
        // The callbacks use this address, so the link must stay where it was constructed; it is
        // set before the connect below, which already needs both callbacks.
        activeChannel = &channel_;
        link_.ClientAddress = settings.Client;
        link_.ServerAddressSize = settings.Server.Size;
        link_.ServerUpperAddress = settings.Server.Upper;
        link_.ServerLowerAddress = settings.Server.Lower;
        link_.PutBytes = PutBytes;
        link_.GetByte = GetByte;
        if (!HDLCCreateInstance(&link_)) throw ToolError("out of memory");
        HDLCResult result{};
        // Retries counts further attempts: 1 allows two connects, 0 still makes one. A passed
        // session limit or a failed line ends the loop early.
        for (int attempt = 0; attempt <= settings.Retries; ++attempt) {
            HDLCConnect(&link_, &result);
            channel_.FlushTrace();
            if (result.Code == 0 || channel_.Expired() || channel_.Failed()) break;
            try {
                channel_.Raw().Drain();
            } catch (const ToolError &error) {
                // Stored instead of thrown, because the library instance must be destroyed first.
                channel_.Fail(error.what());
                break;
            }
        }
        if (result.Code != 0) {
            // A constructor that throws gets no destructor call, so Close would not run and the
            // clean-up is done here. A stored line failure is then reported in preference to the
            // library's message, being nearer the cause.
            HDLCDestroyInstance(&link_);
            activeChannel = nullptr;
            channel_.ThrowIfFailed();
            throw ToolError(std::string("HDLC connection failed: ") + result.Message + Hint(result.Message));
        }
    }

    ~HdlcLink() override { Close(); }

    Bytes Exchange(const Bytes &request) override {
        HDLCBuffer response = nullptr;
        HDLCResult result{};
        HDLCSendReceive(&link_, request.data(), static_cast<int32_t>(request.size()), &response, &result);
        channel_.FlushTrace();
        if (result.Code != 0) {
            channel_.ThrowIfFailed();
            throw ToolError(std::string("HDLC exchange failed: ") + result.Message);
        }
        const uint8_t *data = HDLCBufferData(response);
        // The bytes are copied out before the buffer goes back to the library.
        Bytes bytes(data, data + HDLCBufferSize(response));
        HDLCReleaseBuffer(&response);
        return bytes;
    }

    void Close() override {
        // The destructor calls Close as well, so after an explicit Close this runs twice; a null
        // Context is what stops the second run.
        if (!link_.Context) return;
        HDLCResult result{};
        HDLCDisconnect(&link_, &result);
        channel_.FlushTrace();
        HDLCDestroyInstance(&link_);
        activeChannel = nullptr;
    }

private:
    static std::string Hint(const char *message) {
        // Compares the library's exact wording; if that changes, the hint merely disappears.
        if (std::strcmp(message, "No response to SNRM") == 0)
            return " (nothing came back: check the line, the baud rate and the addresses)";
        return "";
    }
    Channel channel_;
    HDLCLink link_{};
};

class WrapperLink : public ApduLink {
public:
    explicit WrapperLink(const LinkSettings &settings) : channel_(settings) {}

    Bytes Exchange(const Bytes &request) override {
        const LinkSettings &s = channel_.Settings();
        const Bytes message = EncodeWrapped(s.Client, s.Server.Upper, request);
        channel_.Send(message.data(), message.size());
        const auto answer = ReadWrapped(channel_.Raw(), s.TimeoutMs, s.GapMs);
        if (!answer) throw ToolError("no answer within " + std::to_string(s.TimeoutMs) + " ms");
        if (s.Trace) {
            // Reading bypassed Channel::Receive, so the frame is rebuilt from its decoded parts
            // for the trace. This comes before the port check, so a misaddressed answer is visible
            // too.
            Bytes whole = EncodeWrapped(answer->Header.Source, answer->Header.Destination, answer->Apdu);
            std::fprintf(stderr, "<- %s\n", MaskedHex(whole, s.Secrets).c_str());
        }
        // The ports must come back swapped: a request from 16 to 1 needs an answer from 1 to 16.
        if (answer->Header.Destination != s.Client || answer->Header.Source != s.Server.Upper)
            throw ToolError("answer from wPort " + std::to_string(answer->Header.Source) + " to wPort " +
                            std::to_string(answer->Header.Destination) + ", expected from " +
                            std::to_string(s.Server.Upper) + " to " + std::to_string(s.Client));
        return answer->Apdu;
    }

    void Close() override {}

private:
    Channel channel_;
};

} // namespace

std::unique_ptr<ApduLink> OpenLink(const LinkSettings &settings) {
    // Equal emptiness covers both mistakes, neither given and both given.
    if (settings.Device.empty() == settings.Tcp.empty())
        throw ToolError("give exactly one of --device and --tcp");
    if (settings.Wrapper && settings.Tcp.empty()) throw ToolError("--wrapper needs --tcp");
    if (settings.Wrapper) return std::make_unique<WrapperLink>(settings);
    return std::make_unique<HdlcLink>(settings);
}

std::string MaskedHex(const Bytes &bytes, const std::vector<Bytes> &secrets) {
    std::string text = ToHex(bytes);
    // Remembers any hit for the HDLC step at the end: there the last six characters are two check
    // bytes and the closing flag, and only the first four become stars.
    bool masked = false;
    for (const Bytes &secret : secrets) {
        if (secret.empty()) continue;
        // Searching the bytes, not the text, keeps matches on byte boundaries and unaffected by
        // stars already written. Advancing by one finds overlaps: AA AA in AA AA AA matches at 0
        // and 1, hiding all three bytes.
        for (auto it = std::search(bytes.begin(), bytes.end(), secret.begin(), secret.end());
             it != bytes.end(); it = std::search(it + 1, bytes.end(), secret.begin(), secret.end())) {
            // Two characters per byte: a two-byte secret at offset 3 covers characters 6 to 9.
            const size_t at = static_cast<size_t>(it - bytes.begin()) * 2;
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(at),
                      text.begin() + static_cast<std::ptrdiff_t>(at + secret.size() * 2), '*');
            masked = true;
        }
    }
    // The frame check sequence of an HDLC frame is a function of the secret too.
    if (masked && bytes.size() >= 5 && bytes.front() == 0x7E && bytes.back() == 0x7E)
        std::fill(text.end() - 6, text.end() - 2, '*');
    return text;
}

} // namespace dlmstool
