# velmar_library(<name> [SHARED] [DIR <dir>] [EXCLUDE <regex>...] [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
#
# Makes one library from every .cpp below DIR (default: the current source folder), leaving out
# `*_test.cpp`, which are collected into `<name>_tests` and registered with CTest. Headers are
# included from the repository root: #include "Support/Rx/Observable.h".
set(VELMAR_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH VELMAR_ROOT)

function(velmar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VELMAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(VELMAR_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VELMAR_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

function(velmar_library name)
  cmake_parse_arguments(ARG "SHARED" "DIR" "EXCLUDE;DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER all_sources EXCLUDE REGEX "${pattern}")
  endforeach()
  set(tests ${all_sources})
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  set(sources ${all_sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")

  # Every library is shared, whether or not SHARED is given: process-wide state (the dispatch
  # agenda, the headless desktop, the defaults store) must exist once, not once per library
  # that would otherwise link its own static copy.
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${VELMAR_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  velmar_warnings(${name})

  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest Threads::Threads)
    if(NOT "VelmarTestMain" IN_LIST ARG_TEST_DEPS AND TARGET VelmarTestMain)
      target_link_libraries(${name}_tests PRIVATE VelmarTestMain)
    elseif(NOT TARGET VelmarTestMain)
      target_link_libraries(${name}_tests PRIVATE GTest::gmock_main)
    endif()
    velmar_warnings(${name}_tests)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30)
    set_property(GLOBAL APPEND PROPERTY VELMAR_TEST_PROGRAMS $<TARGET_FILE:${name}_tests>)
  endif()
endfunction()
