// SPDX-License-Identifier: MIT
// The shared library as a host loads it: the eleven exports by name and nothing else of the library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

extern "C" int SextantHeaderLayoutFromC(void);

namespace {

TEST(SharedLibrary, ExportsTheElevenNames) {
    void *library = dlopen(DLMS_LIB_DIR "/libsextant.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char *name : {"HDLCCreateInstance", "HDLCDestroyInstance", "HDLCConnect", "HDLCDisconnect",
                             "HDLCPoll", "HDLCSendReceive", "HDLCState", "HDLCBufferData", "HDLCBufferSize",
                             "HDLCReleaseBuffer", "HDLCVersion"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Internal C++ functions stay hidden, mangled or not.
    EXPECT_EQ(dlsym(library, "_ZN7sextant10ParseFrameEPKhm"), nullptr);
    EXPECT_EQ(dlsym(library, "ParseFrame"), nullptr);
    auto version = reinterpret_cast<const char *(*)()>(dlsym(library, "HDLCVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version()).rfind("sextant ", 0), 0u);
    dlclose(library);
}

TEST(PublicHeader, CompilesAsC99WithTheExpectedLayout) {
    EXPECT_EQ(SextantHeaderLayoutFromC(), 1);
}

} // namespace
