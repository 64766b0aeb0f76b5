// midi_input_fuzz.cpp — libFuzzer entry: any sequence of driver events, into the input callback or through the capture driver into the program.
#include "target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fz::run(oracle::check_midi_input, data, size);
}
