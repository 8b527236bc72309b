# Precompiled headers. Most of a test's compile time went into parsing the same headers again in
# every file: GoogleTest and GoogleMock, the reactive streams, JSON and the standard library. Each
# is parsed once per build into one of two shared headers, which every target reuses (REUSE_FROM):
#   - velmar_pch_libraries, for the shared libraries (position-independent code);
#   - velmar_pch_tests, for the test executables, the test kits and the benchmarks (no -fPIC:
#     the compiler's default, position-independent executables).
# A precompiled header is only valid with the flags it was built with; GCC says so
# (-Winvalid-pch, an error under -Werror) rather than silently parsing again. Sanitizer flags
# apply to every target alike. VELMAR_PCH=OFF builds without them: a missing #include then shows.
option(VELMAR_PCH "Use precompiled headers" ON)

# ccache caches a compile that uses a precompiled header only when told that the header's
# timestamps and __DATE__-style macros do not matter.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND VELMAR_PCH)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(VELMAR_PCH_COMMON
  <algorithm> <atomic> <chrono> <cstddef> <cstdint> <deque> <filesystem> <functional> <map>
  <memory> <mutex> <optional> <set> <string> <string_view> <thread> <unordered_map> <utility>
  <variant> <vector>
  <nlohmann/json.hpp>
  [["Support/Rx/Observable.h"]]
  [["Support/Rx/Single.h"]])

function(_velmar_pch_donor name pic)
  add_library(${name} OBJECT ${VELMAR_ROOT}/cmake/pch/empty.cpp)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ${pic})
  target_include_directories(${name} PRIVATE ${VELMAR_ROOT})
  velmar_warnings(${name})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

if(VELMAR_PCH)
  _velmar_pch_donor(velmar_pch_libraries ON ${VELMAR_PCH_COMMON})
  _velmar_pch_donor(velmar_pch_tests OFF ${VELMAR_PCH_COMMON} <gtest/gtest.h> <gmock/gmock.h>)
  # The test framework's definitions (GTEST_HAS_PTHREAD) must match the tests'.
  target_link_libraries(velmar_pch_tests PRIVATE GTest::gmock)
endif()

function(velmar_library_pch target)
  if(VELMAR_PCH)
    target_precompile_headers(${target} REUSE_FROM velmar_pch_libraries)
  endif()
endfunction()

# Test executables, test kits and benchmarks.
function(velmar_test_pch target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  if(VELMAR_PCH)
    target_precompile_headers(${target} REUSE_FROM velmar_pch_tests)
  endif()
endfunction()
