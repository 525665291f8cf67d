# SPDX-License-Identifier: MIT
# dlms_add_deliverable(<name> SOURCES <files...> EXPORTS <symbols...>)
#
# Builds one deliverable twice from the same objects:
#   <name>       the shared library lib<name>.so with a versioned SONAME that exports exactly EXPORTS
#                (a linker version script hides everything else, libstdc++ instantiations included);
#   <name>_core  a static library of the same objects, for tests, benchmarks and fuzzers that need
#                the internal C++ interfaces (clock seam, forced AES path, frame parser, ...).
# Under Emscripten <name> is a static library too (no version script, nothing installed).
function(dlms_add_deliverable name)
    cmake_parse_arguments(A "" "" "SOURCES;EXPORTS" ${ARGN})
    add_library(${name}_obj OBJECT ${A_SOURCES})
    target_include_directories(${name}_obj PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_compile_definitions(${name}_obj PRIVATE ${name}_BUILDING=1)

    add_library(${name}_core STATIC $<TARGET_OBJECTS:${name}_obj>)
    target_link_libraries(${name}_core PUBLIC ${name}_obj)

    if(EMSCRIPTEN)
        # WebAssembly has no shared libraries to version: the deliverable is the static library of the
        # same objects, and the module that links it names the exported functions itself.
        add_library(${name} STATIC $<TARGET_OBJECTS:${name}_obj>)
        target_link_libraries(${name} PUBLIC ${name}_obj)
        return()
    endif()

    list(JOIN A_EXPORTS "; " globals)
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    file(WRITE ${map} "{\n  global: ${globals};\n  local: *;\n};\n")
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_obj>)
    target_include_directories(${name} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
    if(NOT DLMS_SANITIZE)
        # The sanitizer runtimes live in the executable, so only plain builds can insist on this.
        target_link_options(${name} PRIVATE "LINKER:--no-undefined")
    endif()
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
        LINK_DEPENDS ${map}
        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
    set_property(GLOBAL APPEND PROPERTY DLMS_DELIVERABLES ${name})
endfunction()
