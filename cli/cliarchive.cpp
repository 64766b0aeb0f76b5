// cliarchive.cpp — kestro-cli archive: importing files and folders into the
// archive, listing and searching it, tagging, exporting and deleting entries.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive.h"
#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "jv/jvbank.h"
#include "jv/jvbankfile.h"
#include "jv/jvreader.h"
#include "platform/win.h"
#include "settings/settings.h"

namespace {

// Names a folder's walk takes; a file named on the command line is read whatever its name.
bool sound_file_name(const std::filesystem::path& p)
{
    // Only the last extension counts, in any case: "SONG.MID" is taken as ".mid", while
    // "a.syx.bak" gives ".bak" and is left out.
    std::string ext = p.extension().string();
    for (char& c : ext)
        c = (char)std::tolower((unsigned char)c);
    return ext == ".syx" || ext == ".mid" || ext == ".midi" || ext == ".smf";
}

// Every file the paths name, folders walked recursively, in a stable order.
// FALSE when a path is not there.
bool collect(const std::vector<std::string>& paths, std::vector<std::string>* files)
{
    // A bad path only clears this flag; the remaining paths are still collected, so the caller can
    // work on what was found.
    bool ok = true;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::vector<std::string> found;
            // Subfolders that may not be read are passed over without an error; other errors stop
            // the walk through ec.
            auto opts = std::filesystem::directory_options::skip_permission_denied;
            for (auto it = std::filesystem::recursive_directory_iterator(path, opts, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec) && sound_file_name(it->path()))
                    found.push_back(it->path().string());
            // The files found before the error stay in the list and are still imported, though the
            // command ends as failed.
            if (ec) {
                std::fprintf(stderr, "kestro-cli: cannot read the folder %s: %s\n",
                             cli_one_line(path.c_str()).c_str(), ec.message().c_str());
                ok = false;
            }
            // A directory walk has no fixed order, so each folder's files are sorted; the paths
            // themselves keep the order they were given in.
            std::sort(found.begin(), found.end());
            files->insert(files->end(), found.begin(), found.end());
        } else if (std::filesystem::exists(path, ec)) {
            files->push_back(path);
        } else {
            std::fprintf(stderr, "kestro-cli: %s: no such file or folder\n",
                         cli_one_line(path.c_str()).c_str());
            ok = false;
        }
    }
    return ok;
}

// Imports file by file: one that cannot be read or stored is reported and skipped, the others
// still go in, and the exit code is a failure if anything went wrong on the way.
int import_paths(archive_db* db, const cli_options& o)
{
    std::vector<std::string> files;
    bool ok = collect(o.files, &files);
    archive_counts counts;
    reader_result r;
    for (const std::string& f : files) {
        int rc = read_sound_file(f.c_str(), &r);
        if (rc != 0) {
            std::fprintf(stderr, "kestro-cli: %s: %s\n", cli_one_line(f.c_str()).c_str(),
                         rc == 2 ? "too large to be a file of data sets" : "cannot be read");
            counts.unreadable++;
            ok = false;
            continue;
        }
        std::error_code ec;
        // The origin is made absolute so that it does not depend on the current folder: in /music,
        // "./a/../b.syx" becomes "/music/b.syx". The clean-up works on the text alone and does not
        // resolve symbolic links.
        std::string origin = std::filesystem::absolute(f, ec).lexically_normal().string();
        if (ec)
            origin = f;
        std::string err;
        if (archive_store(db, r, origin, "import", &counts, &err) != 0) {
            std::fprintf(stderr, "kestro-cli: %s: not stored: %s\n",
                         cli_one_line(f.c_str()).c_str(), err.c_str());
            ok = false;
        }
    }
    std::printf("%d new, %d already known, %d damaged\n", counts.added, counts.known,
                counts.damaged);
    return ok ? CLI_EXIT_OK : CLI_EXIT_FAILED;
}

int list_entries(archive_db* db, const cli_options& o)
{
    archive_query q;
    q.search = o.search;
    q.tag = o.tag;
    // The parser runs only when the option was given, otherwise the query keeps its default kind.
    // A negative result means an unknown word and ends the command before the archive is queried;
    // the model below works alike.
    if (!o.kind.empty() && (q.kind = archive_parse_kind(o.kind)) < 0) {
        std::fprintf(stderr, "kestro-cli: --kind takes patch, performance, rhythm or system\n");
        return CLI_EXIT_USAGE;
    }
    if (!o.model.empty() && (q.model = archive_parse_model(o.model)) < 0) {
        std::fprintf(stderr,
                     "kestro-cli: --model takes JV-80, JV-880, JV-90, JV-1000, any or mixed\n");
        return CLI_EXIT_USAGE;
    }
    std::vector<archive_entry> entries;
    std::string err;
    if (archive_list(db, q, &entries, &err) != 0) {
        std::fprintf(stderr, "kestro-cli: %s\n", err.c_str());
        return CLI_EXIT_FAILED;
    }
    for (const archive_entry& e : entries)
        std::printf("%lld  %-12s  %-11s  %-13s  %s\n", (long long)e.id,
                    cli_one_line(e.name.c_str()).c_str(), sound_kind_text(e.kind),
                    archive_model_text(e.model), cli_one_line(e.tags.c_str()).c_str());
    return CLI_EXIT_OK;
}

