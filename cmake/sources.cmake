# sources.cmake — the one list of the program's sources. The main build (the
# programs and the tests) and the fuzz targets (fuzz/CMakeLists.txt) both
# include it, so a .cpp file added to one of these folders is built by all of
# them at once. Set KESTRO_ROOT to the top of the tree before including it.
#
#   folder                 list                      built into
#   sim/jvsim*.cpp         KESTRO_SIM_SOURCES        the simulated instrument
#   platform/{core,qt,mm}  KESTRO_PLATFORM_SOURCES   the platform layer
#   midipost/              KESTRO_MIDIPOST_SOURCES   the MIDI callback library
#   settings app midi jv   KESTRO_PROGRAM_SOURCES    the program's modules
#   archive appcmd editors config
#   resources shell
#
# A main.cpp (and sim/jvsim_main.cpp) is an executable's own entry point and
# stays out of the lists.
function(kestro_sources out)
  set(files)
  foreach(pattern ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${KESTRO_ROOT}/${pattern})
    list(APPEND files ${found})
  endforeach()
  list(FILTER files EXCLUDE REGEX "/(jvsim_)?main\\.cpp$")
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

kestro_sources(KESTRO_SIM_SOURCES sim/jvsim*.cpp)
kestro_sources(KESTRO_PLATFORM_SOURCES platform/core/*.cpp platform/qt/*.cpp platform/mm/*.cpp)
kestro_sources(KESTRO_MIDIPOST_SOURCES midipost/*.cpp)
kestro_sources(KESTRO_PROGRAM_SOURCES
  settings/*.cpp app/*.cpp appcmd/*.cpp shell/*.cpp midi/*.cpp jv/*.cpp archive/*.cpp editors/*.cpp config/*.cpp
  resources/*.cpp)
