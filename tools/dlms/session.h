// An application association with a meter over an APDU link: AARQ/AARE with no, low or
// HIGH_SECURITY_GMAC authentication (the last answered through method 1 of the association object
// 0.0.40.0.0.255), plain or glo-ciphered requests with invocation counters from the counter file,
// Get requests followed through their data blocks, and the release.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/common/counter_store.h"
#include "tools/common/protection.h"
#include "tools/dlms/link.h"
#include "tools/dlms/requests.h"

namespace dlmstool {

enum class ClientAuthentication { None, Low, HighGmac };

struct SessionSettings {
    ClientAuthentication Auth = ClientAuthentication::None;
    std::string Password;
    bool Ciphered = false;
    SecuritySetup Own;         // the client's system title and the keys
    std::string CounterFile;   // for ciphering and HLS
    uint32_t CounterFloor = 0; // the lowest counter to send
    uint16_t MaxPdu = 0xFFFF;  // proposed client maximum receive PDU size
    uint8_t Invoke = 0xC1;
};

class Session {
public:
    Session(ApduLink &link, SessionSettings settings);

    // Opens the association; ToolError with the meter's reasons when it is refused.
    void Associate();
    // Sends a request given as XML and returns the response as XML; a Get answered in data blocks
    // is followed to its last block and shown as one Get-Response-Normal.
    std::string Request(const std::string &requestXml);
    // Releases the association (RLRQ/RLRE); failures are ignored.
    void Release();

private:
    Bytes Send(const Bytes &apdu);
    Bytes Protect(const Bytes &apdu);
    Bytes Unprotect(const Bytes &apdu);
    uint32_t NextCounter();
    void Authenticate();
    std::string FollowBlocks(std::string xml, uint8_t invoke);

    ApduLink &link_;
    SessionSettings settings_;
    std::optional<CounterStore> counters_;
    std::string fingerprint_;
    Bytes serverTitle_;
    Bytes challenge_;       // CtoS
    Bytes serverChallenge_; // StoC
};

} // namespace dlmstool