// Takes plain decimal digits only, so a sign or a space is refused, and so is zero. *id may be
// used only when the result is true.
bool parse_id(const std::string& text, int64_t* id)
{
    // Eighteen digits at most: the largest such number, just under 10^18, fits in an int64_t, so
    // the loop below cannot overflow.
    if (text.empty() || text.size() > 18)
        return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        // For "42" v goes from 0 to 4 and then to 42.
        v = v * 10 + (c - '0');
    }
    *id = v;
    return v > 0;
}

// Stops at the first bad ID and may leave the earlier ones in *ids, so callers give up before
// touching the archive when it returns false. Order and repeats are kept as typed.
bool parse_ids(std::vector<std::string>::const_iterator from,
               std::vector<std::string>::const_iterator to, std::vector<int64_t>* ids)
{
    for (auto it = from; it != to; ++it) {
        int64_t id;
        if (!parse_id(*it, &id)) {
            std::fprintf(stderr, "kestro-cli: '%s' is not an archive ID\n",
                         cli_one_line(it->c_str()).c_str());
            return false;
        }
        ids->push_back(id);
    }
    return true;
}

bool tag_ok(const std::string& t)
{
    if (t.empty() || t.size() > 64)
        return false;
    // Unsigned, so that bytes above 0x7F, as in UTF-8 letters, pass instead of comparing as
    // negative. Spaces and control characters are refused, which keeps a tag to one word.
    for (unsigned char c : t)
        if (c <= ' ' || c == 0x7F)
            return false;
    return true;
}

// The first operand is the ID and the rest are tags, so o.files must hold at least one item on
// entry.
int tag_entry(archive_db* db, const cli_options& o)
{
    int64_t id;
    if (!parse_id(o.files[0], &id)) {
        std::fprintf(stderr, "kestro-cli: '%s' is not an archive ID\n",
                     cli_one_line(o.files[0].c_str()).c_str());
        return CLI_EXIT_USAGE;
    }
    std::vector<std::string> tags(o.files.begin() + 1, o.files.end());
    // Every tag is checked before archive_tag is called, so one bad tag leaves the entry as it
    // was.
    for (const std::string& t : tags)
        if (!tag_ok(t)) {
            std::fprintf(stderr, "kestro-cli: a tag is one word of up to 64 characters: '%s'\n",
                         cli_one_line(t.c_str()).c_str());
            return CLI_EXIT_USAGE;
        }
    std::string err;
    int rc = archive_tag(db, id, tags, &err);
    // A result of 1 means that the ID is not there and has its own message; other nonzero results
    // come with a text in err.
    if (rc == 1)
        std::fprintf(stderr, "kestro-cli: no entry %lld in the archive\n", (long long)id);
    else if (rc != 0)
        std::fprintf(stderr, "kestro-cli: %s\n", err.c_str());
    return rc == 0 ? CLI_EXIT_OK : CLI_EXIT_FAILED;
}

// Bytes of a tone that are used for the model; any model other than the two named here gets the
// largest size, 117.
short tone_size_of(int model)
{
    return model == MODEL_JV80 ? 115 : model == MODEL_JV880 ? 116 : 117;
}

int write_bytes(const char* path, const std::vector<unsigned char>& bytes)
{
    HFILE fh = CreateReplacement(path);
    if (fh == HFILE_ERROR)
        return -1;
    // A short write counts as a failure too, and CloseReplacement is told the outcome when the
    // file is closed.
    bool ok = _lwrite(fh, bytes.data(), (UINT)bytes.size()) == (UINT)bytes.size();
    if (!CloseReplacement(fh, ok))
        ok = false;
    return ok ? 0 : -1;
}

