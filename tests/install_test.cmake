# Installs the build tree into a fresh prefix and checks what lands there: the
# command (which runs and knows its version) and its manual page (which the
# manual viewer, or groff when there is none, renders without a warning).
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P install_test.cmake
foreach(var BUILD_DIR PREFIX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install test: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

# Exactly the command and its page, nothing else.
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected bin/vesk2plom share/man/man1/vesk2plom.1)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed tree is '${installed}', expected '${expected}'")
endif()

execute_process(COMMAND ${PREFIX}/bin/vesk2plom -version RESULT_VARIABLE status
                OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version STREQUAL "3.3\n")
  message(FATAL_ERROR "installed vesk2plom -version: status ${status}, output '${version}'")
endif()

set(page ${PREFIX}/share/man/man1/vesk2plom.1)
find_program(MAN man)
find_program(GROFF groff)
if(MAN)
  set(render ${MAN} --warnings -l ${page})
elseif(GROFF)
  message(STATUS "no man command: rendering the page with groff")
  set(render ${GROFF} -man -Tutf8 -ww ${page})
else()
  message(STATUS "neither man nor groff: checking the page's sections only")
endif()
if(render)
  execute_process(COMMAND ${render} RESULT_VARIABLE status OUTPUT_VARIABLE text
                  ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "rendering the page: status ${status}, messages '${warnings}'")
  endif()
else()
  file(READ ${page} text)
  string(REGEX REPLACE "\n\\.SH " "\n" text "${text}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS OUTPUT "EXIT STATUS" FILES EXAMPLES)
  if(NOT text MATCHES "\n${section}\n")
    message(FATAL_ERROR "the manual page has no section ${section}")
  endif()
endforeach()
# Every option of the command line is described.
foreach(option -print -silent -verbose -version -about -ignore -warnings -warning -merge -sync
               -showall -onlyroot -force -relabel -root)
  string(REPLACE "-" "[-‐]" pattern "${option}")
  if(NOT text MATCHES "\n +${pattern}")
    message(FATAL_ERROR "the manual page does not describe ${option}")
  endif()
endforeach()
