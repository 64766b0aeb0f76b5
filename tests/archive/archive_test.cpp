// archive_test.cpp — the archive's database through its module: one entry per
// sound whatever file, unit or address it came from; search and tags; delete;
// a version-0 database migrated; a database not ours set aside, never lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive_fixture.h"
#include "jv/jvreader.h"

using namespace archivetest;

namespace {

// Sound bytes go through read_sound_bytes into a reader_result, archive_store puts that into the
// database and returns its counts, and archive_list shows what is there. This object owns one open
// handle on a database in its own temporary folder and wraps those steps, for tests of matching,
// searching, tagging and deleting. The schema tests open their databases themselves, because they
// must first prepare the file through SQLite or as raw bytes and look at it again after closing.
// Each connection is closed before the next one inspects the file.
struct Db {
    std::string dir = harness::temp_dir();
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string path = dir + "/kestro/archive.sqlite";
    // Starts null because the constructor's open() hands it to archive_close before anything has
    // been opened.
    archive_db* db = nullptr;
    std::string notice, err;

    Db() { open(); }
    ~Db() { archive_close(db); }
    // Closes the present handle and opens the same path, so a second call is a reopening. It is a
    // function of its own because gtest's ASSERT macros can't be used in a constructor.
    void open()
    {
        archive_close(db);
        db = archive_open(path, &notice, &err);
        ASSERT_NE(db, nullptr) << err;
    }
    // Reads the bytes as a file and stores what they hold.
    archive_counts store(const Bytes& bytes, const std::string& origin = "file.syx")
    {
        // A fresh result for each call, so the counts returned cover these bytes alone.
        reader_result r;
        read_sound_bytes(bytes.data(), bytes.size(), &r);
        archive_counts c;
        std::string e;
        EXPECT_EQ(archive_store(db, r, origin, "import", &c, &e), 0) << e;
        return c;
    }
    // The default query filters nothing. Entries come in the order they were stored, which the
    // tests rely on when they index the result.
    std::vector<archive_entry> list(const archive_query& q = {})
    {
        std::vector<archive_entry> out;
        std::string e;
        EXPECT_EQ(archive_list(db, q, &out, &e), 0) << e;
        return out;
    }
};

const Patch Warm{"Warm Pad", 116, 1};

struct Same_case {
    const char* what;
    Bytes bytes;
};

// Each holds the patch Warm as the first file (a .syx, unit 17, temporary) has it.
TEST(ArchiveDedup, TheSamePatchFromAnyFileUnitOrAddressIsOneEntry)
{
    // Addresses count from zero: slot I06 is 0x40 + 5 = 0x45, C64 is 0x40 + 63 = 0x7F and part 3
    // is 02. Units do too, so 0x10 is unit 17 and 0x1F is unit 32.
    const std::vector<Same_case> cases = {
        {"a Standard MIDI File", mid(Warm)},
        {"another device ID", syx(Warm, 0x1F)},
        {"internal slot I06", syx(Warm, 0x10, 0x01, 0x45)},
        {"card slot C64", syx(Warm, 0x10, 0x02, 0x7F)},
        {"part 3", syx(Warm, 0x10, 0x00, 0x02)},
        {"in a MIDI file from unit 32", mid(Warm, 0x1F)},
    };
    // One database serves all cases, so each must match the entry made by the first file, and a
    // single miss would show as a second entry at the end.
    Db d;
    archive_counts first = d.store(syx(Warm), "/music/warm.syx");
    EXPECT_EQ(first.added, 1);
    for (const Same_case& c : cases) {
        archive_counts n = d.store(c.bytes, std::string("/music/") + c.what);
        EXPECT_EQ(n.added, 0) << c.what;
        EXPECT_EQ(n.known, 1) << c.what;
    }
    std::vector<archive_entry> all = d.list();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Warm Pad");
    EXPECT_EQ(all[0].kind, KIND_PATCH);
    EXPECT_EQ(all[0].model, MODEL_JV880);
    // The entry keeps the origin it was first stored with; the six later finds don't replace it.
    EXPECT_EQ(all[0].origin, "/music/warm.syx");
}

TEST(ArchiveDedup, DifferentDataIsAnotherEntry)
{
    Db d;
    d.store(syx(Warm));
    // One data byte apart: another seed; and the same bytes in a longer tone.
    EXPECT_EQ(d.store(syx({"Warm Pad", 116, 2})).added, 1);
    // Name and seed agree with Warm; the one additional byte in each tone makes it another sound.
    EXPECT_EQ(d.store(syx({"Warm Pad", 117, 1})).added, 1);
    // A rhythm set is never the same entry as a patch.
    EXPECT_EQ(d.store(rhythm(1)).added, 1);
    // Warm itself, its two variants and the rhythm set.
    EXPECT_EQ(d.list().size(), 4u);
}

TEST(ArchiveDedup, AShorterToneZeroPaddedIsTheSameSound)
{
    // A JV-80 patch, and the same written with 117-byte tones, two zeros each.
    Patch p{"Short Tones", 115, 3};
    Bytes longer;
    for (int b = 0; b < 5; ++b) {
        Bytes data = block_bytes(p, b);
        // Only the tones grow, from 115 to 117 bytes; the common block has one size. The data set
        // is built after padding, so its checksum covers the zeros.
        if (b)
            data.resize(117, 0);
        Bytes m = harness::data_set(0x10, {0x00, 0x08, (uint8_t)(b ? 0x27 + b : 0x20), 0}, data);
        longer.insert(longer.end(), m.begin(), m.end());
    }
    Db d;
    EXPECT_EQ(d.store(syx(p)).added, 1);
    // Zeros at the end of a tone don't count when sounds are compared, so the longer form finds
    // the entry already there.
    EXPECT_EQ(d.store(longer).known, 1);
    // The longer tones could pass for another model, but a match leaves the stored model
    // untouched.
    EXPECT_EQ(d.list()[0].model, MODEL_JV80);  // as first seen
}

TEST(ArchiveDedup, ASoundTwiceInOneFileIsOneEntryAndDamageIsCounted)
{
    // The second copy comes from another unit, and is checked against the first although both
    // arrive in the same store call.
    Bytes file = cat(syx(Warm), syx(Warm, 0x11));
    Bytes broken = syx({"Other", 116, 9});
    broken[20] ^= 0x01;  // the common block's checksum no longer holds
    file = cat(file, broken);
    Db d;
    archive_counts c = d.store(file);
    EXPECT_EQ(c.added, 1);
    EXPECT_EQ(c.known, 1);
    EXPECT_EQ(c.damaged, 2);  // the bad message, and the patch left without its common
    EXPECT_EQ(d.list().size(), 1u);
}

TEST(ArchiveDedup, ExportedDataSetsReadBackToTheSameEntry)
{
    Db d;
    d.store(syx({"Eighty", 115, 4}));
    d.store(rhythm(7, 51));
    // The list is a copy taken once, so storing inside the loop doesn't disturb it.
    for (const archive_entry& e : d.list()) {
        archive_entry got;
        std::vector<unsigned char> data;
        std::string err;
        ASSERT_EQ(archive_get(d.db, e.id, &got, &data, &err), 0);
        // The kind and model given here must bring back the original block sizes, 115-byte tones
        // or 51-byte notes, or the reader below would not report a JV-80.
        Bytes sets = archive_data_sets(got.kind, got.model, data, 0x10);
        reader_result r;
        read_sound_bytes(sets.data(), sets.size(), &r);
        // An ASSERT, since the next checks index the first sound.
        ASSERT_EQ(r.sounds.size(), 1u);
        EXPECT_EQ(r.n_faults, 0);
        EXPECT_EQ(r.sounds[0].model, MODEL_JV80);
        // Closes the circle: the exported bytes, stored again, are recognised as the entry they
        // came from.
        EXPECT_EQ(d.store(sets).known, 1);
    }
}

// ---------------------------------------------------------------- search and tags
struct Search_case {
    const char* what;
    archive_query q;
    // The names expected, in the order of the list; a rhythm set appears as an empty string.
    std::vector<std::string> names;
};

TEST(ArchiveSearch, FindsByNameTagKindAndModel)
{
    Db d;
    d.store(syx({"Warm Pad", 116, 1}));
    // The percent sign is there for the wildcard case below.
    d.store(syx({"Cold 100%", 115, 2}));
    d.store(syx({"Bright Bell", 117, 3}));
    d.store(rhythm(4));
    std::vector<archive_entry> all = d.list();
    ASSERT_EQ(all.size(), 4u);
    std::string err;
    // Entry 0 is Warm Pad and entry 2 is Bright Bell, by the order of storing above.
    ASSERT_EQ(archive_tag(d.db, all[0].id, {"pad", "Ambient"}, &err), 0) << err;
    ASSERT_EQ(archive_tag(d.db, all[2].id, {"ambient"}, &err), 0) << err;

    // Builds a query in one line. An empty string or -1 leaves that filter out.
    auto q = [](std::string s, std::string tag, int kind, int model) {
        archive_query a;
        a.search = s;
        a.tag = tag;
        a.kind = kind;
        a.model = model;
        return a;
    };
    // The search text is looked for in the name, tags, kind and model, while the tag filter wants
    // a whole tag. As wildcards, "m_p" would find "Warm Pad" through its "m P", and "0%" would
    // find every model name with a 0 in it, such as JV-880. Bright Bell's 117-byte tones make it
    // neither JV-80 nor JV-880.
    const std::vector<Search_case> cases = {
        {"everything", q("", "", -1, -1), {"Warm Pad", "Cold 100%", "Bright Bell", ""}},
        {"a name's part, any case", q("BELL", "", -1, -1), {"Bright Bell"}},
        {"a tag as text", q("ambi", "", -1, -1), {"Warm Pad", "Bright Bell"}},
        {"a tag, any case", q("", "AMBIENT", -1, -1), {"Warm Pad", "Bright Bell"}},
        {"a tag is matched whole", q("", "amb", -1, -1), {}},
        {"% is a letter, not a wildcard", q("0%", "", -1, -1), {"Cold 100%"}},
        {"_ is a letter", q("m_p", "", -1, -1), {}},
        {"the kind", q("", "", KIND_RHYTHM, -1), {""}},
        {"the kind as text", q("rhythm", "", -1, -1), {""}},
        {"the model", q("", "", -1, MODEL_JV80), {"Cold 100%"}},
        {"the model as text", q("jv-880", "", -1, -1), {"Warm Pad", ""}},
        {"filters together", q("pad", "ambient", KIND_PATCH, MODEL_JV880), {"Warm Pad"}},
        {"nothing matches", q("no such", "", -1, -1), {}},
    };
    for (const Search_case& c : cases) {
        std::vector<std::string> names;
        for (const archive_entry& e : d.list(c.q))
            names.push_back(e.name);
        EXPECT_EQ(names, c.names) << c.what;
    }
    // Tags come back sorted and in the spelling given, and tagging another entry "ambient" didn't
    // change this one's capital.
    EXPECT_EQ(d.list()[0].tags, "Ambient pad");
}

TEST(ArchiveTags, ATagTwiceIsKeptOnceAndAnUnknownEntryIsSaid)
{
    Db d;
    d.store(syx(Warm));
    const int64_t id = d.list()[0].id;
    std::string err;
    EXPECT_EQ(archive_tag(d.db, id, {"pad", "pad"}, &err), 0);
    // "PAD" is the same tag as "pad", so only "warm" is added and the first spelling stays.
    EXPECT_EQ(archive_tag(d.db, id, {"PAD", "warm"}, &err), 0);
    EXPECT_EQ(d.list()[0].tags, "pad warm");
    // With one entry stored, the next ID belongs to nothing; the call returns 1 instead of tagging
    // thin air.
    EXPECT_EQ(archive_tag(d.db, id + 1, {"x"}, &err), 1);
}

TEST(ArchiveDelete, DeletesAllOrNothing)
{
    Db d;
    d.store(syx({"One", 116, 1}));
    d.store(syx({"Two", 116, 2}));
    d.store(syx({"Three", 116, 3}));
    std::vector<archive_entry> all = d.list();
    std::string err;
    // Tagged before deletion, so the test can see whether the tag outlives its entry.
    archive_tag(d.db, all[0].id, {"gone"}, &err);
    // An unknown ID among them: nothing goes.
    EXPECT_EQ(archive_delete(d.db, {all[0].id, 99}, &err), 1);
    // The message must say which ID was unknown.
    EXPECT_NE(err.find("99"), std::string::npos) << err;
    EXPECT_EQ(d.list().size(), 3u);
    EXPECT_EQ(archive_delete(d.db, {all[0].id, all[2].id}, &err), 0) << err;
    std::vector<archive_entry> left = d.list();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "Two");
    // Its tags went with it; stored again, it is new, without them.
    archive_query tagged;
    tagged.tag = "gone";
    EXPECT_TRUE(d.list(tagged).empty());
    EXPECT_EQ(d.store(syx({"One", 116, 1})).added, 1);
    // The re-stored patch is the newest entry and so the last in the list. Tags left over from the
    // deleted one would show here.
    EXPECT_EQ(d.list().back().tags, "");
}

