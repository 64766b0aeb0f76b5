// settings.cpp — defaults that hold until KESTRO.CFG has been read.
#include "settings/settings.h"

signed char cDeviceID = 16;
short MIDIthru_active = 1;
short JVType = JV880;
bool JVType_configured = false;
const char* const JVtype_strings[4] = {"JV80", "JV880", "JV90", "JV1000"};
