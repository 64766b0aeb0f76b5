// lastxfer.cpp — the last transfer's box text and time.
#include "app/lastxfer.h"

#include <cstdio>
#include <ctime>

#include "app/appglobals.h"

namespace {

// Keeps one transfer's text and time in static buffers; the accessors return the buffers
// themselves, so a held pointer shows whatever note_transfer writes next.
char Text[STR_SIZE] = "";
char Time[16] = "";

}  // namespace

void note_transfer(const char* text)
{
    snprintf(Text, sizeof Text, "%s", text ? text : "");
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    strftime(Time, sizeof Time, "%H:%M:%S", &t);
    // Before the main window exists, the outcome is only recorded.
    if (App_hwnd)
        InvalidateRect(App_hwnd, nullptr, TRUE);
}

const char* last_transfer_text() { return Text; }
const char* last_transfer_time() { return Time; }

void forget_transfers()
{
    Text[0] = 0;
    Time[0] = 0;
}
