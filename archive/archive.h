// archive.h — the archive: every patch, performance, rhythm set and system dump
// the user has imported, each stored once, in an SQLite database of its own.
// A sound is found again by a fingerprint of its data laid out in the longest
// layout of its kind (zero-padded; device ID and address left out), so the same
// patch read from a .syx and a .mid, sent to another unit or kept at another
// slot is one entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct reader_result;
struct found_sound;
struct archive_db;  // an open database

// KESTRO.CFG's "Archive" value: "" (the default place), "None" (no archive),
// or the database's file.
#define ARCHIVE_SETTING_SIZE 80
extern char Archive_setting[ARCHIVE_SETTING_SIZE];

// Where the database is: $XDG_DATA_HOME/kestro/archive.sqlite, or
// ~/.local/share/kestro/archive.sqlite when XDG_DATA_HOME is unset or empty.
// "" when neither that nor HOME is known.
std::string archive_default_path();
// The database a run uses: override (--archive) when given, else
// Archive_setting, else the default. "" when the archive is off ("None").
std::string archive_chosen_path(const std::string& override_path);

// Opens (and creates, or migrates to the current schema) the database at path.
// A file that is not a database of ours is renamed to
// "<path>.broken-<YYYY-MM-DD>" (never over another file) and a new one made;
// *notice then says so, for the user. NULL with *err set when no database can
// be used (a database of a newer version, a folder that cannot be made, ...).
archive_db* archive_open(const std::string& path, std::string* notice, std::string* err);
void archive_close(archive_db* db);
// The schema version this program writes.
#define ARCHIVE_SCHEMA_VERSION 2

// A sound's bytes in its kind's longest layout: patch 34 + 4 * 117, performance
// 31 + 8 * 35, rhythm set 61 * 52, system 144; blocks the sound lacks are zeros.
std::vector<unsigned char> archive_normalised(const reader_result& r, int sound);
// FNV-1a over the kind and the normalised bytes.
uint64_t archive_fingerprint(int kind, const std::vector<unsigned char>& data);

struct archive_counts {
    int added = 0, known = 0, damaged = 0;
    int unreadable = 0;  // files that could not be read at all
};

// Stores every complete sound of r (read from origin) that is not in yet; a
// known one gains the origin and its last-seen time. Incomplete sounds and
// damaged messages count as damaged. 0, or -1 with *err set (nothing of r kept).
int archive_store(archive_db* db, const reader_result& r, const std::string& origin,
                  const char* how, archive_counts* counts, std::string* err);

struct archive_entry {
    int64_t id = 0;
    int kind = 0, model = 0;
    std::string name;
    std::string tags;    // blank-separated, sorted
    std::string origin;  // the first origin
    std::string first_seen, last_seen;
    bool favourite = false;
    std::string note;
    std::string waves;  // "board", "card", "board card": what its tones' waves need; "" none
};

struct archive_query {
    std::string search;  // in name, tags, kind, model, waves or note (any case); "" all
    std::string tag;     // exactly this tag; "" any
    int kind = -1;       // sound_kind; -1 any
    int model = -1;      // sound_model; -1 any
};

// Entries in ID order. 0, or -1 with *err set.
int archive_list(archive_db* db, const archive_query& q, std::vector<archive_entry>* out,
                 std::string* err);
// The IDs of the entries a query finds, in ID order: what a list of every
// entry needs up front, the rest of each entry read when it is shown.
int archive_ids(archive_db* db, const archive_query& q, std::vector<int64_t>* out,
                std::string* err);
// The entries of these IDs, in their order (an ID no longer there is left out).
int archive_entries(archive_db* db, const int64_t* ids, size_t n, std::vector<archive_entry>* out,
                    std::string* err);
// One entry and its normalised data: 0, 1 (no such ID), -1 (*err set).
int archive_get(archive_db* db, int64_t id, archive_entry* e, std::vector<unsigned char>* data,
                std::string* err);
// Adds the tags to the entry: 0, 1 (no such ID), -1.
int archive_tag(archive_db* db, int64_t id, const std::vector<std::string>& tags, std::string* err);
// The entry's tags become exactly these (blank-separated words, any order): 0, 1, -1.
int archive_set_tags(archive_db* db, int64_t id, const std::vector<std::string>& tags,
                     std::string* err);
// Marks the entry a favourite, or not: 0, 1, -1.
int archive_set_favourite(archive_db* db, int64_t id, bool on, std::string* err);
// The entry's note (one line, kept as typed): 0, 1, -1.
int archive_set_note(archive_db* db, int64_t id, const std::string& note, std::string* err);
// What the waves of a patch's switched-on tones need, from its normalised data:
// "board" (an expansion board), "card" (a PCM card), both, or "".
std::string archive_patch_waves(const std::vector<unsigned char>& data);
// Deletes the entries, all or none: 0, 1 (an ID is not in the archive; *err
// names it, nothing deleted), -1.
int archive_delete(archive_db* db, const std::vector<int64_t>& ids, std::string* err);

// "patch", "performance", "rhythm" (or "rhythm set"), "system" into a
// sound_kind; -1 for anything else.
int archive_parse_kind(const std::string& text);
// JV-80 / JV80, JV-880 / JV880, JV-90 / JV-1000 (117-byte tones), "any" (no
// block tells), "mixed", any case, into a sound_model; -1 for anything else.
int archive_parse_model(const std::string& text);
// "JV-80", "JV-880", "JV-90/JV-1000", "any model", "mixed".
const char* archive_model_text(int model);

// The data sets of the entry (its normalised data) at the temporary address of
// its kind, tones/parts/notes at the model's sizes, for the unit whose device
// ID is device.
std::vector<unsigned char> archive_data_sets(int kind, int model,
                                             const std::vector<unsigned char>& data, int device);
