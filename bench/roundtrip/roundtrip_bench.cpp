// SPDX-License-Identifier: MIT
// One Get of the clock, glo-ciphered, between the client side and the simulated meter over an
// in-memory link: XML to PDU (tessera), ciphering (ferrule), HDLC frames both ways (sextant and the
// meter's HDLC server), the meter's engine, deciphering, PDU to XML. The stages are measured alone
// too, so that the note can say where the time of a request goes. The meter is driven from
// libsextant's callbacks: no threads, no time-outs.
#include <benchmark/benchmark.h>

#include "parley.h"
#include "sextant.h"
#include "tessera.h"
#include "tools/common/apdu_bytes.h"
#include "tools/common/hex.h"
#include "tools/common/protection.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/requests.h"
#include "tools/meter/hdlc_server.h"
#include "tools/meter/memory_link.h"

namespace {

using dlmstool::Bytes;

const dlmstool::SecuritySetup kClient = {dlmstool::ParseHex("4D4D4D0000BC614E").value(),
                                         "000102030405060708090A0B0C0D0E0F",
                                         "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"};
const Bytes kMeterTitle = dlmstool::ParseHex("4D4D4D0000000001").value();
const Bytes kGetClock = dlmstool::ParseHex("C001C100080000010000FF0200").value();
const Bytes kGetProfile = dlmstool::ParseHex("C001C100070100630100FF0200").value();
const std::string kGetClockXml = dlmstool::GetRequestNormal(0xC1, 8, {0, 0, 1, 0, 0, 255}, 2);

// The AARQ of an association with the LN or the LN_WITH_CIPHERING context, no authentication.
Bytes Aarq(bool ciphered, uint32_t counter) {
    const Bytes initiate = dlmstool::ParseHex("01000000065F1F0400007E1F04B0").value();
    const Bytes user = ciphered
                           ? dlmstool::WrapCiphered(0x21, dlmstool::Protect(0x30, initiate, kClient, counter))
                           : initiate;
    Bytes aarq = dlmstool::ParseHex(ciphered ? "A109060760857405080103A60A04084D4D4D0000BC614E"
                                             : "A109060760857405080101")
                     .value();
    Bytes field = {0x04};
    dlmstool::AppendLength(field, user.size());
    field.insert(field.end(), user.begin(), user.end());
    aarq.push_back(0xBE);
    dlmstool::AppendLength(aarq, field.size());
    aarq.insert(aarq.end(), field.begin(), field.end());
    Bytes apdu = {0x60};
    dlmstool::AppendLength(apdu, aarq.size());
    apdu.insert(apdu.end(), aarq.begin(), aarq.end());
    return apdu;
}

// A connected link to a meter with one open association (LN_WITH_CIPHERING when ciphered).
class Rig {
public:
    explicit Rig(bool ciphered) : meter_(Config(ciphered)) {
        link_.ClientAddress = 16;
        link_.ServerAddressSize = 1;
        link_.ServerUpperAddress = 1;
        link_.PutBytes = dlmsmeter::MemoryMeter::PutBytes;
        link_.GetByte = dlmsmeter::MemoryMeter::GetByte;
        HDLCCreateInstance(&link_);
        HDLCResult result{};
        HDLCConnect(&link_, &result);
        const Bytes apdu = Aarq(ciphered, counter_++);
        associated_ = Exchange(apdu).size() > 3;
    }
    ~Rig() { HDLCDestroyInstance(&link_); }

