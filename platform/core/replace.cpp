// replace.cpp — replacing a file whole through a fresh temporary beside it, and
// the advisory lock files that keep read-modify-write cycles apart.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "core/internal.h"

namespace {

// One slot per replacement in progress. The signal handler reads `live` and
// `temp` only; `temp` is complete before `live` is set.
struct replacement {
    std::atomic<int> live{0};
    HFILE fd = -1;
    char temp[PATH_MAX];
    char target[PATH_MAX];
};

const int N_SLOTS = 16;
replacement Slots[N_SLOTS];
std::mutex Slot_lock;

const int Cleanup_signals[3] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction Previous[3];
std::once_flag Handlers_once;

void on_fatal_signal(int sig, siginfo_t* info, void* ctx)
{
    int saved = errno;
    for (replacement& r : Slots)
        if (r.live.load(std::memory_order_acquire))
            unlink(r.temp);
    for (int i = 0; i < 3; i++) {
        if (Cleanup_signals[i] != sig)
            continue;
        const struct sigaction& old = Previous[i];
        if (old.sa_flags & SA_SIGINFO) {
            old.sa_sigaction(sig, info, ctx);
        } else if (old.sa_handler == SIG_DFL) {
            // End the process the way the signal would have; it is blocked while
            // this handler runs and arrives as soon as it returns.
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            sigaction(sig, &dfl, nullptr);
            raise(sig);
        } else if (old.sa_handler != SIG_IGN) {
            old.sa_handler(sig);
        }
    }
    errno = saved;
}

void install_handlers()
{
    for (int i = 0; i < 3; i++) {
        sigaction(Cleanup_signals[i], nullptr, &Previous[i]);
        // A signal the process ignores (nohup) stays ignored.
        if (!(Previous[i].sa_flags & SA_SIGINFO) && Previous[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction sa {};
        sa.sa_sigaction = on_fatal_signal;
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        for (int s : Cleanup_signals)
            sigaddset(&sa.sa_mask, s);
        sigaction(Cleanup_signals[i], &sa, nullptr);
    }
}

// Blocks the cleanup signals while a slot and its file change together.
struct signals_held {
    sigset_t old;
    signals_held()
    {
        sigset_t s;
        sigemptyset(&s);
        for (int sig : Cleanup_signals)
            sigaddset(&s, sig);
        pthread_sigmask(SIG_BLOCK, &s, &old);
    }
    ~signals_held() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
};

replacement* slot_of(HFILE h)
{
    for (replacement& r : Slots)
        if (r.live.load(std::memory_order_relaxed) && r.fd == h)
            return &r;
    return nullptr;
}

bool copy_text(char* out, size_t size, const char* text)
{
    int n = std::snprintf(out, size, "%s", text);
    return n >= 0 && (size_t)n < size;
}

// The file to replace: the path itself, or the file a symlink names. 0 or an
// errno value; *old tells whether it exists, st then holds what it is.
int resolve_target(const char* path, char* real, struct stat* st, bool* old)
{
    struct stat lst;
    *old = false;
    if (lstat(path, &lst) != 0) {
        if (errno != ENOENT)
            return errno;
        return copy_text(real, PATH_MAX, path) ? 0 : ENAMETOOLONG;
    }
    if (S_ISLNK(lst.st_mode)) {
        if (!realpath(path, real))
            return errno;  // a dangling link: ENOENT
        if (stat(real, st) != 0)
            return errno;
    } else {
        *st = lst;
        if (!copy_text(real, PATH_MAX, path))
            return ENAMETOOLONG;
    }
    *old = true;
    if (S_ISDIR(st->st_mode))
        return EISDIR;
    if (!S_ISREG(st->st_mode))
        return EPERM;  // a device, FIFO or socket is never replaced by a file
    // Judged by the mode, for root too: a file made read-only stays as it is.
    if (!(st->st_mode & S_IWUSR))
        return EACCES;
    if (geteuid() != 0 && access(real, W_OK) != 0)
        return EACCES;
    return 0;
}

void random_suffix(char* out)
{
    unsigned char b[8];
    if (getrandom(b, sizeof b, GRND_NONBLOCK) != (ssize_t)sizeof b) {
        struct timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        unsigned long long v =
            (unsigned long long)t.tv_nsec ^ ((unsigned long long)getpid() << 32) ^ (uintptr_t)out;
        std::memcpy(b, &v, sizeof b);
    }
    for (int i = 0; i < 8; i++)
        std::snprintf(out + 2 * i, 3, "%02x", b[i]);
}

// Creates the temporary in the target's folder; the fd, or -1 with errno.
int create_temp(const char* target, char* temp)
{
    const char* slash = std::strrchr(target, '/');
    int dir_len = slash ? (int)(slash - target + 1) : 0;
    for (int attempt = 0; attempt < 16; attempt++) {
        char suffix[17];
        random_suffix(suffix);
        int n = std::snprintf(temp, PATH_MAX, "%.*s.kestro-%s.tmp", dir_len, target, suffix);
        if (n < 0 || n >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

HFILE CreateReplacement(LPCSTR path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return HFILE_ERROR;
    }
    if (std::strlen(path) >= MAX_PATH) {
        errno = ENAMETOOLONG;
        return HFILE_ERROR;
    }
    std::call_once(Handlers_once, install_handlers);

    std::lock_guard<std::mutex> g(Slot_lock);
    replacement* r = nullptr;
    for (replacement& s : Slots)
        if (!s.live.load(std::memory_order_relaxed)) {
            r = &s;
            break;
        }
    if (!r) {
        errno = EMFILE;
        return HFILE_ERROR;
    }
    struct stat st;
    bool old;
    int e = resolve_target(path, r->target, &st, &old);
    if (e != 0) {
        errno = e;
        return HFILE_ERROR;
    }

    int fd;
    {
        signals_held held;
        fd = create_temp(r->target, r->temp);
        if (fd < 0)
            return HFILE_ERROR;
        r->fd = fd;
        r->live.store(1, std::memory_order_release);
    }
    if (old) {
        // Owner first: changing it may clear set-ID bits that the mode restores.
        if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, (uid_t)-1, st.st_gid) != 0) {
            // Not allowed: the new file is ours, as any file we create.
        }
        if (fchmod(fd, st.st_mode & 07777) != 0) {
            e = errno;
            CloseReplacement(fd, FALSE);
            errno = e;
            return HFILE_ERROR;
        }
    }
    return fd;
}

BOOL CloseReplacement(HFILE h, BOOL keep)
{
    int saved = errno;
    std::lock_guard<std::mutex> g(Slot_lock);
    replacement* r = slot_of(h);
    if (!r) {
        errno = EBADF;
        return FALSE;
    }
    int e = 0;
    if (keep) {
        if (fsync(h) != 0)
            e = errno;
    }
    if (close(h) != 0 && keep && e == 0)
        e = errno;
    if (keep && e == 0) {
        if (kp::move_fault())
            e = EIO;
        else if (rename(r->temp, r->target) != 0)
            e = errno;
    }
    {
        signals_held held;
        if (!keep || e != 0)
            unlink(r->temp);
        r->live.store(0, std::memory_order_release);
        r->fd = -1;
    }
    if (!keep) {
        errno = saved;
        return TRUE;
    }
    if (e != 0) {
        errno = e;
        return FALSE;
    }
    return TRUE;
}

HFILE OpenLockFile(LPCSTR path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return HFILE_ERROR;
    }
    int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = open(path, O_RDWR | flags, 0644);
    if (fd < 0 && errno == EACCES)
        fd = open(path, O_RDONLY | flags, 0644);  // another user's lock file locks as well
    if (fd < 0)
        return HFILE_ERROR;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EPERM;
        return HFILE_ERROR;
    }
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int e = errno;
            close(fd);
            errno = e;
            return HFILE_ERROR;
        }
    }
    return fd;
}
