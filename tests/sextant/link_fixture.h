// SPDX-License-Identifier: MIT
// A link to a scripted server, created for each test and destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include "script_server.h"
#include "sextant/context.h"

namespace sextant_test {

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        link = server.Link();
        ASSERT_NE(HDLCCreateInstance(&link), nullptr);
    }
    void TearDown() override { HDLCDestroyInstance(&link); }

    // Connects against the given UA and forgets the SNRM from the record of frames sent.
    void Connect(Bytes ua = UA()) {
        server.Then(std::move(ua));
        HDLCConnect(&link, &result);
        ASSERT_EQ(result.Code, 0) << result.Message;
        server.sent.clear();
        server.sentBytes.clear();
        server.getByteCalls.clear();
    }

    // Runs one exchange; returns the response APDU (empty on failure, see result).
    Bytes Exchange(const Bytes &request) {
        HDLCBuffer response = nullptr;
        HDLCSendReceive(&link, request.data(), static_cast<int32_t>(request.size()), &response, &result);
        if (result.Code != 0) {
            EXPECT_EQ(response, nullptr);
            return {};
        }
        const uint8_t *data = HDLCBufferData(response);
        Bytes out(data, data + HDLCBufferSize(response));
        HDLCReleaseBuffer(&response);
        return out;
    }

    HDLCContext &Context() { return *link.Context; }

    ScriptServer server;
    HDLCLink link{};
    HDLCResult result{};
};

} // namespace sextant_test