TEST(ArchiveKept, EntriesOutliveTheProcessThatStoredThem)
{
    Db d;
    d.store(syx(Warm));
    // Closing and reopening leaves only what reached the file, as a new process would find it. The
    // empty notice shows that the archive knows its own database again.
    d.open();
    EXPECT_EQ(d.list().size(), 1u);
    EXPECT_TRUE(d.notice.empty());
}

// ---------------------------------------------------------------- schema and damage
int user_version(const std::string& path)
{
    sqlite3* db;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    sqlite3_step(s);
    int v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

// Runs statements on the file through a separate connection. Rows are thrown away, so a SELECT
// only proves that its table exists. It returns void because ASSERT needs that.
void sql(const std::string& path, const char* text)
{
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, text, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // A directory iterator has no set order, so the names are sorted to compare them and to index
    // them.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ArchiveSchema, AVersion0DatabaseIsMigrated)
{
    struct Case {
        const char* what;
        const char* sql;   // what the file holds first; nullptr: an empty file
        const char* kept;  // a table of it that must still be there
    };
    const Case cases[] = {
        {"an empty file", nullptr, nullptr},
        {"a database without our tables",
         "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('x')", "notes"},
    };
    for (const Case& c : cases) {
        const std::string dir = harness::temp_dir();
        const std::string path = dir + "/archive.sqlite";
        // SQLite takes a file of no bytes as an empty database, so both branches start from
        // version 0, as the check below confirms.
        if (c.sql)
            sql(path, c.sql);
        else
            write(path, {});
        ASSERT_EQ(user_version(path), 0);
        std::string notice, err;
        archive_db* db = archive_open(path, &notice, &err);
        ASSERT_NE(db, nullptr) << c.what << ": " << err;
        // No notice means the file was migrated in place, not set aside.
        EXPECT_TRUE(notice.empty()) << c.what << ": " << notice;
        reader_result r;
        Bytes b = syx(Warm);
        read_sound_bytes(b.data(), b.size(), &r);
        archive_counts n;
        // A store that works proves the tables were made, which the version number alone would
        // not.
        EXPECT_EQ(archive_store(db, r, "x", "import", &n, &err), 0) << c.what << ": " << err;
        // Closed before the folder is listed, so that SQLite has put away its side files and only
        // the database itself remains.
        archive_close(db);
        EXPECT_EQ(user_version(path), ARCHIVE_SCHEMA_VERSION) << c.what;
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"archive.sqlite"})) << c.what;
        // The foreign table must still be there after the migration, or this statement fails.
        if (c.kept)
            sql(path, "SELECT * FROM notes");
    }
}

