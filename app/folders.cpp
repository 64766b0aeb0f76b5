// folders.cpp — the last folder of each kind of file, read from and written to
// the program's state file.
#include "app/folders.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/win.h"

// Keeps a text file of kind words and folders: last_folder looks a kind up, and remember_folder
// reads the entries, changes one and writes the whole set back. Both read the file afresh, so
// nothing is cached between calls. This table is indexed by file_kind, so its order must follow
// the enum, and changing a word orphans the folders stored under it.
const char* const File_kind_names[N_FILE_KINDS] = {
    "patch", "bank", "performance", "rhythm", "system", "instrument", "archive-export",
};

namespace {

using entry = std::pair<std::string, std::string>;  // kind word, folder

std::string env(const char* name)
{
    char buf[MAX_PATH] = "";
    // A relative value counts as unset, so the state path is absolute or empty.
    if (GetEnvironmentVariable(name, buf, sizeof buf) == 0 || buf[0] != '/')
        return "";
    return buf;
}

std::string state_dir()
{
    std::string base = env("XDG_STATE_HOME");
    if (base.empty()) {
        std::string home = env("HOME");
        if (home.empty())
            return "";
        base = home + "/.local/state";
    }
    return base + "/kestro";
}

// Every line "kind path" of the file; lines of another shape are skipped.
std::vector<entry> read_entries(const std::string& path)
{
    std::vector<entry> out;
    OFSTRUCT of;
    HFILE h = OpenFile(path.c_str(), &of, OF_READ);
    if (h == HFILE_ERROR)
        return out;
    std::string text;
    char buf[4096];
    for (UINT n; (n = _lread(h, buf, sizeof buf)) != 0 && n != (UINT)HFILE_ERROR;)
        text.append(buf, n);
    _lclose(h);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t blank = line.find(' ');
        // Only the first blank separates: "patch /home/a b" gives "patch" and "/home/a b". A line
        // with no word or no path is dropped.
        if (blank == 0 || blank == std::string::npos || blank + 1 == line.size())
            continue;
        out.emplace_back(line.substr(0, blank), line.substr(blank + 1));
    }
    return out;
}

// Creates the folder and those above it that are missing.
bool make_dirs(const std::string& dir)
{
    // Each slash after the first character, and the end of the string, closes a prefix: "/a/b"
    // gives "/a" at 2, then "/a/b" at 4, so parents come first.
    for (size_t at = 1; at <= dir.size(); at++) {
        if (at < dir.size() && dir[at] != '/')
            continue;
        std::string part = dir.substr(0, at);
        if (GetFileAttributes(part.c_str()) == FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // A failed create is accepted if the folder exists by now, as when another copy made it in
        // between.
        if (!CreateDirectory(part.c_str(), nullptr) &&
            GetFileAttributes(part.c_str()) != FILE_ATTRIBUTE_DIRECTORY)
            return false;
    }
    return true;
}

bool write_entries(const std::string& path, const std::vector<entry>& entries)
{
    std::string text;
    for (const entry& e : entries)
        text += e.first + " " + e.second + "\n";
    HFILE h = CreateReplacement(path.c_str());
    if (h == HFILE_ERROR)
        return false;
    bool ok = _lwrite(h, text.data(), (UINT)text.size()) == (UINT)text.size();
    // The replacement is closed after a short write too, with ok telling it which case it is.
    return CloseReplacement(h, ok) && ok;
}

}  // namespace

std::string folders_file_path()
{
    std::string dir = state_dir();
    return dir.empty() ? "" : dir + "/folders";
}

std::string last_folder(int kind)
{
    if (kind < 0 || kind >= N_FILE_KINDS)
        return "";
    std::string found;
    // No early exit: among duplicate lines the last one wins.
    for (const entry& e : read_entries(folders_file_path()))
        if (e.first == File_kind_names[kind])
            found = e.second;
    if (found.empty() || GetFileAttributes(found.c_str()) != FILE_ATTRIBUTE_DIRECTORY)
        return "";
    return found;
}

void remember_folder(int kind, const char* chosen)
{
    if (kind < 0 || kind >= N_FILE_KINDS || !chosen || chosen[0] != '/')
        return;
    const char* slash = std::strrchr(chosen, '/');
    if (!slash)
        return;
    // The final slash is dropped except at the root: "/a/b.syx" gives "/a", while "/b.syx" gives
    // "/".
    std::string folder(chosen, slash == chosen ? 1 : (size_t)(slash - chosen));
    if (folder.find('\n') != std::string::npos || folder.find('\r') != std::string::npos)
        return;  // a line cannot hold it
    std::string dir = state_dir();
    if (dir.empty() || !make_dirs(dir))
        return;
    const std::string path = dir + "/folders";
    // Two copies of the program may remember at once: one at a time reads,
    // changes its line and writes, so neither loses the other's.
    HFILE lock = OpenLockFile((dir + "/folders.lock").c_str());
    std::vector<entry> entries;
    bool placed = false;
    for (entry& e : read_entries(path)) {
        // The kind's first line takes the new folder in place and its later duplicates are
        // dropped; other kinds keep their order.
        if (e.first != File_kind_names[kind]) {
            entries.push_back(std::move(e));
        } else if (!placed) {
            entries.emplace_back(e.first, folder);
            placed = true;
        }
    }
    if (!placed)
        entries.emplace_back(File_kind_names[kind], folder);
    write_entries(path, entries);
    // Held until the write is done; if the lock could not be opened, the update went ahead without
    // it.
    if (lock != HFILE_ERROR)
        _lclose(lock);
}