// The last operand is the file to write and those before it are IDs, so o.files must not be empty.
// The output is built in memory first: an ID that is missing or of the wrong kind ends the command
// before the target is written.
int export_entries(archive_db* db, const cli_options& o)
{
    const std::string& path = o.files.back();
    std::vector<int64_t> ids;
    if (!parse_ids(o.files.begin(), o.files.end() - 1, &ids))
        return CLI_EXIT_USAGE;
    // Keeps the slot index in the loop below within the bank, since each ID takes one slot.
    if (o.bank && ids.size() > BANK_SLOTS) {
        std::fprintf(stderr, "kestro-cli: a bank holds %d patches, not %zu\n", BANK_SLOTS,
                     ids.size());
        return CLI_EXIT_USAGE;
    }
    if (!cli_target_replaceable(path.c_str()))
        return CLI_EXIT_FAILED;
    static bank_set set;
    // The static object keeps its contents between calls, so it is reset here; slots that get no
    // entry stay in their default state.
    set = bank_set();
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < ids.size(); ++i) {
        archive_entry e;
        std::vector<unsigned char> data;
        std::string err;
        int rc = archive_get(db, ids[i], &e, &data, &err);
        if (rc != 0) {
            if (rc == 1)
                std::fprintf(stderr, "kestro-cli: no entry %lld in the archive\n",
                             (long long)ids[i]);
            else
                std::fprintf(stderr, "kestro-cli: %s\n", err.c_str());
            return CLI_EXIT_FAILED;
        }
        if (o.bank) {
            if (e.kind != KIND_PATCH) {
                std::fprintf(stderr, "kestro-cli: entry %lld is a %s: a bank holds patches only\n",
                             (long long)e.id, sound_kind_text(e.kind));
                return CLI_EXIT_FAILED;
            }
            // Slots follow the order of the IDs: with 12 and 7 given, entry 12 goes to slot 0 and
            // entry 7 to slot 1.
            bank_patch& p = set.slot[BANK_INTERNAL][i];
            p.present = true;
            p.tone_size = tone_size_of(e.model);
            std::copy(data.begin(), data.begin() + COMMON_SIZE, p.common);
            // In the stored data the tones lie TONE_SIZE bytes apart after the common block,
            // whatever the model, but only tone_size bytes of each are copied. For a JV-880, t = 1
            // starts at COMMON_SIZE + TONE_SIZE and copies 116 bytes.
            for (int t = 0; t < 4; ++t)
                std::copy(data.begin() + COMMON_SIZE + t * TONE_SIZE,
                          data.begin() + COMMON_SIZE + t * TONE_SIZE + p.tone_size, p.tone[t]);
        } else {
            std::vector<unsigned char> sets =
                archive_data_sets(e.kind, e.model, data, (unsigned char)cDeviceID);
            // Without the bank option any kind may be exported; the data sets of all entries are
            // joined in the order of the IDs.
            bytes.insert(bytes.end(), sets.begin(), sets.end());
        }
    }
    int rc = o.bank ? write_bank_file(path.c_str(), &set) : write_bytes(path.c_str(), bytes);
    if (rc != 0) {
        std::fprintf(stderr, "kestro-cli: %s could not be written\n",
                     cli_one_line(path.c_str()).c_str());
        return CLI_EXIT_FAILED;
    }
    std::printf("%zu %s written to %s\n", ids.size(), ids.size() == 1 ? "entry" : "entries",
                cli_one_line(path.c_str()).c_str());
    return CLI_EXIT_OK;
}

int delete_entries(archive_db* db, const cli_options& o)
{
    std::vector<int64_t> ids;
    // All IDs are parsed before the one call that deletes, so a mistyped ID removes nothing.
    if (!parse_ids(o.files.begin(), o.files.end(), &ids))
        return CLI_EXIT_USAGE;
    std::string err;
    int rc = archive_delete(db, ids, &err);
    if (rc != 0) {
        // The message promises that nothing was deleted, so archive_delete has to take the whole
        // list or none of it.
        std::fprintf(stderr, "kestro-cli: %s; nothing deleted\n", err.c_str());
        return CLI_EXIT_FAILED;
    }
    std::printf("%zu %s deleted\n", ids.size(), ids.size() == 1 ? "entry" : "entries");
    return CLI_EXIT_OK;
}

}  // namespace

// Runs one archive command between starting and stopping the host. Each path out, a failed start
// included, goes through cli_host_stop.
int cli_archive(int argc, char** argv, const cli_options& o)
{
    if (!cli_host_start(argc, argv)) {
        std::fprintf(stderr, "kestro-cli: the hidden main window could not be created\n");
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    cli_host_configure(0);
    const std::string path = archive_chosen_path(o.archive_file);
    // Remains a failure when the archive is off, when it cannot be opened, or when the key matches
    // no command below.
    int rc = CLI_EXIT_FAILED;
    if (path.empty()) {
        std::fprintf(stderr, "kestro-cli: the archive is off (Archive None in KESTRO.CFG)\n");
    } else {
        std::string notice, err;
        archive_db* db = archive_open(path, &notice, &err);
        // A notice is printed whether or not the open succeeded, and does not change the exit
        // code.
        if (!notice.empty())
            std::fprintf(stderr, "kestro-cli: %s\n", cli_one_line(notice.c_str()).c_str());
        if (!db) {
            std::fprintf(stderr, "kestro-cli: no archive: %s\n", cli_one_line(err.c_str()).c_str());
        } else {
            if (o.key == "import")
                rc = import_paths(db, o);
            else if (o.key == "list")
                rc = list_entries(db, o);
            else if (o.key == "tag")
                rc = tag_entry(db, o);
            else if (o.key == "export")
                rc = export_entries(db, o);
            else if (o.key == "delete")
                rc = delete_entries(db, o);
            // The commands only borrow db; it is closed here once, whatever they returned.
            archive_close(db);
        }
    }
    // Pushes out the listing or summary before the host is taken down.
    std::fflush(stdout);
    cli_host_stop();
    return rc;
}
