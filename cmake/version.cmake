# The version the programs print and the package carries: the project's own
# (1.00) from a release tag, else with "+git" and `git describe` appended, in
# the characters a Debian version may hold (no '-': that would start a Debian
# revision). Run at build time (cmake -P) so each build names its own commit:
#   -DBASE=1.00 -DSOURCE_DIR=... -DOUT_HEADER=... -DOUT_TEXT=...
# -DDESCRIBE=... stands in for git's answer (the tests give it; "" means no checkout).

# The version for one answer of `git describe --tags --always --dirty`.
function(kestro_version base describe out)
  if(describe STREQUAL "" OR describe STREQUAL "v${base}" OR describe STREQUAL "${base}")
    set(${out} "${base}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "[^A-Za-z0-9.+~]" "." tail "${describe}")
  set(${out} "${base}+git${tail}" PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE OR NOT DEFINED BASE)
  return()  # included for the function alone
endif()

if(NOT DEFINED DESCRIBE)
  set(DESCRIBE "")
  find_program(GIT git)
  if(GIT AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT}" describe --tags --always --dirty
                    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE DESCRIBE
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      set(DESCRIBE "")
    endif()
  endif()
endif()
kestro_version("${BASE}" "${DESCRIBE}" version)

# Rewritten only when it changes, so an unchanged build recompiles nothing.
if(OUT_HEADER)
  set(text "// Generated at build time by cmake/version.cmake.\n#define KESTRO_VERSION \"${version}\"\n")
  if(EXISTS "${OUT_HEADER}")
    file(READ "${OUT_HEADER}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${OUT_HEADER}" "${text}")
  endif()
endif()
if(OUT_TEXT)
  file(WRITE "${OUT_TEXT}" "${version}")
endif()
message(STATUS "${version}")
