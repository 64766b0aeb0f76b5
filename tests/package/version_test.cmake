# version_test.cmake — what each answer of `git describe` makes of 1.00, and
# that every result is a Debian version dpkg accepts (no revision: no '-').
cmake_minimum_required(VERSION 3.25)
include(${ROOT}/cmake/version.cmake)
find_program(DPKG dpkg)

# describe answer | version
set(cases
  "|1.00"
  "v1.00|1.00"
  "1.00|1.00"
  "v1.00-dirty|1.00+gitv1.00.dirty"
  "v1.00-3-g1a2b3c4|1.00+gitv1.00.3.g1a2b3c4"
  "v1.00-3-g1a2b3c4-dirty|1.00+gitv1.00.3.g1a2b3c4.dirty"
  "7904429|1.00+git7904429"
  "7904429-dirty|1.00+git7904429.dirty"
  "release/2_beta-1-gabc|1.00+gitrelease.2.beta.1.gabc"
  "v1.00~rc1-2-gabc|1.00+gitv1.00~rc1.2.gabc")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 describe)
  list(GET parts 1 want)
  kestro_version("1.00" "${describe}" got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "describe '${describe}': got '${got}', want '${want}'")
  endif()
  if(DPKG)
    execute_process(COMMAND ${DPKG} --validate-version "${got}" RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "dpkg refuses '${got}': ${err}")
    endif()
  endif()
endforeach()
