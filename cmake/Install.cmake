# SPDX-License-Identifier: MIT
# Installs the shared libraries, their headers, a CMake package (find_package(DLMSToolkit)) with the
# imported targets DLMSToolkit::tessera, DLMSToolkit::ferrule and DLMSToolkit::sextant, one
# pkg-config file per library (with its licence), and the licence text.
include(CMakePackageConfigHelpers)
get_property(deliverables GLOBAL PROPERTY DLMS_DELIVERABLES)
# The pkg-config files find the prefix relative to themselves, so an installed tree can be moved or
# installed with `cmake --install --prefix`.
file(RELATIVE_PATH PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" PC_TO_PREFIX "${PC_TO_PREFIX}")
foreach(lib IN LISTS deliverables)
    install(TARGETS ${lib} EXPORT DLMSToolkitTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/include/${lib}.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    set(PC_NAME ${lib})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${PROJECT_BINARY_DIR}/${lib}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/${lib}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
if(deliverables)
    install(EXPORT DLMSToolkitTargets NAMESPACE DLMSToolkit::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/DLMSToolkit)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DLMSToolkitConfig.cmake.in
        ${PROJECT_BINARY_DIR}/DLMSToolkitConfig.cmake
        INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/DLMSToolkit)
    write_basic_package_version_file(${PROJECT_BINARY_DIR}/DLMSToolkitConfigVersion.cmake
        COMPATIBILITY SameMajorVersion)
    install(FILES ${PROJECT_BINARY_DIR}/DLMSToolkitConfig.cmake
        ${PROJECT_BINARY_DIR}/DLMSToolkitConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/DLMSToolkit)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
