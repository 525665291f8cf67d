// SPDX-License-Identifier: MIT
#include "fixture.h"

#include <gtest/gtest.h>
#include <thread>

namespace parleytest {

// Keeps the hex digits and skips everything else, then pairs them in order, whatever stood between
// them. "61 29" gives two bytes, but "0x4D" gives only 04, because its 0 counts as a digit and an
// odd last digit is dropped.
Bytes Hex(const std::string &text) {
    Bytes bytes;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(const Bytes &bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

ParleySettings TestSettings() {
    ParleySettings settings;
    ParleyDefaultSettings(&settings);
    settings.Transport = PARLEY_TRANSPORT_CALLBACKS;
    settings.Framing = PARLEY_FRAMING_WRAPPER;
    settings.ServerUpperAddress = 1;
    settings.FirstByteTimeoutMs = 200;
    settings.InterByteTimeoutMs = 100;
    settings.CallTimeoutMs = 5000;
    return settings;
}

// The settings keep a pointer to the text of counterFile, not a copy, so the string must outlive
// them and stay unchanged.
void Secure(ParleySettings &settings, const std::string &counterFile) {
    settings.Authentication = PARLEY_AUTH_HLS_GMAC;
    settings.Ciphered = 1;
    std::copy(std::begin(kClientTitle), std::end(kClientTitle), settings.SystemTitle);
    settings.EncryptionKey = kEk;
    settings.AuthenticationKey = kAk;
    settings.CounterFile = counterFile.c_str();
}

Bytes PlainAare(uint32_t conformance, uint16_t maxPdu) {
    // Must stay 14 bytes long, because the prefix below has its lengths written in: 0E is these
    // 14, 10 adds the two bytes 04 0E, and 29 is 41, the 27 prefix bytes after 61 29 plus 14. Only
    // the low 24 bits of conformance are used.
    Bytes initiate = {0x08, 0x00, 0x06, 0x5F, 0x1F, 0x04, 0x00, static_cast<uint8_t>(conformance >> 16),
                      static_cast<uint8_t>(conformance >> 8), static_cast<uint8_t>(conformance),
                      static_cast<uint8_t>(maxPdu >> 8), static_cast<uint8_t>(maxPdu), 0x00, 0x07};
    Bytes aare = Hex("61 29 A1 09 06 07 60 85 74 05 08 01 01 A2 03 02 01 00 A3 05 A1 03 02 01 00 BE 10 04 0E");
    aare.insert(aare.end(), initiate.begin(), initiate.end());
    return aare;
}

void CallbackMeter::Into(ParleySettings &settings) {
    settings.Transport = PARLEY_TRANSPORT_CALLBACKS;
    settings.Send = Send;
    settings.Receive = Receive;
    settings.TransportContext = this;
}

void CallbackMeter::Received(const uint8_t *bytes, size_t count) {
    incoming_.insert(incoming_.end(), bytes, bytes + count);
    // One send may bring part of a request or several, so the loop takes out each complete one and
    // leaves the rest in incoming_. Bytes 6 and 7 hold the length, high byte first: 00 1F means
    // waiting until 39 bytes are there.
    while (incoming_.size() >= 8) {
        const size_t length = static_cast<size_t>(incoming_[6] << 8 | incoming_[7]);
        if (incoming_.size() < 8 + length) return;
        const Bytes apdu(incoming_.begin() + 8, incoming_.begin() + 8 + static_cast<std::ptrdiff_t>(length));
        // Copied before the erase below, since the answer needs the request's ports: 00 10 to 00
        // 01 comes back as 00 01 to 00 10.
        const Bytes header(incoming_.begin(), incoming_.begin() + 8);
        incoming_.erase(incoming_.begin(), incoming_.begin() + 8 + static_cast<std::ptrdiff_t>(length));
        Requests.push_back(apdu);
        if (const auto answer = handler_(apdu)) {
            // From the destination wPort back to the source.
            Queue({0x00, 0x01, header[4], header[5], header[2], header[3], static_cast<uint8_t>(answer->size() >> 8),
                   static_cast<uint8_t>(answer->size())});
            Queue(*answer);
        }
    }
}

int32_t CallbackMeter::Send(void *context, const uint8_t *bytes, int32_t count) {
    static_cast<CallbackMeter *>(context)->Received(bytes, static_cast<size_t>(count));
    return 0;
}

int32_t CallbackMeter::Receive(void *context, uint8_t *buffer, int32_t capacity, int32_t timeoutMs) {
    auto *meter = static_cast<CallbackMeter *>(context);
    if (meter->DropAfter >= 0 && meter->handedOut_ >= meter->DropAfter) return -1;
    // Returns at once instead of waiting out timeoutMs: answers are queued inside Send, on the
    // same thread, so waiting would bring nothing more.
    if (meter->pending_.empty()) return 0;
    size_t count = std::min(meter->pending_.size(), static_cast<size_t>(capacity));
    if (meter->TrickleMs > 0) {
        // The pause starts afresh with every read, so when it exceeds the time-out the byte stays
        // queued and this read ends empty.
        if (meter->TrickleMs > timeoutMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(meter->TrickleMs));
        count = 1;
    }
    // Stops exactly at the limit: with DropAfter 10 and 7 bytes already handed out, at most 3 go
    // out and the next read returns -1.
    if (meter->DropAfter >= 0) count = std::min<size_t>(count, static_cast<size_t>(meter->DropAfter - meter->handedOut_));
    std::copy_n(meter->pending_.begin(), count, buffer);
    meter->pending_.erase(meter->pending_.begin(), meter->pending_.begin() + static_cast<std::ptrdiff_t>(count));
    meter->handedOut_ += static_cast<long>(count);
    return static_cast<int32_t>(count);
}

// The handler given to the base class captures this before engine_ exists, which works because it
// runs only when a request arrives. A null hdlc_ selects the wrapper path in Received.
EngineMeter::EngineMeter(const dlmsmeter::MeterConfig &config, bool hdlc)
    : CallbackMeter([this](const Bytes &request) { return std::optional<Bytes>(engine_.Handle(request)); }),
      engine_(config) {
    if (hdlc)
        hdlc_ = std::make_unique<dlmsmeter::HdlcServer>(
            config.Address, config.ClientAddress, config.MaxInfo, config.Window,
            [this](const Bytes &request) { return engine_.Handle(request); }, [this] { engine_.EndAssociation(); });
}

void EngineMeter::Received(const uint8_t *bytes, size_t count) {
    if (!hdlc_) return CallbackMeter::Received(bytes, count);
    // Each send is recorded as it came, without looking for frame boundaries.
    Requests.emplace_back(bytes, bytes + count);
    hdlc_->Receive(bytes, count, pending_);
}

dlmsmeter::MeterConfig SecureMeterConfig() {
    dlmsmeter::MeterConfig config;
    config.Ciphered = true;
    config.Auth = dlmsmeter::Authentication::HighGmac;
    config.Security = {{0x4D, 0x4D, 0x4D, 0, 0, 0, 0, 1}, kEk, kAk};
    config.MaxPdu = 300;
    return config;
}

Session::Session(const ParleySettings &settings) {
    Handle = ParleyCreate(&settings, &Result);
}

Session::~Session() {
    ParleyDestroy(&Handle);
}

void Session::Open() {
    ParleyOpen(Handle, &Result);
}

// The caller owns the reply and hands it to ParleyReleaseReply. Result is overwritten by each
// call, so read it before the next one.
ParleyReply *Session::Get(uint16_t classId, const std::array<uint8_t, 6> &name, uint8_t attribute,
                          const ParleySelection *selection) {
    ParleyItem item{classId, {}, attribute};
    std::copy(name.begin(), name.end(), item.LogicalName);
    ParleyReply *reply = nullptr;
    ParleyGet(Handle, &item, selection, &reply, &Result);
    return reply;
}

} // namespace parleytest
