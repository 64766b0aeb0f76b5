// files.cpp — files by handle over POSIX descriptors, the module path, the
// environment, and the file fault controls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "core/internal.h"
#include "platform/faults.h"

namespace {

std::mutex Fault_lock;
long Write_limit = -1;  // bytes _lwrite may still store; -1 no limit
bool Move_fails = false;
bool Write_stalls = false;
std::condition_variable Stall_lifted;

// The DOS error numbers the OFSTRUCT reports.
WORD dos_error(int e)
{
    switch (e) {
    case ENOENT:
        return 2;  // file not found
    case ENOTDIR:
        return 3;  // path not found
    case EMFILE:
        return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;  // access denied
    default:
        return 31;  // general failure
    }
}

// The full path for the OFSTRUCT; one too long for it is left empty rather
// than cut to a different file's name.
void full_path(const char* path, char* out, size_t size)
{
    char cwd[PATH_MAX];
    int n;
    if (path[0] == '/' || !getcwd(cwd, sizeof cwd))
        n = std::snprintf(out, size, "%s", path);
    else
        n = std::snprintf(out, size, "%s/%s", cwd, path);
    if (n < 0 || (size_t)n >= size)
        out[0] = '\0';
}

}  // namespace

void FaultFileWriteLimit(long bytes)
{
    std::lock_guard<std::mutex> g(Fault_lock);
    Write_limit = bytes < 0 ? -1 : bytes;
}

void FaultMoveFile(bool fail)
{
    std::lock_guard<std::mutex> g(Fault_lock);
    Move_fails = fail;
}

void FaultFileWriteStall(bool stall)
{
    {
        std::lock_guard<std::mutex> g(Fault_lock);
        Write_stalls = stall;
    }
    Stall_lifted.notify_all();
}

bool kp::move_fault()
{
    std::lock_guard<std::mutex> g(Fault_lock);
    return Move_fails;
}

void kp::clear_file_faults()
{
    {
        std::lock_guard<std::mutex> g(Fault_lock);
        Write_limit = -1;
        Move_fails = false;
        Write_stalls = false;
    }
    Stall_lifted.notify_all();
}

void FaultClear()
{
    kp::clear_memory_faults();
    kp::clear_file_faults();
}

HFILE OpenFile(LPCSTR path, OFSTRUCT* of, UINT mode)
{
    OFSTRUCT scratch;
    if (!of)
        of = &scratch;
    std::memset(of, 0, sizeof *of);
    of->cBytes = (BYTE)sizeof *of;
    of->fFixedDisk = 1;
    if (!path || !*path) {
        of->nErrCode = 2;
        return HFILE_ERROR;
    }
    full_path(path, of->szPathName, sizeof of->szPathName);

    if (mode & OF_DELETE) {
        if (unlink(path) != 0) {
            of->nErrCode = dos_error(errno);
            return HFILE_ERROR;
        }
        return 1;
    }

    int flags;
    switch (mode & 3) {
    case OF_WRITE:
        flags = O_WRONLY;
        break;
    case OF_READWRITE:
        flags = O_RDWR;
        break;
    default:
        flags = O_RDONLY;
        break;
    }
    if (mode & OF_CREATE) {
        // Creating truncates; a plain OF_CREATE may be written and read back.
        if ((mode & 3) == OF_READ)
            flags = O_RDWR;
        flags |= O_CREAT | O_TRUNC;
    }
    // Non-blocking, so that a FIFO without a writer cannot hang the open; only a
    // regular file is ever handed out (a device, FIFO, socket or directory
    // would block, run without end, or make no sense as a file).
    int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        of->nErrCode = dos_error(errno);
        return HFILE_ERROR;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        of->nErrCode = 5;
        return HFILE_ERROR;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (mode & OF_EXIST) {
        close(fd);
        return 1;
    }
    return fd;
}

UINT _lread(HFILE h, LPVOID buf, UINT count)
{
    if (h < 0 || (!buf && count))
        return (UINT)HFILE_ERROR;
    size_t done = 0;
    while (done < count) {
        ssize_t n = read(h, (char*)buf + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return (UINT)HFILE_ERROR;
        }
        if (n == 0)
            break;
        done += (size_t)n;
    }
    return (UINT)done;
}

UINT _lwrite(HFILE h, const void* buf, UINT count)
{
    if (h < 0 || (!buf && count))
        return (UINT)HFILE_ERROR;
    size_t want = count;
    {
        std::unique_lock<std::mutex> g(Fault_lock);
        Stall_lifted.wait(g, [] { return !Write_stalls; });
        if (Write_limit >= 0) {
            if ((long)want > Write_limit)
                want = (size_t)Write_limit;
            Write_limit -= (long)want;
        }
    }
    size_t done = 0;
    while (done < want) {
        ssize_t n = write(h, (const char*)buf + done, want - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return (UINT)HFILE_ERROR;
        }
        done += (size_t)n;
    }
    if (want < count)
        errno = ENOSPC;  // what a full disk would have said
    return (UINT)done;
}

LONG _llseek(HFILE h, LONG offset, int origin)
{
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    if (h < 0 || origin < 0 || origin > 2)
        return HFILE_ERROR;
    off_t r = lseek(h, offset, whence);
    if (r < 0 || r > LONG_MAX)
        return HFILE_ERROR;
    return (LONG)r;
}

HFILE _lclose(HFILE h)
{
    if (h < 0)
        return HFILE_ERROR;
    return close(h) == 0 ? 0 : HFILE_ERROR;
}

BOOL MoveFileEx(LPCSTR src, LPCSTR dst, DWORD flags)
{
    if (!src || !dst)
        return FALSE;
    {
        std::lock_guard<std::mutex> g(Fault_lock);
        if (Move_fails)
            return FALSE;
    }
    if (flags & MOVEFILE_REPLACE_EXISTING)
        return rename(src, dst) == 0;
    return renameat2(AT_FDCWD, src, AT_FDCWD, dst, RENAME_NOREPLACE) == 0;
}

BOOL DeleteFile(LPCSTR path) { return path && unlink(path) == 0; }

DWORD GetFileAttributes(LPCSTR path)
{
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectory(LPCSTR path, void*) { return path && *path && mkdir(path, 0777) == 0; }

BOOL IsDirectoryWritable(LPCSTR dir)
{
    // Try it: permission bits alone say nothing of read-only mounts or of root.
    if (!dir || !*dir)
        return FALSE;
    std::string tmpl = std::string(dir) + "/.kestro-probe-XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0)
        return FALSE;
    close(fd);
    unlink(tmpl.c_str());
    return TRUE;
}

DWORD GetModuleFileName(HINSTANCE, LPSTR buf, DWORD size)
{
    if (!buf || size == 0)
        return 0;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0) {
        buf[0] = '\0';
        return 0;
    }
    path[n] = '\0';
    // A path that does not fit is cut short and the full size reported, so
    // the caller can tell.
    std::snprintf(buf, size, "%s", path);
    return (DWORD)n < size ? (DWORD)n : size;
}

DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buf, DWORD size)
{
    const char* v = name ? std::getenv(name) : nullptr;
    if (!v) {
        if (buf && size)
            buf[0] = '\0';
        return 0;
    }
    size_t n = std::strlen(v);
    if (!buf || n + 1 > size) {
        if (buf && size)
            buf[0] = '\0';
        return (DWORD)(n + 1);  // the room it needs
    }
    std::memcpy(buf, v, n + 1);
    return (DWORD)n;
}
