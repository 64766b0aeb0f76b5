// keepread.h — what a sound keeper is handed, read as the reader reads any
// file, for the archive to store.
#pragma once

#include <string>

struct reader_result;

// A file's origin is its absolute path; false when the file cannot be read or
// the patch has a tone size no model has.
bool read_kept_file(const char* path, reader_result* r, std::string* origin);
bool read_kept_patch(const unsigned char* common, const unsigned char* const tones[4],
                     int tone_size, reader_result* r);
