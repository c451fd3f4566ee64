# Shared build settings for every target of the project.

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

# add_brx_test(name SOURCES ... LIBS ...): a GoogleTest executable registered with ctest,
# run headless, with the program folder of the build available to it and on the program's own engine root.
function(add_brx_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} brx_testing brx_test_main GTest::gtest GTest::gmock)
  brx_library_defaults(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  # Each test program gets a temporary folder of its own, so work files named by a report
  # (the statements' working copies) never meet those of another suite running at the same time.
  set(test_tmp ${CMAKE_BINARY_DIR}/testtmp/${name})
  file(MAKE_DIRECTORY ${test_tmp})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FIREBIRD=${BRX_ENGINE_ROOT};BRX_BUILD_PROGRAM_DIR=${BRX_PROGRAM_DIR};BRX_SOURCE_DIR=${PROJECT_SOURCE_DIR};BRX_BINARY_DIR=${CMAKE_BINARY_DIR};LANG=pl_PL.UTF-8;LC_ALL=pl_PL.UTF-8;TMPDIR=${test_tmp}")
endfunction()
