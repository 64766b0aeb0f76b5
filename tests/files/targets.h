// targets.h — the kinds of thing a file write may find at its path, made inside
// a test's own folder, and what must stand there after the write: one table for
// the replace call, "Write Patch to disk" and kestro-cli get.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace targets {

using Bytes = std::vector<uint8_t>;

const char kOld[] = "old contents";
const uid_t kOtherUser = 65534;  // nobody, the owner root gives a file to keep

// A file that is missing or cannot be opened gives an empty result, just as an empty file does.
// Opening a FIFO here would wait for a writer.
inline Bytes slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void put(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // mode changes. That order lets a file be filled and then made read-only, and chmod sets the
    // exact mode whatever the umask is.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    chmod(path.c_str(), mode);
}

inline std::vector<std::string> listing(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted. A list compared with this one must
    // be in sorted order too.
    std::sort(names.begin(), names.end());
    return names;
}

// A path of exactly `len` characters inside dir (nested folders, which exist).
inline std::string path_of_length(const std::string& dir, size_t len)
{
    std::string p = dir;
    // Each pass adds 101 characters. From a 20-character dir and len 260 the path grows to 121 and
    // then 222; 38 remain, filled by a slash and 37 letters. No component gets near the
    // 255-character limit for a name. len must exceed the length of dir by at least two, or no
    // file name fits.
    while (len - p.size() > 120) {
        p += "/" + std::string(100, 'd');
        std::filesystem::create_directory(p);
    }
    p += "/";
    p += std::string(len - p.size(), 'f');
    return p;
}

// Returned by a case's make step. When skip is set, the path holds nothing to test and why_skipped
// gives the reason.
struct made {
    std::string path;   // what the writer is given
    bool skip = false;  // the case needs root, or a mount the system refuses
    std::string why_skipped;
    made(std::string p) : path(std::move(p)) {}
};

// What stands at the path afterwards, checked by each case.
using check_fn =
    std::function<void(const std::string& dir, const std::string& path, const Bytes& written)>;

// One row of the table. make builds the target inside an empty folder and returns the path, the
// writer under test then writes there, and expect_outcome compares the result with the remaining
// fields. The rows are filled by position, so a new field must keep this order.
struct target_case {
    const char* what;
    std::function<made(const std::string& dir)> make;
    bool replaced;                  // the new contents are in the file afterwards
    int error;                      // errno of a refusal (0 when replaced)
    bool disk_full;                 // the write itself runs out of room
    check_fn check;                 // beyond contents: links, modes, owners, neighbours
    std::vector<std::string> left;  // the folder's entries afterwards (none: not checked)
};

inline void PrintTo(const target_case& c, std::ostream* os) { *os << c.what; }

