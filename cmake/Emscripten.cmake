# SPDX-License-Identifier: MIT
# The WebAssembly build (emcmake cmake ...): only the libraries, as static libraries, and the module,
# binding and page of web/. Every object is compiled with WebAssembly exceptions (the libraries catch
# their own at the boundary; the emulated JavaScript form is two to three times slower) and with
# 128-bit SIMD, into which Emscripten translates the SSE2 intrinsics the converter uses, and as bitcode
# for link-time optimisation (about 10 % faster). Threads stay off: the libraries need none, and the
# rethrow path misbehaves with them and wasm exceptions.
set(DLMS_BUILD_TESTS OFF)
set(DLMS_BUILD_BENCH OFF)
set(DLMS_BUILD_TOOLS OFF)
set(DLMS_BUILD_FUZZ OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
add_compile_options(-fwasm-exceptions -msimd128 -msse2 -flto)
add_link_options(-fwasm-exceptions -flto)
