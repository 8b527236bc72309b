# Warnings are errors (VELMAR_WERROR, on by default) except for a few known false positives of
# GCC 12's middle end, which fire inside the standard library's own code at the optimisation
# levels of one build and not in ours. Each is demoted to a warning only where it occurs (it is
# still printed), so a real fault of the same kind in the default build still stops it; CI builds
# every preset (scripts/check-presets) to show the list is still complete.
#
#   Release (-O3): -Wrestrict, -Wstringop-overflow and -Warray-bounds on std::string's inlined
#     copies ("accessing 9223372036854775810 or more bytes", "forming offset [32, 36] is out of the
#     bounds [0, 32]"; GCC bug 105329 and its kin), and -Wmaybe-uninitialized on the shared
#     pointer inside a settings value's std::variant when a test builds a list of values inline
#     (Application/About/LibrariesText_test.cpp).
#   ASan + UBSan (-O1 -fsanitize=address): -Wmaybe-uninitialized on a std::variant's storage, for
#     instance in Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.cpp.
function(velmar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(NOT VELMAR_WERROR)
    return()
  endif()
  target_compile_options(${target} PRIVATE -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:Release>:-Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=array-bounds
        -Wno-error=maybe-uninitialized>)
    if(VELMAR_SANITIZE STREQUAL "address")
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()