// Uses lstat, so a symlink is reported as a link and not as the file it names. The value includes
// the file type bits; callers mask with 07777 to get the permissions. A missing path gives 0,
// which matches no file type.
inline mode_t mode_of(const std::string& p)
{
    struct stat st;
    return lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Follows links, unlike mode_of, and returns -1 cast to uid_t when the path cannot be read.
inline uid_t owner_of(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_uid : (uid_t)-1;
}

inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A planted temporary of the kind a predictable name would invite: symlinks
// under the names the next processes would use, aimed at a file of ours.
inline void plant_links(const std::string& dir, const std::string& name)
{
    put(dir + "/victim", "victim");
    pid_t me = getpid();
    // Covers 205 process numbers, from five below this process to 199 above it, so that a child
    // started soon after is likely to fall within the range.
    for (pid_t p = me - 5; p < me + 200; p++) {
        std::string n = dir + "/." + name + "." + std::to_string((long)p) + ".kestro-tmp";
        symlink((dir + "/victim").c_str(), n.c_str());
    }
    symlink((dir + "/victim").c_str(), (dir + "/" + name + ".tmp").c_str());
}

// Nothing is created here. Each row's make runs only when a test calls it, so every writer can run
// the whole table in folders of its own.
inline std::vector<target_case> cases(bool can_fault_disk)
{
    std::vector<target_case> t;
    t.push_back({"a regular file",
                 [](const std::string& d) {
                     put(d + "/t.syx", kOld);
                     return made{d + "/t.syx"};
                 },
                 true,
                 0,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     EXPECT_EQ(mode_of(p) & 07777, 0644u);
                 },
                 {"t.syx"}});
    t.push_back({"no file yet",
                 [](const std::string& d) { return made{d + "/t.syx"}; },
                 true,
                 0,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     // The umask can be read only by setting it, so it is put back at once. With a
                     // umask of 022 the new file must have mode 0666 & ~022 = 0644. The mask
                     // belongs to the whole process, so no other thread should create files in
                     // between.
                     mode_t um = umask(0);
                     umask(um);
                     EXPECT_EQ(mode_of(p) & 07777, 0666u & ~um);
                 },
                 {"t.syx"}});
    t.push_back({"a symlink to a file",
                 [](const std::string& d) {
                     std::filesystem::create_directory(d + "/real");
                     put(d + "/real/r.syx", kOld, 0640);
                     // The link text is relative and is resolved from the folder holding the link.
                     // A writer that resolved it from its working directory would miss the file.
                     symlink("real/r.syx", (d + "/t.syx").c_str());
                     return made{d + "/t.syx"};
                 },
                 true,
                 0,
                 false,
                 [](const std::string& d, const std::string& p, const Bytes& w) {
                     EXPECT_TRUE(S_ISLNK(mode_of(p))) << "the link stays a link";
                     char buf[PATH_MAX] = {};
                     // readlink adds no terminator. The zeroed buffer and the size less one make
                     // sure that there is one.
                     EXPECT_GT(readlink(p.c_str(), buf, sizeof buf - 1), 0);
                     EXPECT_STREQ(buf, "real/r.syx");
                     EXPECT_EQ(slurp(d + "/real/r.syx"), w) << "the file it names is replaced";
                     EXPECT_EQ(mode_of(d + "/real/r.syx") & 07777, 0640u);
                     // The folder of the real file is checked as well, since a temporary file made
                     // beside the link's target would be left there.
                     EXPECT_EQ(listing(d + "/real"), std::vector<std::string>{"r.syx"});
                 },
                 {"real", "t.syx"}});
    t.push_back({"a dangling symlink",
                 [](const std::string& d) {
                     // The target is never created. The expected folder list has only the link, so
                     // a writer that made the missing file would fail.
                     symlink("nowhere.syx", (d + "/t.syx").c_str());
                     return made{d + "/t.syx"};
                 },
                 false,
                 ENOENT,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     EXPECT_TRUE(S_ISLNK(mode_of(p)));
                 },
                 {"t.syx"}});
    t.push_back({"a link loop",
                 [](const std::string& d) {
                     // Two links that name each other, so resolving either one ends in ELOOP.
                     symlink("u.syx", (d + "/t.syx").c_str());
                     symlink("t.syx", (d + "/u.syx").c_str());
                     return made{d + "/t.syx"};
                 },
                 false,
                 ELOOP,
                 false,
                 [](const std::string& d, const std::string& p, const Bytes&) {
                     EXPECT_TRUE(S_ISLNK(mode_of(p)));
                     EXPECT_TRUE(S_ISLNK(mode_of(d + "/u.syx")));
                 },
                 {"t.syx", "u.syx"}});
    t.push_back({"a FIFO",
                 [](const std::string& d) {
                     // Opening a FIFO for writing normally waits for a reader, and there is none
                     // here, so a writer that simply opened the path would hang instead of being
                     // refused.
                     mkfifo((d + "/t.syx").c_str(), 0644);
                     return made{d + "/t.syx"};
                 },
                 false,
                 EPERM,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     EXPECT_TRUE(S_ISFIFO(mode_of(p)));
                 },
                 {"t.syx"}});
    t.push_back({"a character device",
                 [](const std::string& d) {
                     made m{d + "/t.syx"};
                     // The user is checked first, so mknod is not tried without root. It can fail
                     // for root too, for example in a container, and the case is skipped then as
                     // well.
                     if (geteuid() != 0 ||
                         mknod(m.path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                         m.skip = true;
                         m.why_skipped = "making a device node needs root";
                     }
                     return m;
                 },
                 false,
                 EPERM,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     EXPECT_TRUE(S_ISCHR(mode_of(p)));
                 },
                 {"t.syx"}});
    t.push_back({"a directory",
                 [](const std::string& d) {
                     std::filesystem::create_directory(d + "/t.syx");
                     return made{d + "/t.syx"};
                 },
                 false,
                 EISDIR,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     EXPECT_TRUE(S_ISDIR(mode_of(p)));
                     // The directory must also stay empty: nothing may be written into it in place
                     // of the file.
                     EXPECT_TRUE(listing(p).empty());
                 },
                 {"t.syx"}});
    t.push_back({"a file without its write bit",
                 [](const std::string& d) {
                     // This case is not skipped for root, whom the system lets write in spite of
                     // the mode. The refusal therefore has to come from looking at the write bits,
                     // not from a failed open.
                     put(d + "/t.syx", kOld, 0444);
                     return made{d + "/t.syx"};
                 },
                 false,
                 EACCES,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     EXPECT_EQ(mode_of(p) & 07777, 0444u);
                 },
                 {"t.syx"}});
    t.push_back({"a private file of another owner",
                 [](const std::string& d) {
                     put(d + "/t.syx", kOld, 0600);
                     // Only root can give a file away. For any other user the file stays their
                     // own, and the check below expects that owner instead.
                     if (geteuid() == 0) {
                         EXPECT_EQ(chown((d + "/t.syx").c_str(), kOtherUser, kOtherUser), 0);
                     }
                     return made{d + "/t.syx"};
                 },
                 true,
                 0,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     EXPECT_EQ(mode_of(p) & 07777, 0600u);
                     // A file put in place by a rename belongs to whoever made it, so a writer run
                     // by root has to hand the owner over, along with the 0600 mode.
                     EXPECT_EQ(owner_of(p), geteuid() == 0 ? kOtherUser : geteuid());
                 },
                 {"t.syx"}});
    t.push_back({"a file with another hard link",
                 [](const std::string& d) {
                     put(d + "/t.syx", kOld);
                     // Both names share one file at first. Replacing t.syx must separate them;
                     // writing into the file in place would change other.syx too.
                     link((d + "/t.syx").c_str(), (d + "/other.syx").c_str());
                     return made{d + "/t.syx"};
                 },
                 true,
                 0,
                 false,
                 [](const std::string& d, const std::string&, const Bytes&) {
                     EXPECT_EQ(text(slurp(d + "/other.syx")), kOld)
                         << "the other name keeps the old";
                 },
                 {"other.syx", "t.syx"}});
    t.push_back({"planted temporaries",
                 [](const std::string& d) {
                     put(d + "/t.syx", kOld);
                     // The folder is now full of planted links, so the row gives no list of
                     // entries and relies on the name pattern in expect_outcome.
                     plant_links(d, "t.syx");
                     return made{d + "/t.syx"};
                 },
                 true,
                 0,
                 false,
                 [](const std::string& d, const std::string&, const Bytes&) {
                     EXPECT_EQ(text(slurp(d + "/victim")), "victim");
                 },
                 {}});
    // Included only when the caller has a way to make the disk run out of room. The row sets
    // disk_full, which tells the test to arrange that.
    if (can_fault_disk)
        t.push_back({"a full disk",
                     [](const std::string& d) {
                         put(d + "/t.syx", kOld);
                         return made{d + "/t.syx"};
                     },
                     false,
                     ENOSPC,
                     true,
                     nullptr,
                     {"t.syx"}});
    t.push_back({"a missing folder",
                 [](const std::string& d) { return made{d + "/missing/t.syx"}; },
                 false,
                 ENOENT,
                 false,
                 nullptr,
                 {}});
    // Linux itself accepts paths far longer than this, so ENAMETOOLONG has to come from the
    // writer's own limit. The next row, at 259 characters, must succeed and fixes the boundary
    // from the other side.
    t.push_back({"a path of 260 characters",
                 [](const std::string& d) { return made{path_of_length(d, 260)}; },
                 false,
                 ENAMETOOLONG,
                 false,
                 [](const std::string&, const std::string& p, const Bytes&) {
                     EXPECT_NE(access(p.c_str(), F_OK), 0);
                 },
                 {}});
    t.push_back({"a path of 259 characters",
                 [](const std::string& d) { return made{path_of_length(d, 259)}; },
                 true,
                 0,
                 false,
                 nullptr,
                 {}});
    return t;
}