TEST(ArchiveSchema, ADatabaseNotOursIsSetAsideNeverOverwritten)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, as none of the lambdas below captures anything.
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"text, not a database", [](const std::string& p) { write(p, Bytes(5000, 'x')); }},
        {"a database's first page torn",
         [](const std::string& p) {
             sql(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1)");
             Bytes b = read(p);
             // SQLite's file header is the first 100 bytes; overwriting exactly those leaves the
             // rest of the file as it was.
             for (size_t i = 0; i < 100; ++i)
                 b[i] = 0xEE;
             write(p, b);
         }},
        {"another program's database",
         [](const std::string& p) { sql(p, "PRAGMA application_id = 7; CREATE TABLE t(x)"); }},
        {"a versioned database of someone else's",
         [](const std::string& p) { sql(p, "PRAGMA user_version = 3; CREATE TABLE t(x)"); }},
        {"a table of ours' name but not our shape",
         [](const std::string& p) { sql(p, "CREATE TABLE sounds(x)"); }},
    };
    for (const Case& c : cases) {
        const std::string dir = harness::temp_dir();
        const std::string path = dir + "/archive.sqlite";
        c.make(path);
        // Taken before the archive touches the file, to compare with what is set aside.
        const Bytes before = read(path);
        // Twice the same day: the second never replaces the first one set aside.
        for (int n = 0; n < 2; ++n) {
            if (n == 1) {
                // The first round left a working archive at the path. Its log files go with it,
                // since SQLite could otherwise apply them to the file made next.
                for (const char* tail : {"", "-wal", "-shm"})
                    std::filesystem::remove(path + tail);
                c.make(path);
            }
            std::string notice, err;
            archive_db* db = archive_open(path, &notice, &err);
            ASSERT_NE(db, nullptr) << c.what << ": " << err;
            EXPECT_NE(notice.find("could not be used"), std::string::npos) << c.what;
            EXPECT_NE(notice.find(".broken-"), std::string::npos) << c.what;
            reader_result r;
            Bytes b = syx(Warm);
            read_sound_bytes(b.data(), b.size(), &r);
            archive_counts counts;
            // After setting the file aside, the archive must have a usable new database at the
            // same path.
            EXPECT_EQ(archive_store(db, r, "x", "import", &counts, &err), 0) << c.what;
            archive_close(db);
        }
        std::vector<std::string> aside;
        for (const std::string& name : names_in(dir))
            if (name.find(".broken-") != std::string::npos &&
                name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
                aside.push_back(name);
        // Two files mean that the second round found a free name instead of replacing the first.
        ASSERT_EQ(aside.size(), 2u) << c.what;
        EXPECT_EQ(read(dir + "/" + aside[0]), before) << c.what;
        EXPECT_EQ(user_version(path), ARCHIVE_SCHEMA_VERSION) << c.what;
    }
}

