// keepsound.h — what the program fetches, reads and writes, handed to the
// archive to keep. Each front end that keeps an archive installs its keeper;
// without one (the fuzzers, most tests) nothing is kept.
#pragma once

#include <cstddef>
#include <string>

struct sound_keeper {
    // A file of data sets the program read or wrote.
    void (*file)(const char* path, const char* how);
    // A patch the program fetched: its common block and four tones of
    // tone_size bytes, with where it came from.
    void (*patch)(const unsigned char* common, const unsigned char* const tones[4], int tone_size,
                  const char* origin, const char* how);
    // Data sets of any kind the program fetched or sent (a performance, a
    // rhythm set, the system settings), as they were on the wire.
    void (*data_sets)(const unsigned char* bytes, size_t n, const char* origin, const char* how);
};

void set_sound_keeper(const sound_keeper* k);
void keep_file(const char* path, const char* how);
void keep_patch(const unsigned char* common, const unsigned char* const tones[4], int tone_size,
                const char* origin, const char* how);
void keep_data_sets(const unsigned char* bytes, size_t n, const char* origin, const char* how);
// Where a sound fetched from the instrument came from, as the archive shows it:
// "unit 17 temporary, 2027-01-04" (place "temporary", "internal I05", ...).
std::string unit_origin(const char* place);
