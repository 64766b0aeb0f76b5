// measured.h — running a program of the build as a child with its exit status,
// its output, how long it took and the most memory it held, and a copy of
// kestro-cli in a folder of its own, where it keeps its own KESTRO.CFG.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

extern char** environ;

namespace measured {

struct child {
    pid_t pid = -1;
    std::string out_path, err_path;
    std::chrono::steady_clock::time_point start;
};

struct result {
    int status = -1;  // exit status; -1 ended by a signal, -2 killed at the time limit
    std::string out, err;
    long ms = 0;  // from start to end
    long max_rss_kb = 0;
};

inline std::string slurp_text(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Starts argv with its output in files of a log folder of its own.
inline child start(const std::vector<std::string>& argv, const std::string& cwd = "")
{
    child c;
    std::string logs = harness::temp_dir();
    c.out_path = logs + "/out";
    c.err_path = logs + "/err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, c.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&fa, 2, c.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    c.start = std::chrono::steady_clock::now();
    if (posix_spawn(&c.pid, args[0], &fa, nullptr, args.data(), environ) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return c;
}

// Waits for the child's end, killing it after limit_ms.
inline result finish(const child& c, int limit_ms = 20000)
{
    result r;
    if (c.pid < 0)
        return r;
    auto deadline = c.start + std::chrono::milliseconds(limit_ms);
    int st = 0;
    struct rusage ru {};
    bool killed = false;
    for (;;) {
        pid_t got = wait4(c.pid, &st, WNOHANG, &ru);
        if (got == c.pid)
            break;
        if (std::chrono::steady_clock::now() > deadline && !killed) {
            kill(c.pid, SIGKILL);
            killed = true;
        }
        std::this_thread::yield();
    }
    r.ms = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - c.start)
               .count();
    r.max_rss_kb = ru.ru_maxrss;
    r.status = killed ? -2 : WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = slurp_text(c.out_path);
    r.err = slurp_text(c.err_path);
    return r;
}

inline result run(const std::vector<std::string>& argv, int limit_ms = 20000)
{
    return finish(start(argv), limit_ms);
}

// kestro-cli copied into dir: KESTRO.CFG beside it is the test's own.
inline std::string private_cli(const std::string& dir)
{
    std::string to = dir + "/kestro-cli";
    std::filesystem::copy_file(std::string(KESTRO_BINARY_DIR) + "/kestro-cli", to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
}

}  // namespace measured