TEST(ArchiveSchema, ANewerVersionIsLeftAsItIs)
{
    const std::string dir = harness::temp_dir();
    const std::string path = dir + "/archive.sqlite";
    // The version alone would not lead here: version 3 without this application_id was set aside
    // in the test above. With it, the file is taken as an archive too new to read.
    sql(path, "PRAGMA application_id = 1263752274; PRAGMA user_version = 99; CREATE TABLE t(x)");
    const Bytes before = read(path);
    std::string notice, err;
    // Null with a reason, and no handle to close. Unlike the unusable files above, this one is
    // neither moved nor replaced, so a newer program can still use it.
    EXPECT_EQ(archive_open(path, &notice, &err), nullptr);
    EXPECT_NE(err.find("newer"), std::string::npos) << err;
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"archive.sqlite"}));
}

TEST(ArchivePlace, DefaultsToTheDataHomeAndTheSettingOverrides)
{
    struct Case {
        const char* data_home;  // nullptr: unset
        const char* setting;
        const char* override_path;
        std::string want;
    };
    // Guarded because a std::string can't be made from a null pointer.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    // The override path wins over the setting, and the setting over the data home. An unset, empty
    // or relative data home falls back to .local/share under HOME. "None" gives an empty path,
    // meaning no archive, unless an override is given.
    const Case cases[] = {
        {"/d", "", "", "/d/kestro/archive.sqlite"},
        {nullptr, "", "", home + "/.local/share/kestro/archive.sqlite"},
        {"", "", "", home + "/.local/share/kestro/archive.sqlite"},
        {"relative", "", "", home + "/.local/share/kestro/archive.sqlite"},
        {"/d", "/x/mine.sqlite", "", "/x/mine.sqlite"},
        {"/d", "None", "", ""},
        {"/d", "None", "/y/cli.sqlite", "/y/cli.sqlite"},
        {"/d", "/x/mine.sqlite", "/y/cli.sqlite", "/y/cli.sqlite"},
    };
    const std::string saved = getenv("XDG_DATA_HOME");
    for (const Case& c : cases) {
        if (c.data_home)
            setenv("XDG_DATA_HOME", c.data_home, 1);
        else
            unsetenv("XDG_DATA_HOME");
        // The setting is a fixed buffer shared by the whole program; snprintf keeps within its
        // size and always ends it with a zero.
        snprintf(Archive_setting, sizeof Archive_setting, "%s", c.setting);
        EXPECT_EQ(archive_chosen_path(c.override_path), c.want)
            << (c.data_home ? c.data_home : "(unset)") << " " << c.setting;
    }
    // The environment and the setting outlast this test in the same process, so both are put back
    // for the tests that follow.
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    Archive_setting[0] = 0;
}

}  // namespace
