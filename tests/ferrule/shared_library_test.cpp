// SPDX-License-Identifier: MIT
// The delivered libferrule.so, loaded the way a host loads it: by file name, exports found by name.
#include <dlfcn.h>

#include "ferrule.h"
#include "support.h"

namespace ferrule_test {
namespace {

TEST(SharedLibrary, ExportsTheFiveFunctionsByName) {
    void *library = dlopen(DLMS_LIB_DIR "/libferrule.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : {"Cipher0", "Cipher", "DeCipher", "FerruleVersion", "MakeWrappedKey"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Nothing of the inside is visible.
    EXPECT_EQ(dlsym(library, "_ZN7ferrule15HexStrToByteStrEPKcPhm"), nullptr);

    const auto cipher0 = reinterpret_cast<decltype(&Cipher0)>(dlsym(library, "Cipher0"));
    const Record vector = ReadVectors("suite0.txt").back();
    const ByteString title = Hex(vector.at("SystemTitle")), ic = Hex(vector.at("IC")),
                     apdu = Hex(vector.at("APDU"));
    ByteString frame(vector.at("Frame").size() / 2);
    std::uint32_t size = std::uint32_t(frame.size());
    CipherResult result{};
    cipher0(Hex(vector.at("SC"))[0], apdu.data(), std::int32_t(apdu.size()), title.data(),
            vector.at("EK").c_str(), vector.at("AK").c_str(), frame.data(), &size, &result,
            std::uint32_t(ic[0]) << 24 | ic[1] << 16 | ic[2] << 8 | ic[3]);
    ASSERT_EQ(result.Success, 1) << result.Message;
    EXPECT_EQ(ToHex(frame), vector.at("Frame"));
    dlclose(library);
}

} // namespace
} // namespace ferrule_test
