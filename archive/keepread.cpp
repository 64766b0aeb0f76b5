// keepread.cpp — a kept file or patch as the archive stores it.
#include "archive/keepread.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "archive/archive.h"
#include "jv/jvmem.h"
#include "jv/jvreader.h"
#include "settings/settings.h"

// Both ways in end at the reader, so the archive gets the same reader_result whether a sound came
// from disk or memory. A patch is padded, written out as messages and parsed again.
bool read_kept_file(const char* path, reader_result* r, std::string* origin)
{
    if (read_sound_file(path, r) != 0)
        return false;
    // The path is made absolute by its text alone, so links stay unresolved; if that fails, the
    // origin is the path as given.
    std::error_code ec;
    std::string abs = std::filesystem::absolute(path, ec).lexically_normal().string();
    *origin = ec ? std::string(path) : abs;
    return true;
}

bool read_kept_patch(const unsigned char* common, const unsigned char* const tones[4],
                     int tone_size, reader_result* r)
{
    if (tone_size < 115 || tone_size > TONE_SIZE)
        return false;
    // Zeros fill what a shorter tone lacks: one of 115 bytes leaves two at the end of its 117-byte
    // place.
    std::vector<unsigned char> data((size_t)(COMMON_SIZE + 4 * TONE_SIZE), 0);
    std::memcpy(data.data(), common, COMMON_SIZE);
    for (int t = 0; t < 4; ++t)
        std::memcpy(data.data() + COMMON_SIZE + t * TONE_SIZE, tones[t], (size_t)tone_size);
    const int model = tone_size == 115 ? MODEL_JV80 : tone_size == 116 ? MODEL_JV880 : MODEL_117;
    const std::vector<unsigned char> sets =
        archive_data_sets(KIND_PATCH, model, data, (unsigned char)cDeviceID);
    read_sound_bytes(sets.data(), sets.size(), r);
    return true;
}
