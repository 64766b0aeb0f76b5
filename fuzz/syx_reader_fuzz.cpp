// syx_reader_fuzz.cpp — libFuzzer entry: any bytes as a .SYX patch file read from disk.
#include "target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fz::run(oracle::check_syx_reader, data, size);
}
