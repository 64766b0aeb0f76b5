// sound_reader_fuzz.cpp — libFuzzer entry: any bytes as a file of data sets or
// a MIDI file, given to the one reader of every file.
#include "target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fz::run(oracle::check_sound_reader, data, size);
}
