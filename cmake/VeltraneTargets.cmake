# Helpers that keep every folder's CMakeLists.txt to a list of its units.
#
# vt_add_library(<name> SOURCES <files...> [DEPS <targets...>])
#   A static library for one source folder. Include paths are rooted at src/,
#   so units include each other as "framework/utils.initializer.h".
#
# vt_add_test(<name> LABEL <label> SOURCES <files...> [DEPS <targets...>])
#   One GoogleTest executable for one library, registered with ctest under the
#   label of its folder. Tests run offscreen with a private home and XDG folders.

function(vt_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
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
  set(test_home ${CMAKE_BINARY_DIR}/test-home/${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS ${ARG_LABEL}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${test_home};XDG_CONFIG_HOME=${test_home}/config;XDG_DATA_HOME=${test_home}/data;XDG_CACHE_HOME=${test_home}/cache;XDG_RUNTIME_DIR=${test_home}/runtime;VELTRANE_REPORT_SERVER=http://127.0.0.1:9/error.php"
  )
endfunction()
