// The client's association logic against the meter's engine in the same process (no HDLC): plain,
// ciphered with HIGH_SECURITY_GMAC and a profile in data blocks, and a meter that reports an
// invocation-counter error. These need the converter's association and LN service APDUs.
#include <gtest/gtest.h>

#include "process.h"
#include "temp_dir.h"
#include "tools/common/error.h"
#include "tools/dlms/session.h"
#include "tools/meter/engine.h"

namespace toolstest {
namespace {

using dlmstool::Bytes;

// The engine as an APDU link; optionally answers the first glo-Get with a counter error.
class EngineLink : public dlmstool::ApduLink {
public:
    // Only a reference is kept, so the engine must outlive the link. The tests declare engine,
    // link and session in that order, which destroys them in reverse.
    explicit EngineLink(dlmsmeter::MeterEngine &engine) : engine_(engine) {}
    Bytes Exchange(const Bytes &request) override {
        // Fires once and then clears itself, so later requests reach the engine again. The empty
        // check must come before the first byte is read.
        if (counterError_ && !request.empty() && request[0] == 0xC8) {
            counterError_ = false;
            // The last four bytes are the counter the meter expects, high byte first: 00 00 10 00
            // is 4096.
            return {0xD8, 0x01, 0x06, 0x00, 0x00, 0x10, 0x00};
        }
        return engine_.Handle(request);
    }
    void Close() override {}
    bool counterError_ = false;

private:
    dlmsmeter::MeterEngine &engine_;
};

// Both sides copy these keys. The system title is left empty because each side fills in its own.
const dlmstool::SecuritySetup kKeys = {
    {}, "000102030405060708090A0B0C0D0E0F", "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF"};

dlmsmeter::MeterConfig CipheredMeter() {
    dlmsmeter::MeterConfig config;
    config.Ciphered = true;
    config.Auth = dlmsmeter::Authentication::HighGmac;
    config.Security = kKeys;
    // It differs from the client's title. The title and the counter together form the GCM nonce,
    // so two parties that share a key must not share a title.
    config.Security.SystemTitle = {0x4D, 0x4D, 0x4D, 0, 0, 0, 0, 1};
    // Far too small for 240 profile rows, which forces the answer into data blocks.
    config.MaxPdu = 300;
    return config;
}

dlmstool::SessionSettings CipheredClient(const TempDir &dir) {
    dlmstool::SessionSettings settings;
    settings.Ciphered = true;
    settings.Auth = dlmstool::ClientAuthentication::HighGmac;
    settings.Own = kKeys;
    settings.Own.SystemTitle = {0x4D, 0x4D, 0x4D, 0, 0, 0xBC, 0x61, 0x4E};
    // The file lies in the test's own directory, so no counters carry over from another test. The
    // directory must outlive the session.
    settings.CounterFile = (dir.Path() / "counters").string();
    return settings;
}

TEST(SessionTest, CipheredHlsGmacProfile) {
    REQUIRE_CONVERTER_SERVICES();
    TempDir dir;
    dlmsmeter::MeterEngine engine(CipheredMeter());
    EngineLink link(engine);
    dlmstool::Session session(link, CipheredClient(dir));
    session.Associate();
    const std::string xml = session.Request(dlmstool::GetRequestNormal(0xC1, 7, {1, 0, 99, 1, 0, 255}, 2));
    // The blocks are joined before the caller sees them: the result looks like one normal
    // response.
    EXPECT_NE(xml.find("<GetResponseNormal>"), std::string::npos) << xml.substr(0, 300);
    // Quantities are hexadecimal, so F0 is 240 rows.
    EXPECT_NE(xml.find("<Array Qty=\"F0\">"), std::string::npos);
    session.Release();
}

TEST(SessionTest, CounterErrorIsReportedAndRecorded) {
    REQUIRE_CONVERTER_SERVICES();
    TempDir dir;
    dlmsmeter::MeterEngine engine(CipheredMeter());
    EngineLink link(engine);
    const dlmstool::SessionSettings settings = CipheredClient(dir);
    dlmstool::Session session(link, settings);
    session.Associate();
    // Set only after Associate, so that the association itself runs undisturbed.
    link.counterError_ = true;
    try {
        session.Request(dlmstool::GetRequestNormal(0xC1, 8, {0, 0, 1, 0, 0, 255}, 2));
        FAIL() << "no failure";
    } catch (const dlmstool::ToolError &error) {
        EXPECT_NE(std::string(error.what()).find("it expects 4096 or higher"), std::string::npos)
            << error.what();
    }
    dlmstool::CounterStore store(settings.CounterFile);
    const std::string fingerprint = dlmstool::KeyFingerprint(kKeys.EncryptionKey, kKeys.AuthenticationKey);
    // A second store on the same file shows what was saved: the next counter for this title and
    // these keys is the number the meter asked for.
    EXPECT_EQ(store.Reserve("4D4D4D0000BC614E", fingerprint, 0), 4096u);
}

TEST(SessionTest, WrongKeysFailTheChallenge) {
    REQUIRE_CONVERTER_SERVICES();
    TempDir dir;
    dlmsmeter::MeterConfig meter = CipheredMeter();
    meter.Ciphered = false; // HLS-GMAC on a plain association: the keys only prove the parties
    dlmsmeter::MeterEngine engine(meter);
    EngineLink link(engine);
    dlmstool::SessionSettings client = CipheredClient(dir);
    // Plain on both sides, so a wrong key can show only in the challenge and not as a message that
    // fails to decipher.
    client.Ciphered = false;
    // Differs from the meter's key in the last byte only, DE instead of DF.
    client.Own.AuthenticationKey = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDE";
    dlmstool::Session session(link, client);
    EXPECT_THROW(session.Associate(), dlmstool::ToolError);
}

} // namespace
} // namespace toolstest
