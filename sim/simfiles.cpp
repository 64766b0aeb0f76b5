// simfiles.cpp — jvsim's own file reading and writing (it links no program or
// platform code): type-checked, bounded reads and a replace in one step.
#include "sim/simfiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads a small regular file whole into memory, and replaces a file by renaming a finished
// temporary over it. The read checks type and size on the descriptor it then reads, so a path
// changed meanwhile cannot mix two files. A replace runs in a fixed order: resolve finds the real
// target with its owner and mode, create_temp opens a new file beside it, and sim_replace_file
// fills, syncs, closes and renames that file.
sim_read_result sim_read_patch_file(const std::string& path, std::vector<uint8_t>* out,
                                    std::string* why)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = strerror(errno);
        return SIM_READ_CANNOT;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = S_ISDIR(st.st_mode) ? strerror(EISDIR) : "not a regular file";
        close(fd);
        return SIM_READ_CANNOT;
    }
    if ((unsigned long long)st.st_size > SIM_MAX_PATCH_FILE) {
        close(fd);
        return SIM_READ_TOO_LARGE;
    }
    // One byte more than the size, to notice a file that grew meanwhile.
    out->assign((size_t)st.st_size + 1, 0);
    size_t done = 0;
    // A 100-byte file gets a 101-byte buffer: one read may bring 100, then a read of 0 ends the
    // loop.
    while (done < out->size()) {
        ssize_t n = read(fd, out->data() + done, out->size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *why = strerror(errno);
            close(fd);
            return SIM_READ_CANNOT;
        }
        if (n == 0)
            break;
        done += (size_t)n;
    }
    close(fd);
    if (done > SIM_MAX_PATCH_FILE)
        return SIM_READ_TOO_LARGE;
    out->resize(done);
    return SIM_READ_OK;
}

namespace {

// The file to replace and what stands there now; 0 or an errno value.
int resolve(const std::string& path, std::string* real, struct stat* st, bool* old)
{
    struct stat lst;
    *old = false;
    *real = path;
    // A missing file is no error: the result is 0 with *old false and *st unset, so callers must
    // test old before using st.
    if (lstat(path.c_str(), &lst) != 0)
        return errno == ENOENT ? 0 : errno;
    // Renaming onto the link would replace the link itself, so the target's real path is used; a
    // dangling link fails in realpath.
    if (S_ISLNK(lst.st_mode)) {
        char buf[PATH_MAX];
        if (!realpath(path.c_str(), buf))
            return errno;
        *real = buf;
        if (stat(buf, st) != 0)
            return errno;
    } else {
        *st = lst;
    }
    *old = true;
    if (S_ISDIR(st->st_mode))
        return EISDIR;
    if (!S_ISREG(st->st_mode))
        return EPERM;
    // A rename needs write permission on the directory, not on the file, so the file's own is
    // checked here. Mode 0444 is refused even for root.
    if (!(st->st_mode & S_IWUSR) || (geteuid() != 0 && access(real->c_str(), W_OK) != 0))
        return EACCES;
    return 0;
}

// Staying in the target's directory keeps the later rename within one filesystem; a bare "a.syx"
// gives an empty dir, the current directory.
int create_temp(const std::string& target, std::string* temp)
{
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 16; attempt++) {
        unsigned char b[8];
        if (getrandom(b, sizeof b, 0) != (ssize_t)sizeof b)
            return -1;
        char name[40];
        std::snprintf(name, sizeof name, ".jvsim-%02x%02x%02x%02x%02x%02x%02x%02x.tmp", b[0], b[1],
                      b[2], b[3], b[4], b[5], b[6], b[7]);
        *temp = dir + name;
        int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool sim_replace_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::string real, temp;
    struct stat st;
    bool old;
    int e = resolve(path, &real, &st, &old);
    if (e != 0) {
        errno = e;
        return false;
    }
    int fd = create_temp(real, &temp);
    if (fd < 0)
        return false;
    if (old) {
        // The owner is set before the mode because a change of owner can clear the set-user-ID and
        // set-group-ID bits.
        if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, (uid_t)-1, st.st_gid) != 0) {
            // Not allowed: the file becomes ours, as any file we create.
        }
        if (fchmod(fd, st.st_mode & 07777) != 0)
            e = errno;
    }
    size_t done = 0;
    while (e == 0 && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            e = errno;
        else
            done += (size_t)n;
    }
    // The data must be on disk before the rename, or a crash could leave the name on an incomplete
    // file.
    if (e == 0 && fsync(fd) != 0)
        e = errno;
    if (close(fd) != 0 && e == 0)
        e = errno;
    if (e == 0 && rename(temp.c_str(), real.c_str()) != 0)
        e = errno;
    if (e != 0) {
        // unlink may change errno, so the first error is put back after it.
        unlink(temp.c_str());
        errno = e;
        return false;
    }
    return true;
}