// The checks every writer shares: contents, what the case adds, the folder.
inline void expect_outcome(const target_case& c, const std::string& dir, const std::string& path,
                           const Bytes& written, const Bytes& before)
{
    if (c.replaced) {
        EXPECT_EQ(slurp(path), written) << "the new contents are in place";
    } else if (!before.empty()) {
        // Compared only when the caller passes old contents. Targets such as a FIFO or a directory
        // need an empty before, as reading them here could block or give nothing useful.
        EXPECT_EQ(slurp(path), before) << "the old file is as it was";
    }
    if (c.check)
        c.check(dir, path, written);
    // With a list, the folder must match it exactly. Without one, only names such as
    // .kestro-1a2b.tmp are refused; the planted links end in .kestro-tmp and do not match.
    if (!c.left.empty())
        EXPECT_EQ(listing(dir), c.left) << "nothing else, no temporary file";
    else
        for (const std::string& n : listing(dir))
            EXPECT_FALSE(std::regex_match(n, std::regex(R"(\.(kestro|jvsim)-[0-9a-f]+\.tmp)")))
                << "a temporary file was left: " << n;
}

// A small tmpfs mounted inside dir (root only), for a disk that really fills.
inline bool mount_small_disk(const std::string& dir, size_t bytes)
{
    // Returns false without root, and also when the system refuses the mount, so the caller can go
    // on without this case.
    if (geteuid() != 0)
        return false;
    std::string opts = "size=" + std::to_string(bytes);
    // The mount hides whatever dir held before, so it must come before the target is made, and the
    // caller has to unmount it before removing dir. The size is rounded up to whole memory pages,
    // so the room may be a little more than was asked for.
    return mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) == 0;
}

}  // namespace targets
