// archive.cpp — the archive's database: opening, setting aside what is not
// ours, the schema's migrations, and storing, finding, tagging and deleting
// entries. The only file that talks to SQLite.
#include "archive/archive.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "jv/jvreader.h"

// archive_chosen_path reads this when it is given no override: empty means the default path,
// "None" means no archive, and other text is taken as the path itself.
char Archive_setting[ARCHIVE_SETTING_SIZE];

// What archive_open hands out. It owns the connection, so each successful archive_open needs one
// archive_close.
struct archive_db {
    sqlite3* db;
};

namespace {

// "KSTR": marks a database as ours, so another program's is never taken for one.
const int APPLICATION_ID = 0x4B535452;
// Long enough for the other process's import of one file.
const int BUSY_TIMEOUT_MS = 30000;

// The schema's steps: step n takes a database of version n to n + 1.
const char* const Migrations[ARCHIVE_SCHEMA_VERSION] = {
    "CREATE TABLE sounds("
    " id INTEGER PRIMARY KEY,"
    " fp INTEGER NOT NULL,"
    " kind INTEGER NOT NULL,"
    " model INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " search TEXT NOT NULL,"
    " first_seen TEXT NOT NULL,"
    " last_seen TEXT NOT NULL,"
    " favourite INTEGER NOT NULL DEFAULT 0,"
    " note TEXT NOT NULL DEFAULT '',"
    " waves TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX sounds_fp ON sounds(fp);"
    // The data apart, so a search reads only the short columns.
    "CREATE TABLE bodies("
    " sound INTEGER PRIMARY KEY REFERENCES sounds(id) ON DELETE CASCADE,"
    " data BLOB NOT NULL);"
    "CREATE TABLE origins("
    " sound INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,"
    " origin TEXT NOT NULL,"
    " how TEXT NOT NULL,"
    " first_seen TEXT NOT NULL,"
    " last_seen TEXT NOT NULL,"
    " UNIQUE(sound, origin));"
    "CREATE TABLE tags("
    " sound INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,"
    " tag TEXT NOT NULL COLLATE NOCASE,"
    " UNIQUE(sound, tag));"
    "CREATE INDEX tags_tag ON tags(tag);",
    // Version 2: the waves column is filled from each patch's data (fill_waves).
    "",
};

// Each kind's layout at its longest: a common block (0 when none), the
// members, and the members' size for each model.
struct kind_layout {
    // Offsets in the stored data use longest whatever the model, so it must stay the largest of
    // the three member sizes. A shorter model's member leaves the end of its slot zero.
    int common, members, longest;
    int jv80, jv880, m117;                   // member sizes; 0: the model has none of this size
    unsigned char a1, common_a2, member_a2;  // temporary address: 00 a1 a2 00
};
// The stored bytes and their fingerprints depend on these sizes. Changing one moves the blocks
// inside new data, so sounds already in the archive would no longer match and would be stored a
// second time.
const kind_layout Layouts[N_KINDS] = {
    {34, 4, 117, 115, 116, 117, 0x08, 0x20, 0x28},  // patch
    {31, 8, 35, 34, 35, 35, 0x00, 0x10, 0x18},      // performance
    {0, 61, 52, 51, 52, 52, 0x07, 0, 0x40},         // rhythm set
    {0, 1, 144, 33, 144, 144, 0x00, 0, 0x00},       // system
};

// Offset of a block in the normalised data. With a common block, block 0 is the common one and the
// members count from 1: a patch's block 2 is at 34 + 1 * 117 = 151. Without one, members count
// from 0: a rhythm set's block 2 is at 2 * 52 = 104.
int block_at(int kind, int block)
{
    const kind_layout& l = Layouts[kind];
    if (l.common)
        return block == 0 ? 0 : l.common + (block - 1) * l.longest;
    return block * l.longest;
}

// The same length for every model of a kind: a patch takes 34 + 4 * 117 = 502 bytes, a performance
// 31 + 8 * 35 = 311.
int layout_size(int kind)
{
    return Layouts[kind].common + Layouts[kind].members * Layouts[kind].longest;
}

// Used on both sides of a search, the stored text and the pattern, so the two must keep going
// through the same function.
std::string lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, so a char above 0x7F has to pass
    // through unsigned char first.
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// Strips trailing spaces but keeps leading and inner ones; a name of nothing but spaces becomes
// empty.
std::string trimmed_name(const char* name)
{
    std::string s(name);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The message belongs to the connection's latest failed call, so this has to run before a ROLLBACK
// or a close replaces it.
std::string db_error(sqlite3* db, const char* what)
{
    return std::string(what) + ": " + sqlite3_errmsg(db);
}

// For SQL whose rows don't matter, including several statements in one string. A null err drops
// the message, which the rollbacks use so that the first error's text survives.
bool exec(sqlite3* db, const char* sql, std::string* err)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (err)
        *err = std::string("archive: ") + (msg ? msg : sqlite3_errmsg(db));
    // The message was allocated by SQLite and must be freed by it; it may be null, which
    // sqlite3_free accepts.
    sqlite3_free(msg);
    return false;
}

// A prepared statement, finalised at the end of its scope.
struct stmt {
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves s null, so callers test the object before they trust a step. The db
    // pointer is not kept, but the connection must outlive the statement.
    stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~stmt() { sqlite3_finalize(s); }
    stmt(const stmt&) = delete;
    stmt& operator=(const stmt&) = delete;
    explicit operator bool() const { return s != nullptr; }
    // Parameters count from 1, while column_text's columns count from 0.
    void text(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is what lets callers bind a
        // temporary such as search_text(e).
        sqlite3_bind_text(s, i, v.c_str(), (int)v.size(), SQLITE_TRANSIENT);
    }
    void integer(int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
    std::string column_text(int i)
    {
        const unsigned char* t = sqlite3_column_text(s, i);
        // A NULL column gives an empty string; the tags column is NULL for an entry without tags,
        // because group_concat had no rows.
        return t ? (const char*)t : "";
    }
};

// UTC in a fixed-width form, so that comparing two of these as text also compares them in time.
std::string now_text()
{
    char buf[32];
    time_t t = time(nullptr);
    struct tm tm;
    gmtime_r(&t, &tm);
    strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The single text that searches look at. It is a stored copy of the fields, so a change to the
// tags, note or waves must be followed by writing it again. The newlines keep a search word from
// matching across the end of one field and the start of the next.
std::string search_text(const archive_entry& e)
{
    return lower(e.name + "\n" + sound_kind_text(e.kind) + "\n" + archive_model_text(e.model) +
                 "\n" + e.tags + "\n" + e.note + "\n" + e.waves);
}

// Rewrites just the search column from e, which must therefore have been read after the change.
// Returns an SQLite code and expects to run inside the caller's transaction.
int64_t entry_search_update(sqlite3* d, int64_t id, const archive_entry& e)
{
    stmt set(d, "UPDATE sounds SET search = ?2 WHERE id = ?1");
    if (!set)
        return SQLITE_ERROR;
    set.integer(1, id);
    set.text(2, search_text(e));
    return sqlite3_step(set.s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(d);
}

// A version-1 database's patches gain their waves, and their search text with it.
int fill_waves(sqlite3* d)
{
    // The results are gathered first and written after the SELECT is finalised, so the table is
    // not updated while it is being walked.
    std::vector<std::pair<int64_t, std::string>> found;
    {
        stmt s(d, "SELECT id, data FROM sounds JOIN bodies ON sound = id WHERE kind = 0");
        if (!s)
            return sqlite3_errcode(d);
        int rc;
        // Any end other than SQLITE_DONE is an error and makes migrate roll back.
        while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) {
            const unsigned char* b = (const unsigned char*)sqlite3_column_blob(s.s, 1);
            std::vector<unsigned char> data(b, b + sqlite3_column_bytes(s.s, 1));
            std::string w = archive_patch_waves(data);
            if (!w.empty())
                found.emplace_back(sqlite3_column_int64(s.s, 0), w);
        }
        if (rc != SQLITE_DONE)
            return rc;
    }
    // The waves text is already lower case and goes last after a newline, the place search_text
    // gives it, so the search column can be extended without rebuilding it.
    stmt set(d, "UPDATE sounds SET waves = ?2, search = search || char(10) || ?2 WHERE id = ?1");
    if (!set)
        return sqlite3_errcode(d);
    for (auto& [id, w] : found) {
        // A statement that has been stepped must be reset before it takes new bindings; the loops
        // further down do the same.
        sqlite3_reset(set.s);
        set.integer(1, id);
        set.text(2, w);
        if (sqlite3_step(set.s) != SQLITE_DONE)
            return sqlite3_errcode(d);
    }
    return SQLITE_OK;
}

// OPEN_NOT_OURS lets archive_open rename the file and start a new one. OPEN_FAILED leaves the file
// where it is, so a case where the file may be good but busy or newer must end there.
enum open_outcome { OPEN_OK, OPEN_NOT_OURS, OPEN_FAILED };

bool not_a_database(int rc)
{
    // The low byte is the primary code. try_open turns extended codes on, so without the mask a
    // finer variant of SQLITE_CORRUPT would not be recognised.
    rc &= 0xFF;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_CANTOPEN;
}

// Returns SQLITE_OK with *value set, or another code with *value untouched. An empty result comes
// back as SQLITE_DONE, which callers must not take for success.
int pragma_int(sqlite3* db, const char* sql, int* value)
{
    stmt s(db, sql);
    if (!s)
        return sqlite3_errcode(db);
    int rc = sqlite3_step(s.s);
    if (rc != SQLITE_ROW)
        return rc;
    *value = sqlite3_column_int(s.s, 0);
    return SQLITE_OK;
}

// Runs every step from the database's version to ours, in one transaction
// that waits for another process's.
int migrate(sqlite3* db, std::string* err)
{
    // IMMEDIATE takes the write lock at once, so two processes opening the same new file run their
    // migrations one after the other.
    if (!exec(db, "BEGIN IMMEDIATE", err))
        return sqlite3_errcode(db);
    // Read again under the lock, since another process may have migrated the file after try_open
    // looked. The version is then current, the steps are skipped and the transaction commits with
    // nothing in it.
    int version = 0, app = 0;
    int rc = pragma_int(db, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK)
        rc = pragma_int(db, "PRAGMA application_id", &app);
    if (rc == SQLITE_OK && version < ARCHIVE_SCHEMA_VERSION) {
        // A new file starts at 0 and runs every step; fill_waves then finds no patches. A
        // version-1 file starts at step 1, which has no SQL of its own and gets its work from
        // fill_waves.
        for (int v = version; v < ARCHIVE_SCHEMA_VERSION && rc == SQLITE_OK; ++v) {
            if (!exec(db, Migrations[v], err))
                rc = sqlite3_errcode(db);
            else if (v == 1)
                rc = fill_waves(db);
        }
        char sql[96];
        snprintf(sql, sizeof sql, "PRAGMA application_id = %d; PRAGMA user_version = %d",
                 APPLICATION_ID, ARCHIVE_SCHEMA_VERSION);
        if (rc == SQLITE_OK && !exec(db, sql, err))
            rc = sqlite3_errcode(db);
    }
    if (rc != SQLITE_OK) {
        // The null err keeps the message of the step that failed.
        exec(db, "ROLLBACK", nullptr);
        return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    }
    return exec(db, "COMMIT", err) ? SQLITE_OK : sqlite3_errcode(db);
}

// The switch to WAL needs the file to itself for a moment. SQLite does not wait
// for that when another process holds the write lock (the wait could deadlock),
// so the switch is tried again until the busy timeout has passed.
bool use_wal(sqlite3* db, std::string* err)
{
    // Counts the sleeps alone: at 10 ms each, the limit of 30000 is reached after 3000 tries.
    for (int waited = 0;; waited += 10) {
        if (exec(db, "PRAGMA journal_mode = WAL", err))
            return true;
        const int rc = sqlite3_errcode(db) & 0xFF;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= BUSY_TIMEOUT_MS)
            return false;
        sqlite3_sleep(10);
    }
}

// Opens, identifies, migrates and only then switches to WAL. *out is set on OPEN_OK alone; on the
// other outcomes the connection is closed here.
int try_open(const std::string& path, sqlite3** out, std::string* err)
{
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *err = db_error(db, ("cannot open " + path).c_str());
        // SQLite usually gives a handle even when opening fails, and it still has to be closed.
        // The error text is taken before that because it lives in the handle.
        sqlite3_close(db);
        // A file that is there but cannot be taken as a database is set aside.
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) && not_a_database(rc) ? OPEN_NOT_OURS
                                                                                : OPEN_FAILED;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    int version = 0, app = 0;
    rc = pragma_int(db, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK)
        rc = pragma_int(db, "PRAGMA application_id", &app);
    // Both numbers zero is a new or empty file and goes on to migrate. A foreign application_id,
    // or a version without ours, marks the file as not ours.
    int outcome = OPEN_OK;
    if (rc != SQLITE_OK) {
        *err = db_error(db, path.c_str());
        outcome = not_a_database(rc) ? OPEN_NOT_OURS : OPEN_FAILED;
    } else if (app != 0 && app != APPLICATION_ID) {
        *err = path + " is another program's database";
        outcome = OPEN_NOT_OURS;
    } else if (app == 0 && version != 0) {
        *err = path + " is not an archive of kestro's";
        outcome = OPEN_NOT_OURS;
    } else if (version > ARCHIVE_SCHEMA_VERSION) {
        // A newer kestro's: kept as it is, not used.
        *err = path + " was made by a newer kestro (schema version " + std::to_string(version) +
               "); it is left as it is";
        outcome = OPEN_FAILED;
    }
    // For example version 0 or 1 while ours is 2; a current file skips the write transaction
    // altogether.
    if (outcome == OPEN_OK && version < ARCHIVE_SCHEMA_VERSION) {
        rc = migrate(db, err);
        if (rc != SQLITE_OK) {
            // Tables of another program's in the way, or a damaged file.
            int base = rc & 0xFF;
            outcome = base == SQLITE_ERROR || not_a_database(rc) ? OPEN_NOT_OURS : OPEN_FAILED;
        }
    }
    // Only once the file is known to be ours: a file set aside keeps its bytes.
    if (outcome == OPEN_OK && !use_wal(db, err))
        outcome = OPEN_FAILED;
    // SQLite keeps foreign_keys per connection and ignores the change inside a transaction, so it
    // is set on each open, after migrate has committed. archive_delete depends on it to remove
    // bodies, origins and tags.
    if (outcome == OPEN_OK)
        exec(db, "PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON", nullptr);
    if (outcome != OPEN_OK) {
        sqlite3_close(db);
        return outcome;
    }
    *out = db;
    return OPEN_OK;
}

// The file's new name: "<path>.broken-<date>", with "-2", "-3"... after it
// when that is taken.
std::string broken_name(const std::string& path)
{
    char date[16];
    time_t t = time(nullptr);
    struct tm tm;
    localtime_r(&t, &tm);
    strftime(date, sizeof date, "%Y-%m-%d", &tm);
    std::string base = path + ".broken-" + date;
    std::string name = base;
    std::error_code ec;
    // A leftover "-wal" also counts as taken, since the journal is renamed beside the file. With
    // the plain name and "-2" both in use, the result ends in "-3".
    for (int n = 2; std::filesystem::exists(name, ec) || std::filesystem::exists(name + "-wal", ec);
         ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

// Uses XDG_DATA_HOME only when it is an absolute path, otherwise ~/.local/share. Returns an empty
// string when HOME is missing or empty too.
std::string archive_default_path()
{
    const char* data = getenv("XDG_DATA_HOME");
    std::string dir;
    if (data && data[0] == '/')
        dir = data;
    else {
        const char* home = getenv("HOME");
        if (!home || !home[0])
            return "";
        dir = std::string(home) + "/.local/share";
    }
    return dir + "/kestro/archive.sqlite";
}

// The override wins over Archive_setting, and "None" in either gives an empty string. The default
// can be empty as well, so callers must check for that before opening.
std::string archive_chosen_path(const std::string& override_path)
{
    std::string chosen = !override_path.empty() ? override_path : std::string(Archive_setting);
    if (chosen == "None")
        return "";
    return chosen.empty() ? archive_default_path() : chosen;
}

// Returns null with *err set when the archive can't be used. *notice is filled when an old file
// was set aside, and can be set even if making the new archive then fails.
archive_db* archive_open(const std::string& path, std::string* notice, std::string* err)
{
    notice->clear();
    err->clear();
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A failure here is not reported by itself: try_open can't create the file then, and its
    // message is the one the user gets.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    sqlite3* db = nullptr;
    int outcome = try_open(path, &db, err);
    if (outcome == OPEN_NOT_OURS) {
        const std::string aside = broken_name(path);
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            *err = "cannot set " + path + " aside: " + ec.message();
            // Without the rename there is no free place for a new archive, so the file stays and
            // nothing is opened.
            return nullptr;
        }
        // Its journal goes with it: left behind, it would be taken for the new one's.
        for (const char* tail : {"-wal", "-shm", "-journal"})
            if (std::filesystem::exists(path + tail, ec))
                std::filesystem::rename(path + tail, aside + tail, ec);
        *notice = "The archive " + path + " could not be used (" + *err + "); it was kept as " +
                  aside + " and a new archive made.";
        err->clear();
        // Tried once more and no further: a second OPEN_NOT_OURS falls through to the null return
        // instead of setting files aside in a loop.
        outcome = try_open(path, &db, err);
    }
    if (outcome != OPEN_OK)
        return nullptr;
    return new archive_db{db};
}

void archive_close(archive_db* db)
{
    if (!db)
        return;
    sqlite3_close(db->db);
    delete db;
}

// Lays a sound's blocks into its kind's fixed layout, so equal sounds give equal bytes whatever
// order their blocks had in the file. The sound must be a valid index into r.sounds, and each
// block must fit its slot.
std::vector<unsigned char> archive_normalised(const reader_result& r, int sound)
{
    const found_sound& s = r.sounds[(size_t)sound];
    // Zero filled, so the end of a shorter model's slot has a fixed value; a 115-byte tone leaves
    // 2 zero bytes in its 117-byte slot.
    std::vector<unsigned char> out((size_t)layout_size(s.kind), 0);
    // The file's last copy of each block is the sound's, as the reader groups them.
    for (const found_block& b : r.blocks)
        if (b.sound == sound)
            std::memcpy(out.data() + block_at(s.kind, b.block), r.data.data() + b.data,
                        (size_t)b.size);
    return out;
}

// A quick key for the lookup, not proof of equality: archive_store still compares the bytes. The
// values are stored in the fp column, so the constants and the order of mixing must stay as they
// are or known sounds would look new.
uint64_t archive_fingerprint(int kind, const std::vector<unsigned char>& data)
{
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ULL;
    };
    // The kind goes in first, so the same bytes under another kind give another key.
    mix((unsigned char)kind);
    for (unsigned char c : data)
        mix(c);
    return h;
}

// Stores the complete sounds of one file in a single transaction: all of them or none. Returns 0,
// or -1 with *err set, in which case *counts is left as it was.
int archive_store(archive_db* db, const reader_result& r, const std::string& origin,
                  const char* how, archive_counts* counts, std::string* err)
{
    sqlite3* d = db->db;
    // Counted apart and added to *counts after the commit, so a rolled-back file adds nothing to
    // the totals.
    archive_counts c;
    c.damaged = r.n_faults;
    if (!exec(d, "BEGIN IMMEDIATE", err))
        return -1;
    stmt find(d,
              "SELECT id, data FROM sounds JOIN bodies ON sound = id WHERE fp = ?1 AND kind = ?2");
    stmt add(d,
             "INSERT INTO sounds(fp, kind, model, name, search, first_seen, last_seen, waves)"
             " VALUES(?1, ?2, ?3, ?4, ?6, ?7, ?7, ?8)");
    stmt body(d, "INSERT INTO bodies(sound, data) VALUES(?1, ?2)");
    stmt seen(d, "UPDATE sounds SET last_seen = ?2 WHERE id = ?1");
    // A sound met again from the same origin keeps that row's first_seen and how; only last_seen
    // moves.
    stmt from(d,
              "INSERT INTO origins(sound, origin, how, first_seen, last_seen)"
              " VALUES(?1, ?2, ?3, ?4, ?4)"
              " ON CONFLICT(sound, origin) DO UPDATE SET last_seen = excluded.last_seen");
    bool ok = find && add && body && seen && from;
    const std::string now = now_text();
    for (size_t i = 0; ok && i < r.sounds.size(); ++i) {
        const found_sound& s = r.sounds[i];
        if (!s.complete()) {
            c.damaged++;
            continue;
        }
        std::vector<unsigned char> data = archive_normalised(r, (int)i);
        // SQLite integers are signed 64-bit. The cast keeps the bits, and the lookup binds the
        // value the same way the insert does.
        const int64_t fp = (int64_t)archive_fingerprint(s.kind, data);
        // Zero stands for "not found", as the row ids SQLite hands out here start at 1.
        int64_t id = 0;
        sqlite3_reset(find.s);
        find.integer(1, fp);
        find.integer(2, s.kind);
        int rc;
        // Several rows may share a fingerprint, so each is compared in full. The lookup sees rows
        // added earlier in this transaction: a file holding the same sound twice counts one added
        // and one known.
        while ((rc = sqlite3_step(find.s)) == SQLITE_ROW) {
            const void* blob = sqlite3_column_blob(find.s, 1);
            if ((size_t)sqlite3_column_bytes(find.s, 1) == data.size() &&
                std::memcmp(blob, data.data(), data.size()) == 0) {
                id = sqlite3_column_int64(find.s, 0);
                break;
            }
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            ok = false;
            break;
        }
        // The model is not compared, so a known sound keeps the model and name of its first
        // storing.
        if (id) {
            c.known++;
            sqlite3_reset(seen.s);
            seen.integer(1, id);
            seen.text(2, now);
            ok = sqlite3_step(seen.s) == SQLITE_DONE;
        } else {
            archive_entry e;
            e.kind = s.kind;
            e.model = s.model;
            e.name = trimmed_name(s.name);
            if (s.kind == KIND_PATCH)
                e.waves = archive_patch_waves(data);
            sqlite3_reset(add.s);
            add.integer(1, fp);
            add.integer(2, s.kind);
            add.integer(3, s.model);
            add.text(4, e.name);
            add.text(6, search_text(e));
            add.text(7, now);
            add.text(8, e.waves);
            ok = sqlite3_step(add.s) == SQLITE_DONE;
            // Read straight after the insert into sounds, before another insert can replace it;
            // bodies and origins both refer to it.
            id = sqlite3_last_insert_rowid(d);
            sqlite3_reset(body.s);
            body.integer(1, id);
            sqlite3_bind_blob(body.s, 2, data.data(), (int)data.size(), SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(body.s) == SQLITE_DONE;
            c.added++;
        }
        if (ok) {
            sqlite3_reset(from.s);
            from.integer(1, id);
            from.text(2, origin);
            from.text(3, how);
            from.text(4, now);
            ok = sqlite3_step(from.s) == SQLITE_DONE;
        }
    }
    // A failed COMMIT has put its own text in *err, so the text is taken from the connection only
    // when an earlier step failed, and before the ROLLBACK.
    if (!ok || !exec(d, "COMMIT", err)) {
        if (!ok)
            *err = db_error(d, "archive");
        exec(d, "ROLLBACK", nullptr);
        return -1;
    }
    counts->added += c.added;
    counts->known += c.known;
    counts->damaged += c.damaged;
    return 0;
}

namespace {

// take_entry reads these by position, 0 to 10, so the two must change together, and archive_get's
// data follows as column 11. The origin shown is the oldest one recorded, by rowid.
const char* const Entry_columns =
    "SELECT id, kind, model, name, first_seen, last_seen, favourite, note,"
    " (SELECT group_concat(tag, ' ') FROM (SELECT tag FROM tags WHERE sound = sounds.id"
    "  ORDER BY tag)),"
    " (SELECT origin FROM origins WHERE sound = sounds.id ORDER BY rowid LIMIT 1), waves";

// The statement must be standing on a row that starts with Entry_columns.
void take_entry(stmt& s, archive_entry* e)
{
    e->id = sqlite3_column_int64(s.s, 0);
    e->kind = sqlite3_column_int(s.s, 1);
    e->model = sqlite3_column_int(s.s, 2);
    e->name = s.column_text(3);
    e->first_seen = s.column_text(4);
    e->last_seen = s.column_text(5);
    e->favourite = sqlite3_column_int(s.s, 6) != 0;
    e->note = s.column_text(7);
    e->tags = s.column_text(8);
    e->origin = s.column_text(9);
    e->waves = s.column_text(10);
}

// The text as a LIKE pattern that matches it anywhere, literally.
std::string like_anywhere(const std::string& text)
{
    std::string out = "%";
    for (char c : lower(text)) {
        // The backslash is the ESCAPE character named in query_where. For example "50%" becomes
        // "%50\%%", which finds a real percent sign.
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "%";
}

}  // namespace

namespace {

// Builds the part shared by archive_ids and archive_list, with user text left to bind_query. An
// empty string or a negative number means no limit; with none set, "WHERE 1" passes every row.
std::string query_where(const archive_query& q)
{
    std::string sql = " FROM sounds WHERE 1";
    if (!q.search.empty())
        sql += " AND search LIKE ?1 ESCAPE '\\'";
    if (!q.tag.empty())
        sql += " AND EXISTS (SELECT 1 FROM tags WHERE sound = sounds.id AND tag = ?2)";
    if (q.kind >= 0)
        sql += " AND kind = ?3";
    if (q.model >= 0)
        sql += " AND model = ?4";
    return sql + " ORDER BY id";
}

// Goes with query_where: the numbered parameters keep their places when a condition is left out.
// Binding 3 or 4 when the SQL has no such parameter just returns an error code, which is ignored.
void bind_query(stmt& s, const archive_query& q)
{
    if (!q.search.empty())
        s.text(1, like_anywhere(q.search));
    if (!q.tag.empty())
        s.text(2, q.tag);
    s.integer(3, q.kind);
    s.integer(4, q.model);
}

}  // namespace

// The matching ids alone, in id order, without building the entries; archive_entries then reads
// the ones wanted. On an error while stepping, *out may hold part of the list.
int archive_ids(archive_db* db, const archive_query& q, std::vector<int64_t>* out, std::string* err)
{
    stmt s(db->db, ("SELECT id" + query_where(q)).c_str());
    if (!s) {
        *err = db_error(db->db, "archive");
        return -1;
    }
    bind_query(s, q);
    out->clear();
    int rc;
    while ((rc = sqlite3_step(s.s)) == SQLITE_ROW)
        out->push_back(sqlite3_column_int64(s.s, 0));
    if (rc != SQLITE_DONE) {
        *err = db_error(db->db, "archive");
        return -1;
    }
    return 0;
}

// Follows the order of ids, but an id that no longer exists is skipped without an error. *out can
// be shorter than n, so match by e.id, not by position.
int archive_entries(archive_db* db, const int64_t* ids, size_t n, std::vector<archive_entry>* out,
                    std::string* err)
{
    stmt s(db->db, (std::string(Entry_columns) + " FROM sounds WHERE id = ?1").c_str());
    if (!s) {
        *err = db_error(db->db, "archive");
        return -1;
    }
    out->clear();
    for (size_t i = 0; i < n; ++i) {
        sqlite3_reset(s.s);
        s.integer(1, ids[i]);
        int rc = sqlite3_step(s.s);
        if (rc == SQLITE_ROW) {
            out->emplace_back();
            take_entry(s, &out->back());
        } else if (rc != SQLITE_DONE) {
            *err = db_error(db->db, "archive");
            return -1;
        }
    }
    return 0;
}

// The same rows in the same order as archive_ids gives for q, read whole in one query.
int archive_list(archive_db* db, const archive_query& q, std::vector<archive_entry>* out,
                 std::string* err)
{
    std::string sql = std::string(Entry_columns) + query_where(q);
    stmt s(db->db, sql.c_str());
    if (!s) {
        *err = db_error(db->db, "archive");
        return -1;
    }
    bind_query(s, q);
    out->clear();
    int rc;
    while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) {
        out->emplace_back();
        take_entry(s, &out->back());
    }
    if (rc != SQLITE_DONE) {
        *err = db_error(db->db, "archive");
        return -1;
    }
    return 0;
}

// Returns 0, 1 when there is no such id (*err, *e and *data untouched), or -1 with *err set. It
// starts no transaction, so archive_tag and change_entry can call it inside theirs and see their
// own changes.
int archive_get(archive_db* db, int64_t id, archive_entry* e, std::vector<unsigned char>* data,
                std::string* err)
{
    std::string sql =
        std::string(Entry_columns) + ", data FROM sounds JOIN bodies ON sound = id WHERE id = ?1";
    stmt s(db->db, sql.c_str());
    if (!s) {
        *err = db_error(db->db, "archive");
        return -1;
    }
    s.integer(1, id);
    int rc = sqlite3_step(s.s);
    if (rc == SQLITE_DONE)
        return 1;
    if (rc != SQLITE_ROW) {
        *err = db_error(db->db, "archive");
        return -1;
    }
    take_entry(s, e);
    const unsigned char* blob = (const unsigned char*)sqlite3_column_blob(s.s, 11);
    // Copied out because the blob belongs to the statement, which is finalised on return.
    data->assign(blob, blob + sqlite3_column_bytes(s.s, 11));
    return 0;
}

// Adds tags and keeps the ones already there, unlike archive_set_tags. Returns 0, 1 for no such
// id, or -1.
int archive_tag(archive_db* db, int64_t id, const std::vector<std::string>& tags, std::string* err)
{
    sqlite3* d = db->db;
    if (!exec(d, "BEGIN IMMEDIATE", err))
        return -1;
    int result = 0;
    {
        // Selecting from sounds makes an unknown id insert nothing instead of breaking the foreign
        // key; archive_get then answers 1. IGNORE drops a tag already present, and as the column
        // is NOCASE, "Bass" and "bass" are the same tag.
        stmt add(d,
                 "INSERT OR IGNORE INTO tags(sound, tag) SELECT id, ?2 FROM sounds WHERE id = ?1");
        for (const std::string& t : tags) {
            sqlite3_reset(add.s);
            add.integer(1, id);
            add.text(2, t);
            if (!add || sqlite3_step(add.s) != SQLITE_DONE) {
                result = -1;
                break;
            }
        }
        archive_entry e;
        std::vector<unsigned char> data;
        // Read after the inserts, so that e.tags, and the search text made from it, include the
        // new tags.
        if (result == 0)
            result = archive_get(db, id, &e, &data, err);
        if (result == 0) {
            stmt set(d, "UPDATE sounds SET search = ?2 WHERE id = ?1");
            set.integer(1, id);
            set.text(2, search_text(e));
            if (!set || sqlite3_step(set.s) != SQLITE_DONE)
                result = -1;
        }
    }
    // A text already in *err is kept, so the caller should pass it in empty.
    if (result == -1 && err->empty())
        *err = db_error(d, "archive");
    if (result != 0 || !exec(d, "COMMIT", err)) {
        exec(d, "ROLLBACK", nullptr);
        return result ? result : -1;
    }
    return 0;
}

namespace {

// Runs change(d) on entry id and renews its search text, in one transaction:
// 0, 1 (no such ID), -1 (*err set).
template <class F>
int change_entry(archive_db* db, int64_t id, std::string* err, F change)
{
    sqlite3* d = db->db;
    if (!exec(d, "BEGIN IMMEDIATE", err))
        return -1;
    archive_entry e;
    std::vector<unsigned char> data;
    // The first read is there to find out whether the id exists: a missing one ends with 1 before
    // change runs.
    int result = archive_get(db, id, &e, &data, err);
    if (result == 0 && !change(d))
        result = -1;
    // Read again because the change may have altered the tags or note that search_text is made
    // from.
    if (result == 0)
        result = archive_get(db, id, &e, &data, err);
    if (result == 0 && entry_search_update(d, id, e) != SQLITE_OK)
        result = -1;
    if (result == -1 && err->empty())
        *err = db_error(d, "archive");
    if (result != 0 || !exec(d, "COMMIT", err)) {
        exec(d, "ROLLBACK", nullptr);
        return result ? result : -1;
    }
    return 0;
}

}  // namespace

// Replaces the whole set: the old tags go first, and an empty list leaves the entry with none.
// Should an insert fail, change_entry's rollback brings the old tags back.
int archive_set_tags(archive_db* db, int64_t id, const std::vector<std::string>& tags,
                     std::string* err)
{
    // The lambda returns false on failure and leaves the message to change_entry, which takes it
    // from the connection.
    return change_entry(db, id, err, [&](sqlite3* d) {
        stmt clear(d, "DELETE FROM tags WHERE sound = ?1");
        stmt add(d, "INSERT OR IGNORE INTO tags(sound, tag) VALUES(?1, ?2)");
        if (!clear || !add)
            return false;
        clear.integer(1, id);
        if (sqlite3_step(clear.s) != SQLITE_DONE)
            return false;
        for (const std::string& t : tags) {
            if (t.empty())
                continue;
            sqlite3_reset(add.s);
            add.integer(1, id);
            add.text(2, t);
            if (sqlite3_step(add.s) != SQLITE_DONE)
                return false;
        }
        return true;
    });
}

int archive_set_favourite(archive_db* db, int64_t id, bool on, std::string* err)
{
    return change_entry(db, id, err, [&](sqlite3* d) {
        stmt set(d, "UPDATE sounds SET favourite = ?2 WHERE id = ?1");
        if (!set)
            return false;
        set.integer(1, id);
        set.integer(2, on ? 1 : 0);
        return sqlite3_step(set.s) == SQLITE_DONE;
    });
}

int archive_set_note(archive_db* db, int64_t id, const std::string& note, std::string* err)
{
    return change_entry(db, id, err, [&](sqlite3* d) {
        stmt set(d, "UPDATE sounds SET note = ?2 WHERE id = ?1");
        if (!set)
            return false;
        set.integer(1, id);
        set.text(2, note);
        return sqlite3_step(set.s) == SQLITE_DONE;
    });
}

std::string archive_patch_waves(const std::vector<unsigned char>& data)
{
    // A tone starts with its wave group (0 internal, 1 board, 2 card), the wave
    // number's nibble pair and its switch.
    bool board = false, card = false;
    // The tones are blocks 1 to 4, after the common block, so they start at 34, 151, 268 and 385.
    for (int t = 0; t < 4; ++t) {
        const size_t at = (size_t)block_at(KIND_PATCH, t + 1);
        // Data too short for a tone's first four bytes, or a tone switched off, does not count: a
        // patch whose one board tone is off gives an empty string.
        if (at + 4 > data.size() || data[at + 3] == 0)
            continue;
        board = board || data[at] == 1;
        card = card || data[at] == 2;
    }
    return board && card ? "board card" : board ? "board" : card ? "card" : "";
}

// Deletes all the ids or none. Returns 1 with *err naming the first id not found, or -1 on a
// database error.
int archive_delete(archive_db* db, const std::vector<int64_t>& ids, std::string* err)
{
    sqlite3* d = db->db;
    if (!exec(d, "BEGIN IMMEDIATE", err))
        return -1;
    int result = 0;
    {
        stmt del(d, "DELETE FROM sounds WHERE id = ?1");
        for (int64_t id : ids) {
            sqlite3_reset(del.s);
            del.integer(1, id);
            if (!del || sqlite3_step(del.s) != SQLITE_DONE) {
                *err = db_error(d, "archive");
                result = -1;
                break;
            }
            // Counts rows removed from sounds itself, not those the cascade takes. An id listed
            // twice finds nothing the second time, so the whole deletion is undone with 1.
            if (sqlite3_changes(d) == 0) {
                *err = "no entry " + std::to_string(id) + " in the archive";
                result = 1;
                break;
            }
        }
    }
    if (result != 0 || !exec(d, "COMMIT", err)) {
        exec(d, "ROLLBACK", nullptr);
        return result ? result : -1;
    }
    return 0;
}

// Ignores case. The -1 for an unknown word would mean "any kind" in an archive_query, so check it
// before using it as a filter.
int archive_parse_kind(const std::string& text)
{
    const std::string t = lower(text);
    if (t == "patch")
        return KIND_PATCH;
    if (t == "performance")
        return KIND_PERFORMANCE;
    if (t == "rhythm" || t == "rhythm set")
        return KIND_RHYTHM;
    if (t == "system")
        return KIND_SYSTEM;
    return -1;
}

int archive_parse_model(const std::string& text)
{
    std::string t;
    // Case and hyphens are dropped, so "JV-880", "jv880" and "Jv-880" all match; spaces are kept
    // and do not.
    for (char c : lower(text))
        if (c != '-')
            t += c;
    if (t == "jv80")
        return MODEL_JV80;
    if (t == "jv880")
        return MODEL_JV880;
    if (t == "jv90" || t == "jv1000")
        return MODEL_117;
    if (t == "any")
        return MODEL_ANY;
    if (t == "mixed")
        return MODEL_MIXED;
    return -1;
}

const char* archive_model_text(int model)
{
    switch (model) {
    case MODEL_JV80:
        return "JV-80";
    case MODEL_JV880:
        return "JV-880";
    case MODEL_117:
        return "JV-90/JV-1000";
    case MODEL_MIXED:
        return "mixed";
    }
    return "any model";
}

// Turns stored data back into messages for the temporary address, one for each block. A patch
// gives five: the common block at a2 0x20, then the tones at 0x28 to 0x2B. The data must have the
// full layout_size, as archive_normalised makes it.
std::vector<unsigned char> archive_data_sets(int kind, int model,
                                             const std::vector<unsigned char>& data, int device)
{
    const kind_layout& l = Layouts[kind];
    // Cuts each member to what the model has, so a JV-80 tone sends 115 of its 117 bytes. Other
    // models, mixed ones included, get the longest size, which equals m117 in each row of Layouts.
    const int member = model == MODEL_JV80 ? l.jv80 : model == MODEL_JV880 ? l.jv880 : l.longest;
    std::vector<unsigned char> out;
    auto put = [&](unsigned char a2, const unsigned char* p, int n) {
        const size_t at = out.size();
        const unsigned char head[] = {0xF0, 0x41, (unsigned char)device, 0x46, 0x12, 0x00, l.a1,
                                      a2,   0x00};
        out.insert(out.end(), head, head + sizeof head);
        out.insert(out.end(), p, p + n);
        unsigned sum = 0;
        // The sum starts at the four address bytes, after the five bytes of header, and runs
        // through the data.
        for (size_t i = at + 5; i < out.size(); ++i)
            sum += out[i];
        // Makes the sum plus this byte a multiple of 128: a sum of 300 leaves 44, so the byte is
        // 84. The outer remainder turns 128 into 0 when nothing is left over, keeping the byte
        // within 7 bits.
        out.push_back((unsigned char)((128 - sum % 128) % 128));
        out.push_back(0xF7);
    };
    if (l.common)
        put(l.common_a2, data.data(), l.common);
    // The address counts members from 0, but in the data a common block takes number 0, hence m +
    // 1 for kinds that have one.
    for (int m = 0; m < l.members; ++m)
        put((unsigned char)(l.member_a2 + m), data.data() + block_at(kind, l.common ? m + 1 : m),
            member);
    return out;
}
