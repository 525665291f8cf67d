// SPDX-License-Identifier: MIT
// Meters for parley's tests, reached through the host-callback transport so that whole sessions run
// in the test's own thread: a scripted meter that answers each request APDU through a handler (the
// wrapper framing), and the simulated meter's engine behind it or behind its HDLC server.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parley.h"
#include "tools/meter/engine.h"
#include "tools/meter/hdlc_server.h"

namespace parleytest {

using Bytes = std::vector<uint8_t>;

Bytes Hex(const std::string &text);
std::string ToHex(const Bytes &bytes);

inline constexpr char kEk[] = "000102030405060708090A0B0C0D0E0F";
inline constexpr char kAk[] = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";
inline constexpr uint8_t kClientTitle[8] = {0x4D, 0x4D, 0x4D, 0x00, 0x00, 0xBC, 0x61, 0x4E};

// Defaults with short time-outs, the wrapper over the host's callbacks.
ParleySettings TestSettings();
// HLS-GMAC and ciphering with the test keys and a counter file.
void Secure(ParleySettings &settings, const std::string &counterFile);

// An accepted AARE (LN context) carrying an InitiateResponse with these limits.
Bytes PlainAare(uint32_t conformance, uint16_t maxPdu);

// A byte-level meter behind the callbacks. Wrapper framing: each request APDU goes to the handler,
// whose answer (none: silence) is wrapped and queued. HDLC framing: the bytes go to `hdlc`.
class CallbackMeter {
public:
    using Handler = std::function<std::optional<Bytes>(const Bytes &request)>;
    explicit CallbackMeter(Handler handler) : handler_(std::move(handler)) {}
    virtual ~CallbackMeter() = default;

    // Points the settings' transport at this meter.
    void Into(ParleySettings &settings);
    // Every request APDU (wrapper) or frame (HDLC) received.
    std::vector<Bytes> Requests;
    // Answers are handed out one byte per read, each after this pause (0: all at once).
    int TrickleMs = 0;
    // After this many bytes handed out the line reports itself closed (-1: never).
    long DropAfter = -1;
    // Queues raw bytes to be read.
    void Queue(const Bytes &bytes) { pending_.insert(pending_.end(), bytes.begin(), bytes.end()); }

protected:
    virtual void Received(const uint8_t *bytes, size_t count);
    Handler handler_;
    Bytes pending_;
    Bytes incoming_;

private:
    static int32_t Send(void *context, const uint8_t *bytes, int32_t count);
    static int32_t Receive(void *context, uint8_t *buffer, int32_t capacity, int32_t timeoutMs);
    long handedOut_ = 0;
};

// The simulated meter's engine; HDLC framing puts its HDLC server in front.
class EngineMeter : public CallbackMeter {
public:
    explicit EngineMeter(const dlmsmeter::MeterConfig &config, bool hdlc = false);
    dlmsmeter::MeterEngine &Engine() { return engine_; }

protected:
    void Received(const uint8_t *bytes, size_t count) override;

private:
    dlmsmeter::MeterEngine engine_;
    std::unique_ptr<dlmsmeter::HdlcServer> hdlc_;
};

dlmsmeter::MeterConfig SecureMeterConfig();

// A session that is destroyed with the scope.
struct Session {
    explicit Session(const ParleySettings &settings);
    ~Session();
    ParleySession *Handle = nullptr;
    ParleyResult Result{};
    void Open();
    // Get of one attribute; the reply (or nullptr) with Result set.
    ParleyReply *Get(uint16_t classId, const std::array<uint8_t, 6> &name, uint8_t attribute,
                     const ParleySelection *selection = nullptr);
};

} // namespace parleytest
