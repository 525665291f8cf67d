# SPDX-License-Identifier: MIT
# Installs the build at BUILD_DIR under SCRATCH/prefix, then builds and runs the consumer project
# against it, once with find_package and once with the flags pkg-config gives.
file(REMOVE_RECURSE ${SCRATCH})
set(prefix ${SCRATCH}/prefix)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${CONSUMER} -B ${SCRATCH}/consumer -G ${GENERATOR} -DCMAKE_C_COMPILER=${CC}
    -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${SCRATCH}/consumer)
run(${SCRATCH}/consumer/consumer)
message(STATUS "find_package consumer: ${last_output}")

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
    file(GLOB pcdir ${prefix}/lib*/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} ${pcdir})
    run(${PKG_CONFIG} --cflags --libs tessera ferrule sextant parley)
    string(STRIP "${last_output}" flags)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    run(${CC} -std=c99 ${CONSUMER}/main.c ${flags} -Wl,-rpath,${pcdir}/.. -o ${SCRATCH}/pc_consumer)
    run(${SCRATCH}/pc_consumer)
    message(STATUS "pkg-config consumer: ${last_output}")
endif()
