# velmar_library(<name> [EXCLUDE <regex>...] [DEPS <targets>...] [PRIVATE_DEPS <targets>...]
#                [TEST_DEPS <targets>...])
#
# Makes one shared library from every .cpp below the current source folder, leaving out:
#   - subfolders with a CMakeLists.txt of their own (they make their own library);
#   - `*_test.cpp`, collected into `<name>_tests` and registered with CTest;
#   - `Testing/` folders (test doubles and fixtures), built into `<name>Testing`, which only the
#     tests link: a test double never ships inside a library.
# `<name>Testing` carries the Testing kits of the library's dependencies, so a test of Application
# may use the recording trackers of Frameworks/Analytics. Headers are included from the repository
# root: #include "Support/Rx/Observable.h".
set(VELMAR_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH VELMAR_ROOT)

include(VelmarWarnings)

# Every file is compiled for a threaded program (cairo's and pango's flags ask for it too), so
# that one precompiled header fits every target.
add_compile_options(-pthread)
add_link_options(-pthread)

if(VELMAR_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VELMAR_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VELMAR_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VELMAR_SANITIZE must be empty, 'address' or 'thread', not '${VELMAR_SANITIZE}'")
endif()

# After the options above: the precompiled headers must be built with the flags of every target.
include(VelmarPrecompiledHeaders)

# Unity builds: the sources of a target are compiled a batch at a time, each batch as one
# translation unit, so the standard library, GoogleTest and the reactive templates are parsed and
# instantiated once per batch instead of once per file (the larger part of a cold build). The
# files of a batch share one translation unit: names in anonymous namespaces must differ between
# the files of one folder, and a `using namespace` at file scope reaches the files after it.
# VELMAR_UNITY_BUILD=OFF compiles every file on its own (quicker to rebuild after editing one file,
# and it shows a missing #include).
option(VELMAR_UNITY_BUILD "Compile the sources of a target in batches (unity build)" ON)
set(VELMAR_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per translation unit of a unity build")

function(velmar_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VELMAR_UNITY_BUILD}
                                             UNITY_BUILD_BATCH_SIZE ${VELMAR_UNITY_BATCH_SIZE})
endfunction()

function(velmar_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmar_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested_lists)
    cmake_path(GET list_file PARENT_PATH nested_dir)
    list(FILTER all_sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER all_sources EXCLUDE REGEX "${pattern}")
  endforeach()
  set(tests ${all_sources})
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  set(testing ${all_sources})
  list(FILTER testing EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER testing INCLUDE REGEX "/Testing/")
  set(sources ${all_sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$|/Testing/")
  if(NOT sources)
    message(FATAL_ERROR "velmar_library(${name}): no sources below ${dir}")
  endif()

  # Every library is shared: process-wide state (the dispatch agenda, the headless desktop, the
  # defaults store) must exist once, not once per library that would otherwise link its own copy.
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${VELMAR_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  velmar_warnings(${name})
  velmar_library_pch(${name})
  velmar_unity(${name})

  # The test kit: static, linked into tests (and benchmarks) only.
  if(testing)
    add_library(${name}Testing STATIC ${testing})
    target_link_libraries(${name}Testing PUBLIC ${name} GTest::gmock Threads::Threads)
    velmar_warnings(${name}Testing)
    velmar_test_pch(${name}Testing)
    velmar_unity(${name}Testing)
    set(scope PUBLIC)
  else()
    add_library(${name}Testing INTERFACE)
    target_link_libraries(${name}Testing INTERFACE ${name})
    set(scope INTERFACE)
  endif()
  foreach(dep IN LISTS ARG_DEPS ARG_PRIVATE_DEPS)
    if(TARGET ${dep}Testing)
      target_link_libraries(${name}Testing ${scope} ${dep}Testing)
    endif()
  endforeach()

  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name}Testing ${ARG_TEST_DEPS}
      GTest::gmock_main GTest::gmock GTest::gtest Threads::Threads)
    velmar_warnings(${name}_tests)
    velmar_test_pch(${name}_tests)
    velmar_unity(${name}_tests)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30)
    set_property(GLOBAL APPEND PROPERTY VELMAR_TEST_PROGRAMS $<TARGET_FILE:${name}_tests>)
  endif()
endfunction()
