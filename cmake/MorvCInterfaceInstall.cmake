# Installs what a user's C program needs beside the libraries: the two public
# headers, a CMake package (find_package(Morvanite) gives the imported target
# Morvanite::MORV_C_API) and a pkg-config file (morvanite). Both describe the
# installed tree relative to their own place in it, so the tree can be moved
# or installed under any prefix.
include(CMakePackageConfigHelpers)

set(MORV_C_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/morvanite)
set(MORV_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Morvanite)

install(FILES ${PROJECT_SOURCE_DIR}/capi/MORV_C_API.h ${PROJECT_SOURCE_DIR}/capi/MORV_ReturnCodes.h
        DESTINATION ${MORV_C_INCLUDEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/MorvaniteConfig.cmake.in
  ${CMAKE_BINARY_DIR}/MorvaniteConfig.cmake
  INSTALL_DESTINATION ${MORV_CMAKEDIR}
  PATH_VARS MORV_C_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/MorvaniteConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/MorvaniteConfig.cmake
              ${CMAKE_BINARY_DIR}/MorvaniteConfigVersion.cmake
        DESTINATION ${MORV_CMAKEDIR})

# The .pc file lies in <libdir>/pkgconfig; its prefix is found from there.
file(RELATIVE_PATH MORV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" MORV_PC_TO_PREFIX "${MORV_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/morvanite.pc.in ${CMAKE_BINARY_DIR}/morvanite.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/morvanite.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
