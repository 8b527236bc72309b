# cmake -DBUILD_DIR=<build> -DPREFIX=<fresh prefix> -DICON_SIZES=16,22,... -DVERSION=<x.y.z>
#       -DBUILD_TYPE=<Debug|Release|...> -P CheckInstall.cmake
#
# Installs the build into a fresh prefix, as a person does with `cmake --install build-release
# --prefix ~/.local`, and checks that the program is there and complete (executable, libraries,
# resources, desktop entry, icons), that nothing else is (no test program, test kit, benchmark or
# tool), and that the installed executable runs from the prefix alone: without the build tree's
# library paths, with the resources of its own share/velmar. A person installs the optimised
# (release) build; installing a test build must say that it is one and how to install the other,
# and installing the optimised build must not.
foreach(argument BUILD_DIR PREFIX ICON_SIZES VERSION BUILD_TYPE)
  if(NOT ${argument})
    message(FATAL_ERROR "CheckInstall.cmake: -D${argument}= is missing")
  endif()
endforeach()
set(faults "")
macro(fault text)
  string(APPEND faults "  ${text}\n")
endmacro()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()
set(test_build_warning "This is a ${BUILD_TYPE} build, made for tests: it is slow. For everyday use install the optimised build: scripts/bootstrap --preset release && cmake --install build-release --prefix ~/.local")
string(FIND "${output}" "${test_build_warning}" warned)
if(BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  if(NOT warned EQUAL -1)
    message(FATAL_ERROR "installing the optimised (${BUILD_TYPE}) build warned that it is a test build:\n${output}")
  endif()
elseif(warned EQUAL -1)
  message(FATAL_ERROR "installing a ${BUILD_TYPE} build did not say that it is a test build and how to install the optimised one:\n${output}")
endif()

# What a person's prefix holds afterwards.
set(expected
  bin/Velmar
  lib/velmar/libVelmarMain.so lib/velmar/libApplication.so lib/velmar/libPlatformX11UI.so lib/velmar/libBase.so
  share/velmar/Info.plist share/velmar/Libraries.plist share/velmar/velmar.png share/velmar/appcast.json
  share/velmar/Application/menubar.png share/velmar/Application/PostOnboardingInstalled.html
  share/applications/com.hestovar.Velmar.desktop
  share/icons/hicolor/scalable/apps/velmar.svg)
string(REPLACE "," ";" sizes "${ICON_SIZES}")
foreach(size IN LISTS sizes)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/velmar.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    fault("${file} is not installed")
  endif()
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
foreach(file IN LISTS installed)
  if(file MATCHES "_tests|Testing|_bench|velmar-render|velmar-x11-client|\\.a$|^include/" OR
     (file MATCHES "^bin/" AND NOT file STREQUAL "bin/Velmar"))
    fault("${file} is installed: only the program is")
  endif()
  if(NOT file MATCHES "^(bin|lib/velmar|share/velmar|share/applications|share/icons/hicolor)/")
    fault("${file} is installed outside the program's folders")
  endif()
endforeach()

# The executable finds its libraries beside itself, never in the build tree.
file(READ_ELF "${PREFIX}/bin/Velmar" RUNPATH runpath RPATH rpath CAPTURE_ERROR elf_error)
if(elf_error)
  fault("bin/Velmar: ${elf_error}")
elseif(NOT "${runpath}${rpath}" STREQUAL "$ORIGIN/../lib/velmar")
  fault("bin/Velmar looks for its libraries in \"${runpath}${rpath}\", not only in $ORIGIN/../lib/velmar")
endif()

file(READ "${PREFIX}/share/applications/com.hestovar.Velmar.desktop" entry)
foreach(line "Exec=${PREFIX}/bin/Velmar --platform=x11" "Icon=velmar" "Name=Velmar" "Type=Application")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    fault("the desktop entry has no line \"${line}\":\n${entry}")
  endif()
endforeach()
file(READ "${PREFIX}/share/velmar/Info.plist" info)
foreach(text "<string>file://${PREFIX}/share/velmar/appcast.json</string>" "<string>${VERSION}</string>"
             "<string>velmar.png</string>")
  string(FIND "${info}" "${text}" at)
  if(at EQUAL -1)
    fault("the installed Info.plist has no ${text}")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "The installed program is not as it should be:\n${faults}")
endif()

# The installed program runs with nothing of the build: no library path.
set(run "${PREFIX}-run")
file(REMOVE_RECURSE "${run}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH "${PREFIX}/bin/Velmar" --help
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output MATCHES "usage: Velmar")
  message(FATAL_ERROR "the installed Velmar --help failed (${status}):\n${output}${errors}")
endif()

# A short session on a small headless desktop: the About window and the status menu are pictured,
# and the program's bundle carries the installed resources (its update feed is the prefix's).
file(WRITE "${run}/scene.json" [[
{"displays": [{"id": "Main", "frame": [0, 0, 1280, 800], "scale": 1, "spaces": [1], "currentSpace": 1}],
 "mouse": [640, 400], "accessibility": true, "frontmost": "Notes",
 "applications": [{"name": "Notes", "bundleIdentifier": "com.example.Notes", "pid": 500,
   "windows": [{"label": "notes", "title": "Ideas", "frame": [100, 100, 800, 500], "space": 1}]}]}
]])
file(WRITE "${run}/session.jsonl" [[
{"wait": 0.5}
{"clickStatusItem": true}
{"chooseMenuItem": "About Velmar"}
{"wait": 0.3}
{"picture": "about"}
{"clickStatusItem": true}
{"picture": "status-menu"}
]])
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
                        "${PREFIX}/bin/Velmar" --scene "${run}/scene.json" --script "${run}/session.jsonl"
                        --pictures "${run}/pictures" --home "${run}/home" --log "${run}/Velmar.log" --quiet
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed Velmar could not run a session (${status}):\n${output}")
endif()
foreach(picture about status-menu)
  set(file "${run}/pictures/${picture}.png")
  if(NOT EXISTS "${file}")
    fault("the session wrote no picture ${picture}.png")
  else()
    file(SIZE "${file}" size)
    if(size LESS 1000)
      fault("${picture}.png is nearly empty (${size} bytes)")
    endif()
  endif()
endforeach()
file(READ "${run}/home/Applications/Velmar.app/Contents/Info.plist" bundled)
string(FIND "${bundled}" "file://${PREFIX}/share/velmar/appcast.json" at)
if(at EQUAL -1)
  fault("the session's bundle was not made from the installed resources:\n${bundled}")
endif()
if(faults)
  message(FATAL_ERROR "The installed program did not run as it should:\n${faults}")
endif()
message(STATUS "Installed into ${PREFIX}; pictures of its session in ${run}/pictures")
