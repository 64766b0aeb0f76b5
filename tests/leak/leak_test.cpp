// leak_test.cpp — the program's whole life once, in a child process under a
// leak checker: started as WINMAIN starts it on the capture driver with the
// simulated instrument, Get, Put, Exit. LeakSanitizer checks it in a sanitizer
// build, valgrind in a plain one; only Qt's and fontconfig's own caches are
// suppressed (lsan.supp, valgrind.supp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/testclock.h"
#include "shell/kestro.h"
#include "sim/jvsim.h"
#include "support/harness.h"

extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool Under_asan = true;
#else
const bool Under_asan = false;
#endif
#if defined(__SANITIZE_THREAD__)
const bool Under_tsan = true;
#else
const bool Under_tsan = false;
#endif

const char* const Child_flag = "KESTRO_LEAK_CHILD";

jvsim* Sim = nullptr;

void responder(void*, const uint8_t* bytes, size_t len)
{
    std::vector<std::vector<uint8_t>> replies;
    jvsim_receive(Sim, bytes, len, &replies);
    for (const auto& r : replies)
        CaptureInjectSysex(0, r.data(), r.size());
}

bool box_shown(const std::string& text)
{
    for (const harness::Prompt& p : harness::prompts())
        if (p.kind == PROMPT_MESSAGEBOX && p.text == text)
            return true;
    return false;
}

// Runs the child under the leak checker of this build; its output goes to log.
int run_child(const std::string& log)
{
    std::vector<std::string> args;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("ASAN_OPTIONS=", 0) != 0 && v.rfind("LSAN_OPTIONS=", 0) != 0)
            env.push_back(v);
    }
    env.push_back(std::string(Child_flag) + "=1");
    const std::string supp = std::string(KESTRO_FIXTURES) + "/../leak/";
    if (Under_asan) {
        env.push_back("ASAN_OPTIONS=detect_leaks=1:exitcode=23");
        env.push_back("LSAN_OPTIONS=suppressions=" + supp + "lsan.supp:print_suppressions=0");
    } else {
        args = {"valgrind",
                "--quiet",
                "--leak-check=full",
                "--show-leak-kinds=definite",
                "--errors-for-leak-kinds=definite",
                "--error-exitcode=23",
                "--suppressions=" + supp + "valgrind.supp"};
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = '\0';
    args.push_back(self);
    args.push_back("--gtest_filter=Leak.GetPutAndExitLeaveNoLeakOfOurs");

    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// The scenario itself: what the test below runs in its child, under the leak
// checker.
static void scenario()
{
    HINSTANCE inst = harness::init(1);
    ASSERT_TRUE(kestro_start(inst, 0, SW_SHOWNORMAL));
    Sim = jvsim_create(JVSIM_JV880, 17);
    CaptureSetResponder(responder, nullptr);
    // The instrument answers from the driver's thread: the pauses between the
    // blocks may pass on the test clock.
    TimerSkipWhenIdle(true);

    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    ASSERT_TRUE(harness::pump_until([] { return box_shown("Patch received from JV"); }, 20000));
    PostMessage(App_hwnd, WM_COMMAND, IDM_PUT, 0);
    ASSERT_TRUE(harness::pump_until([] { return box_shown("Patch sent to JV"); }, 20000));
    PostMessage(App_hwnd, WM_COMMAND, IDM_EXIT, 0);
    ASSERT_TRUE(harness::pump_until([] { return harness::quit_seen(); }, 20000));

    kestro_shutdown();
    TimerSkipWhenIdle(false);
    CaptureSetResponder(nullptr, nullptr);
    jvsim_destroy(Sim);
    Sim = nullptr;
    EXPECT_EQ(GlobalBlockCount(), 0) << "every global block is given back";
    PlatformReset();
}

// The test starts itself again as its child, under the leak checker, and the
// child runs the scenario.
TEST(Leak, GetPutAndExitLeaveNoLeakOfOurs)
{
    if (std::getenv(Child_flag)) {
        scenario();
        return;
    }
    if (Under_tsan)
        GTEST_SKIP() << "no leak checker in a ThreadSanitizer build";
    if (!Under_asan && std::system("valgrind --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "valgrind is not installed (scripts/install-deps)";
    const std::string log = harness::temp_dir() + "/leak.log";
    const int rc = run_child(log);
    std::ifstream f(log);
    const std::string out((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << (rc == 23 ? "leaks found" : "the scenario failed") << ":\n" << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}
