# morv_library(NAME DIRS dir... LINKS lib...)
# One shared library per deliverable. Sources are every .cpp (and .c) file in
# the listed folders, so adding a class is adding its files. The one public
# include directory is the top folder of the calling CMakeLists.txt (for
# example designdb/), so every include names the folder it reaches into:
# "session/CLock.h", "journal/Journal.h".
function(morv_library name)
  cmake_parse_arguments(ML "" "" "DIRS;LINKS" ${ARGN})
  set(srcs)
  set(incs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(d IN LISTS ML_DIRS)
    get_filename_component(abs ${d} ABSOLUTE)
    file(GLOB found CONFIGURE_DEPENDS ${abs}/*.cpp ${abs}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # A deliverable whose folders hold no code yet: headers only, so that its
    # dependants already configure.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${incs})
    target_link_libraries(${name} INTERFACE MorvInclude ${ML_LINKS})
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${incs})
  target_link_libraries(${name} PUBLIC MorvInclude ${ML_LINKS})
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# morv_test(NAME LINKS lib... [HELPERS pattern])
# One GoogleTest program per test folder, built from every *_test.cpp in it.
# HELPERS is a gtest filter pattern of helper tests that another test of the
# program starts itself (in a fresh process, by --gtest_filter); they are not
# registered with CTest, so a plain run neither runs nor lists them.
function(morv_test name)
  cmake_parse_arguments(MT "" "HELPERS" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE MorvTestSupport ${MT_LINKS} GTest::gtest_main GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM morv_test_pch)
  set(filter)
  if(MT_HELPERS)
    set(filter TEST_FILTER "-${MT_HELPERS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES ENVIRONMENT "MORV_GOLDEN_DIR=${MORV_GOLDEN_DIR}")
endfunction()
