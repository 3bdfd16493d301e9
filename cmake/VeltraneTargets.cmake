# Helpers that keep every folder's CMakeLists.txt to a list of its units.
#
# vt_add_library(<name> SOURCES <files...> [DEPS <targets...>])
#   A library for one source folder: shared in the sanitizer build, where
#   every test program would otherwise carry its own copy of most of the
#   tree (tens of gigabytes of test programs), static otherwise. Include paths are rooted at src/,
#   so units include each other as "framework/utils.initializer.h".
#
# vt_add_test(<name> LABEL <label> SOURCES <files...> [DEPS <targets...>])
#   One GoogleTest executable for one library, registered with ctest under the
#   label of its folder. Tests run offscreen with a private home and XDG folders.
#
#   With VT_TEST_EACH_CASE off, the program is registered as one test that
#   runs all of its cases in one process.
#
# vt_use_precompiled_headers(<target>)
#   For a program outside these helpers: the libraries' precompiled headers.

# Every test case in a process of its own, known to ctest by its name; or every
# test program run whole as one test. A process starts Qt and sets up its
# fixtures' data before its first case, which costs more than most cases: run
# whole, the programs take a third of the time, which counts on a small machine.
option(VT_TEST_EACH_CASE "Run every test case in a process of its own, registered with ctest by name" ON)

# The standard and Qt headers that most units include, compiled once into
# vt_precompiled and reused by every library and program; the tests add
# GoogleTest and compile theirs once in vt_testsupport. Every target is built
# with the same flags; the Qt module macros that differ between targets are
# read only by QtTest, which is not among these headers.
set(VT_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory>
  <mutex> <optional> <set> <utility> <vector>
  <QBuffer> <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
  <QHash> <QIODevice> <QImage> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QObject>
  <QPainterPath> <QSet> <QString> <QStringList> <QtEndian>)
# The tests' own code is compiled unoptimised, which takes about a quarter off
# its compile time; the code under test keeps the build's flags. vt_testsupport
# takes the same, or its precompiled headers would not fit the tests.
set(VT_TEST_COMPILE_OPTIONS -O0)
set(VT_TEST_PRECOMPILED_HEADERS ${VT_PRECOMPILED_HEADERS}
  <random> <thread> <QProcess> <QTemporaryDir> <gtest/gtest.h>)

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/Precompiled.cpp
  CONTENT "// The unit that carries the precompiled headers of cmake/VeltraneTargets.cmake.\n")
add_library(vt_precompiled OBJECT ${CMAKE_BINARY_DIR}/generated/Precompiled.cpp)
target_link_libraries(vt_precompiled PRIVATE Qt6::Core Qt6::Gui)
target_precompile_headers(vt_precompiled PRIVATE ${VT_PRECOMPILED_HEADERS})

function(vt_use_precompiled_headers target)
  target_precompile_headers(${target} REUSE_FROM vt_precompiled)
endfunction()

function(vt_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(VT_SHARED_LIBRARIES)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vt_use_precompiled_headers(${name})
  set_property(GLOBAL APPEND PROPERTY VT_LIBRARIES ${name})
endfunction()

# vt_add_link_timestamp(<executable>)
#   Gives the program its build date: a small source holding the time it is
#   written, written again whenever one of the project's libraries (or the
#   program's own sources) changed, that is whenever the program is linked
#   anew. Call it after every library has been added.
function(vt_add_link_timestamp target)
  get_property(libraries GLOBAL PROPERTY VT_LIBRARIES)
  set(inputs)
  foreach(library IN LISTS libraries)
    list(APPEND inputs $<TARGET_FILE:${library}>)
  endforeach()
  get_target_property(sources ${target} SOURCES)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_LinkTimestamp.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/WriteLinkTimestamp.cmake
    DEPENDS ${inputs} ${sources} ${PROJECT_SOURCE_DIR}/cmake/WriteLinkTimestamp.cmake
    COMMENT "Taking the build date of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

function(vt_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vt_testsupport)
  target_precompile_headers(${name} REUSE_FROM vt_testsupport)
  target_compile_options(${name} PRIVATE ${VT_TEST_COMPILE_OPTIONS})
  # The environment, a private home above all, is the shared main's to set
  # (tests/support/TestMain.cpp), so that a test started by hand runs as under ctest.
  if(VT_TEST_EACH_CASE)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${ARG_LABEL})
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL})
  endif()
endfunction()
