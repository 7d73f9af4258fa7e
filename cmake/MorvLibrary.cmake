# morv_unity(TARGET)
# Compiles the target's sources in unity batches of up to MORV_UNITY_BATCH
# files each: the headers every file includes are then read and compiled once
# a batch instead of once a file, which took most of the build's time. Which
# files may share a batch is decided by MorvUnityGroups.py beside this file
# (files that declare the same name for themselves, use other
# using-directives or define a macro never do), so that no file sees another
# file's private names; a file that shares with none is compiled alone. The
# batches are worked out whenever CMake configures (`make` always does).
set(MORV_UNITY_BATCH 8 CACHE STRING "Source files compiled together in one unity batch (1: each alone)")
set(MORV_UNITY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/MorvUnityGroups.py)
function(morv_unity target)
  if(MORV_UNITY_BATCH LESS 2)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  set(abs)
  foreach(s IN LISTS srcs)
    if(NOT s MATCHES "^\\$<")
      get_filename_component(a ${s} ABSOLUTE)
      list(APPEND abs ${a})
    endif()
  endforeach()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${MORV_UNITY_SCRIPT} ${MORV_UNITY_BATCH} ${abs}
                  OUTPUT_VARIABLE groups RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "morv_unity: ${MORV_UNITY_SCRIPT} failed for ${target}")
  endif()
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^([0-9]+) (.+)$")
      set_property(SOURCE ${CMAKE_MATCH_2} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP g${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # In a batch every file but the generated one counts as a header to GCC,
  # so a test class derived from its own file's fixture in an unnamed
  # namespace (every TEST_F of such a fixture) would be reported as a header
  # type with a base of internal linkage. Each file is still included once.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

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
  morv_unity(${name})
  target_include_directories(${name} PUBLIC ${incs})
  target_link_libraries(${name} PUBLIC MorvInclude ${ML_LINKS})
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# morv_test_flags(TARGET)
# Test code is compiled with -O1 and line tables only (-g1) in the optimized
# configurations: it is most of what a build compiles, and -O2 with full
# debug information about doubled its compile time. The libraries and
# programs under test keep the configuration's own flags; Debug builds keep
# -O0 -g for the tests too.
function(morv_test_flags target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1;-g1>)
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
  morv_test_flags(${name})
  morv_unity(${name})
  target_precompile_headers(${name} REUSE_FROM morv_test_pch)
  set(filter)
  if(MT_HELPERS)
    set(filter TEST_FILTER "-${MT_HELPERS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES ENVIRONMENT "MORV_GOLDEN_DIR=${MORV_GOLDEN_DIR}")
endfunction()
