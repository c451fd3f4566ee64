# Shared build settings for every target of the project.

include(GoogleTest)

# No byte array silently becomes text, and no text silently becomes bytes.
function(brx_library_defaults target)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# add_brx_library(name SOURCES ... LIBS ...): a static library whose headers are included by folder name,
# e.g. #include "core/ProgramFolder.h".
function(add_brx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  brx_library_defaults(${name})
endfunction()

# The folder below which the test programs keep their temporary files. Each case copies the program folder and
# often the demo host (tens of megabytes); on a disk, writing those back costs the suite a tenth of its wall
# time, so they live in memory (/dev/shm) where it has room: 2 GB free, several times what eight cases at once
# use. Otherwise, or with -DBRX_TEST_TMP_ROOT=<folder>, they go below the build folder or the named one.
set(BRX_TEST_TMP_ROOT "" CACHE PATH "Folder for the test programs' temporary files (empty: /dev/shm when it has room)")
if(BRX_TEST_TMP_ROOT)
  set(brx_test_tmp_root ${BRX_TEST_TMP_ROOT})
else()
  set(brx_test_tmp_root ${CMAKE_BINARY_DIR}/testtmp)
  execute_process(COMMAND df -Pk /dev/shm OUTPUT_VARIABLE shm_df RESULT_VARIABLE shm_df_failed ERROR_QUIET)
  if(NOT shm_df_failed AND shm_df MATCHES "\n[^ ]+ +[0-9]+ +[0-9]+ +([0-9]+)")
    if(CMAKE_MATCH_1 GREATER_EQUAL 2097152 AND IS_DIRECTORY /dev/shm)
      # One folder per build tree, so that two builds' suites running at once never share one.
      string(MD5 build_hash ${CMAKE_BINARY_DIR})
      string(SUBSTRING ${build_hash} 0 12 build_hash)
      set(brx_test_tmp_root /dev/shm/brx-tests-${build_hash})
    endif()
  endif()
endif()
message(STATUS "Test programs' temporary files: ${brx_test_tmp_root}")

# add_brx_test(name SOURCES ... LIBS ... [LABELS label] [TIMEOUT seconds]): a GoogleTest executable whose
# every case (TEST, TEST_F, TEST_P) is a ctest entry of its own, named "<name>.<Suite>.<Case>" and found when
# ctest runs (no CMake edit for a new case), so that `ctest -j` spreads the cases over every core. Each case
# runs headless, with the program folder of the build available to it and on the program's own engine root,
# labelled with the program's family (reports_tests: "reports"; LABELS names another), within TIMEOUT
# seconds (60; a program that needs more says why where it asks), times BRX_TEST_TIMEOUT_FACTOR.
function(add_brx_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} brx_testing brx_test_main GTest::gtest GTest::gmock)
  brx_library_defaults(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${BRX_TEST_TIMEOUT_FACTOR}")
  math(EXPR discovery_timeout "60 * ${BRX_TEST_TIMEOUT_FACTOR}")
  string(REGEX REPLACE "_tests$" "" family ${name})
  if(ARG_LABELS)
    set(family ${ARG_LABELS})
  endif()
  # The test programs' temporary folder: the test main makes a folder of its own below it for each run, so
  # the work files named by a report (the statements' working copies) never meet those of a case running at
  # the same time (testing/TestMain.cpp).
  set(test_tmp ${brx_test_tmp_root}/${name})
  file(MAKE_DIRECTORY ${test_tmp})
  # The environment comes through `env` as the program's launcher, so that listing the cases (the golden
  # cases are found in the source tree) sees the same environment as running them. Every case runs on the
  # demo's today (BRX_TODAY, see CMakeLists.txt), whatever the system clock says; a case about the clock
  # itself, or needing another day, sets it itself (testing/PinnedToday.h).
  set(launcher env QT_QPA_PLATFORM=offscreen BRX_TODAY=${BRX_DEMO_TODAY} FIREBIRD=${BRX_ENGINE_ROOT} BRX_BUILD_PROGRAM_DIR=${BRX_PROGRAM_DIR}
    BRX_SOURCE_DIR=${PROJECT_SOURCE_DIR} BRX_BINARY_DIR=${CMAKE_BINARY_DIR} LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8
    TMPDIR=${test_tmp} ${BRX_SANITIZER_ENV})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${discovery_timeout}
    TEST_PREFIX "${name}."
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${family})
endfunction()

# brx_check_no_link(target forbidden...): fails the configuration when `target` or a library it links
# (transitively) links one of `forbidden`.
function(brx_check_no_link target)
  set(forbidden ${ARGN})
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(NOT libs)
      continue()
    endif()
    foreach(l IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l IN_LIST forbidden)
        message(FATAL_ERROR "${target} must not link ${l} (through ${t})")
      endif()
      list(APPEND pending ${l})
    endforeach()
  endwhile()
endfunction()

# brx_check_no_include(folder prefix...): fails the configuration when a source or header of `folder`
# includes a header from under one of the `prefix` folders ("app/").
function(brx_check_no_include folder)
  file(GLOB files ${folder}/*.cpp ${folder}/*.h)
  foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      foreach(prefix IN LISTS ARGN)
        if(line MATCHES "[\"<]${prefix}")
          message(FATAL_ERROR "${f} must not include ${prefix}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
