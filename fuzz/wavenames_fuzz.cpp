// wavenames_fuzz.cpp — libFuzzer entry: any bytes as a wave-name file, indexed into a name list.
#include "target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fz::run(oracle::check_wavenames, data, size);
}