    Bytes Exchange(const Bytes &request) {
        HDLCBuffer response = nullptr;
        HDLCResult result{};
        HDLCSendReceive(&link_, request.data(), static_cast<int32_t>(request.size()), &response, &result);
        const uint8_t *data = HDLCBufferData(response);
        Bytes bytes(data, data + HDLCBufferSize(response));
        HDLCReleaseBuffer(&response);
        return bytes;
    }
    Bytes Protect(const Bytes &apdu) {
        return dlmstool::WrapCiphered(0xC8, dlmstool::Protect(0x30, apdu, kClient, counter_++));
    }
    static Bytes Unprotect(const Bytes &apdu) {
        dlmstool::ByteReader reader(apdu);
        reader.U8();
        return dlmstool::Unprotect(reader.Take(reader.Length()), kMeterTitle, kClient);
    }
    bool Associated() const { return associated_; }
    dlmsmeter::MemoryMeter &Meter() { return meter_; }

private:
    static dlmsmeter::MeterConfig Config(bool ciphered) {
        dlmsmeter::MeterConfig config;
        config.Ciphered = ciphered;
        config.Security = {kMeterTitle, kClient.EncryptionKey, kClient.AuthenticationKey};
        return config;
    }
    dlmsmeter::MemoryMeter meter_;
    HDLCLink link_{};
    uint32_t counter_ = 1;
    bool associated_ = false;
};

bool ConverterHasGetRequest() {
    try {
        dlmstool::XmlToBytes(kGetClockXml);
        return true;
    } catch (const dlmstool::ConversionError &) {
        return false;
    }
}

void BM_GetRoundTrip(benchmark::State &state) {
    if (!ConverterHasGetRequest()) {
        state.SkipWithError("converter lacks GetRequest");
        return;
    }
    Rig rig(true);
    for (auto _ : state) {
        const Bytes request = dlmstool::XmlToBytes(kGetClockXml);
        const Bytes response = Rig::Unprotect(rig.Exchange(rig.Protect(request)));
        benchmark::DoNotOptimize(dlmstool::BytesToXml(response));
    }
}
BENCHMARK(BM_GetRoundTrip);

// The meter's HDLC server and engine behind parley's host callbacks, in memory.
class CallbackMeter {
public:
    explicit CallbackMeter(const dlmsmeter::MeterConfig &config)
        : engine_(config), hdlc_(config.Address, config.ClientAddress, config.MaxInfo, config.Window,
                                 [this](const Bytes &request) { return engine_.Handle(request); },
                                 [this] { engine_.EndAssociation(); }) {}
    void Into(ParleySettings &settings) {
        settings.Transport = PARLEY_TRANSPORT_CALLBACKS;
        settings.Send = [](void *context, const uint8_t *bytes, int32_t count) {
            auto *meter = static_cast<CallbackMeter *>(context);
            meter->hdlc_.Receive(bytes, static_cast<size_t>(count), meter->out_);
            return int32_t{0};
        };
        settings.Receive = [](void *context, uint8_t *buffer, int32_t capacity, int32_t) {
            auto *meter = static_cast<CallbackMeter *>(context);
            const size_t count = std::min(meter->out_.size() - meter->at_, static_cast<size_t>(capacity));
            std::copy_n(meter->out_.begin() + static_cast<std::ptrdiff_t>(meter->at_), count, buffer);
            meter->at_ += count;
            if (meter->at_ == meter->out_.size()) meter->out_.clear(), meter->at_ = 0;
            return static_cast<int32_t>(count);
        };
        settings.TransportContext = this;
    }

private:
    dlmsmeter::MeterEngine engine_;
    dlmsmeter::HdlcServer hdlc_;
    Bytes out_;
    size_t at_ = 0;
};

// The same Get through parley: a glo-ciphered Get-Request-Normal, HDLC both ways, the meter,
// deciphering and the item's value as XML (with the argument 1 also the whole response as XML, as
// the stage-by-stage round trip converts it); counters from an in-memory source.
void BM_ParleyGet(benchmark::State &state) {
    dlmsmeter::MeterConfig config;
    config.Ciphered = true;
    config.Security = {kMeterTitle, kClient.EncryptionKey, kClient.AuthenticationKey};
    CallbackMeter meter(config);
    ParleySettings settings;
    ParleyDefaultSettings(&settings);
    meter.Into(settings);
    settings.Ciphered = 1;
    std::copy(kClient.SystemTitle.begin(), kClient.SystemTitle.end(), settings.SystemTitle);
    settings.EncryptionKey = kClient.EncryptionKey.c_str();
    settings.AuthenticationKey = kClient.AuthenticationKey.c_str();
    uint32_t counter = 0;
    settings.ReserveCounter = [](void *context, const uint8_t *, uint32_t *next) {
        *next = ++*static_cast<uint32_t *>(context);
        return int32_t{0};
    };
    settings.CounterContext = &counter;
    ParleyResult result;
    ParleySession *session = ParleyCreate(&settings, &result);
    ParleyOpen(session, &result);
    if (result.Code != 0) state.SkipWithError(result.Message);
    const ParleyItem clock = {8, {0, 0, 1, 0, 0, 255}, 2};
    for (auto _ : state) {
        ParleyReply *reply = nullptr;
        ParleyGet(session, &clock, nullptr, &reply, &result);
        benchmark::DoNotOptimize(ParleyReplyValue(reply, 0));
        if (state.range(0)) benchmark::DoNotOptimize(ParleyReplyXml(reply));
        ParleyReleaseReply(&reply);
    }
    ParleyDestroy(&session);
}
BENCHMARK(BM_ParleyGet)->Arg(0)->Arg(1);

void BM_Stage_XmlToPdu(benchmark::State &state) {
    if (!ConverterHasGetRequest()) {
        state.SkipWithError("converter lacks GetRequest");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(dlmstool::XmlToBytes(kGetClockXml));
}
BENCHMARK(BM_Stage_XmlToPdu);

void BM_Stage_Cipher(benchmark::State &state) {
    uint32_t counter = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(dlmstool::Protect(0x30, kGetClock, kClient, counter++));
}
BENCHMARK(BM_Stage_Cipher);

// HDLC both ways, the meter's HDLC server and engine, and its ciphering of the answer.
void BM_Stage_LinkAndMeter(benchmark::State &state) {
    Rig rig(true);
    if (!rig.Associated()) state.SkipWithError("association failed");
    std::vector<Bytes> requests;
    for (int i = 0; i < 4096; ++i)
        requests.push_back(rig.Protect(kGetClock));
    size_t next = 0;
    for (auto _ : state) {
        if (next == requests.size()) {
            state.PauseTiming();
            for (auto &r : requests)
                r = rig.Protect(kGetClock);
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(rig.Exchange(requests[next++]));
    }
}
BENCHMARK(BM_Stage_LinkAndMeter);

// The same without ciphering: HDLC and the meter's engine alone.
void BM_Stage_PlainLinkAndMeter(benchmark::State &state) {
    Rig rig(false);
    if (!rig.Associated()) state.SkipWithError("association failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.Exchange(kGetClock));
}
BENCHMARK(BM_Stage_PlainLinkAndMeter);

// The meter's engine alone: the Get of the clock, its date-time from the host clock included.
void BM_Stage_MeterEngine(benchmark::State &state) {
    dlmsmeter::MeterEngine engine(dlmsmeter::MeterConfig{});
    if (engine.Handle(Aarq(false, 0)).size() < 4) state.SkipWithError("association failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Handle(kGetClock));
}
BENCHMARK(BM_Stage_MeterEngine);

void BM_Stage_Decipher(benchmark::State &state) {
    const dlmstool::SecuritySetup meter = {kMeterTitle, kClient.EncryptionKey, kClient.AuthenticationKey};
    const Bytes response = dlmstool::ParseHex("C401C100090C07EA010104000F0000800000").value();
    const Bytes wrapped = dlmstool::WrapCiphered(0xCC, dlmstool::Protect(0x30, response, meter, 7));
    for (auto _ : state)
        benchmark::DoNotOptimize(Rig::Unprotect(wrapped));
}
BENCHMARK(BM_Stage_Decipher);

// PDU to XML of the clock's Get-Response.
void BM_Stage_PduToXml(benchmark::State &state) {
    const Bytes pdu = dlmstool::ParseHex("C401C100090C07EA010104000F0000800000").value();
    for (auto _ : state) benchmark::DoNotOptimize(dlmstool::BytesToXml(pdu));
}
BENCHMARK(BM_Stage_PduToXml);

// The 5.6 KB profile over 128-byte frames in 1024-byte data blocks, plain, at byte level.
void BM_ProfileInBlocks(benchmark::State &state) {
    Rig rig(false);
    if (!rig.Associated()) state.SkipWithError("association failed");
    size_t bytes = 0;
    for (auto _ : state) {
        Bytes answer = rig.Exchange(kGetProfile);
        for (uint32_t block = 1; answer.size() > 3 && answer[1] == 0x02 && answer[3] == 0; ++block) {
            bytes += answer.size();
            answer = rig.Exchange({0xC0, 0x02, 0xC1, 0, 0, 0, static_cast<uint8_t>(block)});
        }
        bytes += answer.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ProfileInBlocks);

} // namespace

BENCHMARK_MAIN();
