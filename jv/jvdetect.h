// jvdetect.h — finding the instruments: a data request for tone 1 of the
// temporary patch to every device ID, and what the replies tell.
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

#define DETECT_FIRST_ID 0x10
#define DETECT_LAST_ID 0x1F
#define DETECT_LISTEN_MS 300  // after the last request

struct detected_jv {
    int device_id;     // 10h..1Fh: unit number device_id + 1
    int data_bytes;    // 115, 116 or 117: the tone block the model holds
    std::string port;  // the input the reply came in on
};

#define DETECT_OK 0      // asked everyone; found may still be empty
#define DETECT_BUSY 1    // a transfer runs: nothing was sent
#define DETECT_NOSEND 2  // the requests could not be sent (reported already)

// Sends the requests back to back and takes replies until DETECT_LISTEN_MS after
// the last one, in a nested message loop. Instruments in device-ID order, one
// entry per ID.
int detect_instruments(std::vector<detected_jv>* found);

// The model a reply's tone size tells: "JV-80", "JV-880", "JV-90", "JV-1000" (a
// 117-byte tone is one of these two; the type set decides, else "JV-90 or
// JV-1000"). jv_type: the JVType in force.
const char* detected_model(const detected_jv& d, short jv_type);
// The JVType value of that model; 0 when the size leaves it open.
short detected_type(const detected_jv& d, short jv_type);
// One line: `JV-880 unit 17 on "jvsim"`.
std::string detected_line(const detected_jv& d, short jv_type);
