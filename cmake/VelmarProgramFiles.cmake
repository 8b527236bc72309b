# The files of Velmar that name where it is, written when the build tree is configured (for the
# build's own share/velmar) and again when it is installed (the prefix is known only then):
#
#   velmar_write_info_plist(<folder> <final folder>)
#       <folder>/Info.plist, the program's information list; its update feed is the appcast.json of
#       <final folder>, where the program finds it once installed (<folder> differs under DESTDIR).
#   velmar_write_desktop_entry(<file> <executable>)
#       the desktop entry that starts <executable> on the person's X11 session.
#
# Both read from the caller: VELMAR_NAME, VELMAR_BUNDLE_IDENTIFIER, VELMAR_VERSION,
# VELMAR_COPYRIGHT, VELMAR_ICON_NAME and VELMAR_TEMPLATES (the folder of the two templates).
include_guard(GLOBAL)

# A file URL: every byte but the unreserved ones and "/" percent-encoded.
function(velmar_file_url path out)
  set(encoded "")
  string(LENGTH "${path}" length)
  math(EXPR last "${length} - 1")
  foreach(i RANGE 0 ${last})
    string(SUBSTRING "${path}" ${i} 1 byte)
    if(byte MATCHES "^[A-Za-z0-9/._~-]$")
      string(APPEND encoded "${byte}")
    else()
      string(HEX "${byte}" hex)
      string(TOUPPER "${hex}" hex)
      string(APPEND encoded "%${hex}")
    endif()
  endforeach()
  set(${out} "file://${encoded}" PARENT_SCOPE)
endfunction()

function(_velmar_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A desktop entry's string value: backslashes and line ends escaped.
function(_velmar_desktop_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One argument of a desktop entry's Exec line: quoted when it holds a reserved character, "%"
# doubled, then escaped as a string value.
function(_velmar_desktop_exec_argument argument out)
  string(REPLACE "%" "%%" argument "${argument}")
  if(argument MATCHES "[] \t\"'\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\"" "\\\"" argument "${argument}")
    string(REPLACE "`" "\\`" argument "${argument}")
    string(REPLACE "$" "\\$" argument "${argument}")
    set(argument "\"${argument}\"")
  endif()
  _velmar_desktop_string("${argument}" argument)
  set(${out} "${argument}" PARENT_SCOPE)
endfunction()

function(velmar_write_info_plist folder final_folder)
  velmar_file_url("${final_folder}/appcast.json" VELMAR_APPCAST_URL)
  foreach(name VELMAR_BUNDLE_IDENTIFIER VELMAR_NAME VELMAR_VERSION VELMAR_ICON_NAME VELMAR_COPYRIGHT
               VELMAR_APPCAST_URL)
    _velmar_xml_text("${${name}}" ${name})
  endforeach()
  configure_file("${VELMAR_TEMPLATES}/Info.plist.in" "${folder}/Info.plist" @ONLY)
endfunction()

function(velmar_write_desktop_entry file executable)
  _velmar_desktop_exec_argument("${executable}" VELMAR_DESKTOP_EXEC)
  _velmar_desktop_string("${executable}" VELMAR_DESKTOP_TRYEXEC)
  configure_file("${VELMAR_TEMPLATES}/com.hestovar.Velmar.desktop.in" "${file}" @ONLY)
endfunction()
