# cmake -DFILES=<a;b;...> -P CheckHeadless.cmake
#
# Fails when any of the given programs or shared libraries needs a display,
# audio, rigid-body or font library (its dynamic NEEDED entries, read with
# readelf) or holds the statically linked immediate-mode GUI (an ImGui::
# symbol, read with nm).

set(_forbidden "libSDL2|libGL[.]|libGLX|libOpenGL|libEGL|libepoxy|libSDL2_mixer|libBullet|libLinearMath|libfreetype|libimgui")
set(_failures "")
list(LENGTH FILES _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "No headless targets were given.")
endif()
foreach(_file IN LISTS FILES)
  execute_process(COMMAND readelf -d "${_file}" OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    string(APPEND _failures "\n  ${_file}: readelf failed: ${_err}")
    continue()
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" _needed "${_dynamic}")
  foreach(_entry IN LISTS _needed)
    if(_entry MATCHES "${_forbidden}")
      string(APPEND _failures "\n  ${_file} needs ${_entry}")
    endif()
  endforeach()
  execute_process(COMMAND nm -C "${_file}" OUTPUT_VARIABLE _symbols ERROR_QUIET)
  if(_symbols MATCHES "ImGui::")
    string(APPEND _failures "\n  ${_file} holds ImGui:: symbols")
  endif()
endforeach()
if(_failures)
  message(FATAL_ERROR "Headless targets link platform libraries:${_failures}")
endif()
message(STATUS "${_count} headless targets link no display, audio, physics or font library.")
