// clikeep.cpp — kestro-cli keeps what it fetches, backs up, reads and writes in
// the archive, as kestro does. The archive is a by-product of the command: one
// that cannot be used changes neither the command's output nor its exit
// status, and one line on standard error says why, once.
#include "cli/clikeep.h"

#include <cstdio>
#include <string>

#include "app/keepsound.h"
#include "archive/archive.h"
#include "archive/keepread.h"
#include "cli/clihost.h"
#include "jv/jvreader.h"

namespace {

std::string Override;  // --archive FILE
archive_db* Db = nullptr;
bool Off = false;  // turned off, or could not be used: nothing more is tried

void told(const std::string& why)
{
    Off = true;
    std::fprintf(stderr, "kestro-cli: the archive cannot be used: %s\n",
                 cli_one_line(why.c_str()).c_str());
}

// Opened at the first sound kept, when KESTRO.CFG has been read.
archive_db* db()
{
    if (Off || Db)
        return Db;
    const std::string path = archive_chosen_path(Override);
    if (path.empty()) {
        Off = true;  // Archive None
        return nullptr;
    }
    std::string notice, err;
    Db = archive_open(path, &notice, &err);
    if (!Db)
        told(err);
    else if (!notice.empty())
        std::fprintf(stderr, "kestro-cli: %s\n", cli_one_line(notice.c_str()).c_str());
    return Db;
}

void store(const reader_result& r, const std::string& origin, const char* how)
{
    archive_db* d = db();
    if (!d)
        return;
    archive_counts c;
    std::string err;
    if (archive_store(d, r, origin, how, &c, &err) != 0) {
        archive_close(Db);
        Db = nullptr;
        told(err);
    }
}

reader_result Read;

void keep_file_read(const char* path, const char* how)
{
    std::string origin;
    if (!Off && read_kept_file(path, &Read, &origin))
        store(Read, origin, how);
}

void keep_patch_image(const unsigned char* common, const unsigned char* const tones[4],
                      int tone_size, const char* origin, const char* how)
{
    if (!Off && read_kept_patch(common, tones, tone_size, &Read))
        store(Read, origin, how);
}

void keep_sets(const unsigned char* bytes, size_t n, const char* origin, const char* how)
{
    if (Off)
        return;
    read_sound_bytes(bytes, n, &Read);
    store(Read, origin, how);
}

const sound_keeper Keeper = {keep_file_read, keep_patch_image, keep_sets};

}  // namespace

void cli_keep_begin(const std::string& archive_file)
{
    Override = archive_file;
    Off = false;
    set_sound_keeper(&Keeper);
}

void cli_keep_end()
{
    set_sound_keeper(nullptr);
    if (Db)
        archive_close(Db);
    Db = nullptr;
}
