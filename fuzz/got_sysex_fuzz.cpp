// got_sysex_fuzz.cpp — libFuzzer entry: any bytes as a received SysEx buffer, in every transfer state.
#include "target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fz::run(oracle::check_got_sysex, data, size);
}
