// cfg_cases.h — one table of KESTRO.CFG cases that a change of a setting must
// get right, run through kestro-cli config and through the configuration
// dialogs: a file that is there but cannot be read, a key that occurs twice,
// a byte-order mark, a wave-name file that is not there, a lock file that is a
// link. In every text, {dir} stands for the folder of KESTRO.CFG.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

namespace cfgcases {

// nobody: a user that owns none of the test's files.
const uid_t Other_user = 65534;

struct cfg_case {
    const char* what;
    const char* before;  // KESTRO.CFG's bytes; nullptr: no file
    // What else the case needs in the folder: 'r' the file may be written but
    // not read by its owner (mode 0200), 'd' KESTRO.CFG is a folder, 'l' the
    // lock file beside it is a link.
    char kind;
    const char* key;
    const char* value;
    const char* shown_before;  // the unit `config` shows before the change; nullptr: none checked
    int status;                // kestro-cli config KEY VALUE's exit status
    const char* err;           // and its standard error
    const char* after;         // KESTRO.CFG afterwards; nullptr: as it was
    const char* shown_after;   // the unit `config` shows afterwards; nullptr: none checked
    // The unit dialog's box when unit 18 is written (key UnitNumber, value 18
    // only); "" no box; nullptr: not a case of the dialogs.
    const char* box;
};

// clang-format off
const cfg_case Cases[] = {
    {"no file yet", nullptr, 0, "UnitNumber", "18", "UnitNumber 17", 0, "",
     "UnitNumber 18\r\n", "UnitNumber 18", ""},
    {"a file its owner may write but not read", "UnitNumber 20\r\nMIDIthru No\r\n", 'r',
     "UnitNumber", "18", nullptr, 1, "kestro-cli: KESTRO.CFG could not be read: Permission denied\n",
     nullptr, nullptr, "KESTRO.CFG could not be read (Permission denied); nothing was changed."},
    {"a folder named KESTRO.CFG", nullptr, 'd', "UnitNumber", "18", nullptr, 1,
     "kestro-cli: KESTRO.CFG could not be read: Is a directory\n", nullptr, nullptr,
     "KESTRO.CFG could not be read (Is a directory); nothing was changed."},
    {"a key twice: its first line changes, its later lines go, other keys' stay",
     "UnitNumber 25\r\nJVType JV80\r\nUnitNumber\t20\r\nJVType JV90\r\n", 0, "UnitNumber", "18",
     "UnitNumber 20", 0, "", "UnitNumber 18\r\nJVType JV80\r\nJVType JV90\r\n", "UnitNumber 18", ""},
    {"a byte-order mark before the first key", "\xEF\xBB\xBFUnitNumber 20\r\nMIDIthru No\n", 0,
     "UnitNumber", "18", "UnitNumber 20", 0, "", "UnitNumber 18\r\nMIDIthru No\r\n",
     "UnitNumber 18", ""},
    {"a byte-order mark and a key the file lacks", "\xEF\xBB\xBFJVType JV80", 0, "MIDIthru",
     "No", nullptr, 0, "", "JVType JV80\r\nMIDIthru No\r\n", nullptr, nullptr},
    {"EXPboard naming a file that is not there", "UnitNumber 20\r\n", 0, "EXPboard",
     "{dir}/gone.exp", nullptr, 1, "Open failed on {dir}/gone.exp\n", nullptr, nullptr, nullptr},
    {"KESTRO.CFG.lock a link", "UnitNumber 20\r\n", 'l', "UnitNumber", "18", nullptr, 1,
     "kestro-cli: {dir}/KESTRO.CFG.lock could not be locked: Too many levels of symbolic links\n",
     nullptr, nullptr, "Error (6) writing {dir}/KESTRO.CFG.lock"},
};
// clang-format on

// Names the case in test listings instead of dumping its pointers.
inline void PrintTo(const cfg_case& c, std::ostream* os) { *os << c.what; }

inline std::string in_dir(const char* text, const std::string& dir)
{
    std::string s = text ? text : "";
    for (size_t at; (at = s.find("{dir}")) != std::string::npos;)
        s.replace(at, 5, dir);
    return s;
}

// Lays out the folder for the case. When the reader of a 0200 file would be
// root, who reads it anyway, the folder and the file go to Other_user, and
// true says the change must be made as that user.
inline bool make_case(const cfg_case& c, const std::string& dir)
{
    const std::string cfg = dir + "/KESTRO.CFG";
    if (c.before) {
        FILE* f = std::fopen(cfg.c_str(), "wb");
        if (f) {
            std::fputs(c.before, f);
            std::fclose(f);
        }
    }
    if (c.kind == 'd')
        std::filesystem::create_directory(cfg);
    if (c.kind == 'l')
        std::filesystem::create_symlink(dir + "/elsewhere", cfg + ".lock");
    if (c.kind != 'r')
        return false;
    chmod(cfg.c_str(), 0200);
    if (geteuid() != 0)
        return false;
    chmod(dir.c_str(), 0777);
    return chown(dir.c_str(), Other_user, Other_user) == 0 &&
           chown(cfg.c_str(), Other_user, Other_user) == 0;
}

}  // namespace cfgcases
