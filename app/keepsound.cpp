// keepsound.cpp — the keeper the front end installed, called where the program
// fetches, reads or writes a sound.
#include "app/keepsound.h"

#include <ctime>

#include "settings/settings.h"

namespace {
// Forwards sounds to the one installed keeper. Only the pointer is stored, so the keeper must
// outlive its use; with none installed, or a callback left null, the keep calls do nothing.
const sound_keeper* Keeper = nullptr;
}

void set_sound_keeper(const sound_keeper* k) { Keeper = k; }

void keep_file(const char* path, const char* how)
{
    if (Keeper && Keeper->file && path && path[0])
        Keeper->file(path, how);
}

void keep_patch(const unsigned char* common, const unsigned char* const tones[4], int tone_size,
                const char* origin, const char* how)
{
    if (Keeper && Keeper->patch)
        Keeper->patch(common, tones, tone_size, origin, how);
}

void keep_data_sets(const unsigned char* bytes, size_t n, const char* origin, const char* how)
{
    if (Keeper && Keeper->data_sets && bytes && n > 0)
        Keeper->data_sets(bytes, n, origin, how);
}

std::string unit_origin(const char* place)
{
    char date[16] = "";
    time_t t = time(nullptr);
    struct tm tm;
    if (localtime_r(&t, &tm))
        strftime(date, sizeof date, "%Y-%m-%d", &tm);
    // The number shown is one above cDeviceID, so 16 reads "unit 17"; if localtime_r fails, the
    // text ends after the comma and blank.
    return "unit " + std::to_string(cDeviceID + 1) + " " + place + ", " + date;
}
