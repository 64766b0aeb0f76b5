// config_file_fuzz.cpp — libFuzzer entry: any bytes as KESTRO.CFG, read at start-up and then rewritten one key.
#include "target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fz::run(oracle::check_config_file, data, size);
}
