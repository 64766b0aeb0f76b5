// main.cpp — the benchmark's driver: runs each figure group in a process of its
// own, collects the figures, prints the table and one verdict line per figure.
//   kestro_bench [--only GROUP] [--markdown FILE]
//   kestro_bench --group GROUP      (one group, raw lines; what the driver runs)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench.h"

// Turns the measurements of separate processes into one list of rows and judges each row against
// its target. The program starts itself again with --group for each entry of Groups, and that
// child runs the group and writes tab-separated lines to its standard output, which is a pipe. The
// parent reads the pipe to its end, turns the lines into Rows and remarks, and adds a failed Row
// when a child dies or reports nothing. Groups run one after another, so they don't compete with
// each other for the machine. The exit status is 0 when no row misses, 1 when one does and 2 for
// bad arguments.
extern char** environ;

namespace {

struct Row {
    std::string name;
    double measured = 0, limit = 0, target = 0;
    bool lower = true;
    bool failed = false;
    std::string note;
    // A limit of 0 means there is nothing to divide by, so the measured value itself is compared
    // with the target.
    double ratio() const { return limit != 0 ? measured / limit : measured; }
    bool ok() const
    {
        // This has to come first: a failed row keeps its zeroed numbers, and a ratio of 0 against
        // a target of 0 would pass.
        if (failed)
            return false;
        double r = ratio();
        // The 1e-9 keeps a figure that lies exactly on its target from missing through rounding in
        // the division.
        return lower ? r <= target + 1e-9 : r >= target - 1e-9;
    }
};

// Every figure group: its name on the command line and what runs it in its own
// process (self is this program's path, for groups that start it again).
struct Group {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; what a
    // group needs beyond self is written into its lambda.
    void (*run)(const char* self);
};
// clang-format off
const Group Groups[] = {
    {"xfer",    [](const char*) { bench::run_xfer(); }},
    {"edit",    [](const char*) { bench::run_edit(); }},
    {"input",   [](const char*) { bench::run_input(); }},
    {"timer",   [](const char*) { bench::run_timer(); }},
    {"windows", [](const char*) { bench::run_windows(); }},
    {"startup", [](const char* self) { bench::run_startup(self); }},
    {"jack80",   [](const char*) { bench::run_jack("JV-80"); }},
    {"jack880",  [](const char*) { bench::run_jack("JV-880"); }},
    {"jack90",   [](const char*) { bench::run_jack("JV-90"); }},
    {"jack1000", [](const char*) { bench::run_jack("JV-1000"); }},
    {"bank80",   [](const char*) { bench::run_bank("JV-80"); }},
    {"bank880",  [](const char*) { bench::run_bank("JV-880"); }},
    {"bank90",   [](const char*) { bench::run_bank("JV-90"); }},
    {"bank1000", [](const char*) { bench::run_bank("JV-1000"); }},
    {"areas80",  [](const char*) { bench::run_areas("JV-80"); }},
    {"areas880", [](const char*) { bench::run_areas("JV-880"); }},
    {"whole",    [](const char*) { bench::run_whole(); }},
    {"info",     [](const char*) { bench::run_info(); }},
    {"archive",  [](const char*) { bench::run_archive(); }},
    {"explore",  [](const char*) { bench::run_explore(); }},
    {"morph880", [](const char*) { bench::run_morph(); }},
    {"perf80",   [](const char*) { bench::run_perf("JV-80"); }},
    {"perf880",  [](const char*) { bench::run_perf("JV-880"); }},
    {"perfedit", [](const char*) { bench::run_perf_edit(); }},
};
// clang-format on

std::string self_path()
{
    char buf[4096];
    // readlink does not terminate what it writes, so one byte of the buffer is held back for the
    // zero added below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "kestro_bench";
    buf[n] = '\0';
    return buf;
}

// Gives the first three fields of /proc/loadavg, or an empty string when it can't be read. From
// "0.52 0.41 0.30 2/345 6789" the loop stops with cut at 15, just past the third space, and the
// result is the 14 characters before that space.
std::string load_average()
{
    char buf[128] = "";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(buf, sizeof buf, f))
            buf[0] = '\0';
        std::fclose(f);
    }
    std::string s = buf;
    size_t cut = 0;
    for (int fields = 0; cut < s.size() && fields < 3; ++cut)
        if (s[cut] == ' ')
            ++fields;
    return s.substr(0, cut ? cut - 1 : 0);
}

// Empty fields are kept, so "a", tab, tab, "b" gives three strings. The result has at least one
// element even for an empty line, which is why run_group may look at f[0] unchecked.
std::vector<std::string> split_tabs(const std::string& line)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

// Runs one group in a child process and takes its lines.
void run_group(const std::string& self, const char* group, std::vector<Row>* rows,
               std::vector<std::string>* remarks)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The actions run in the child in the order they are added: the pipe's write end must become
    // standard output before the original descriptors are closed.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    // argv wants writable char pointers, hence the copy of the name and the two local arrays.
    std::string g = group;
    char a0[] = "kestro_bench", a1[] = "--group";
    char* argv[] = {a0, a1, g.data(), nullptr};
    pid_t pid;
    // posix_spawn does not search PATH, so self has to be a path. Passing environ hands on the
    // QT_QPA_PLATFORM value that main set.
    int rc = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its own write end before reading; while it stayed open, fgets would
    // never see the end of the pipe.
    close(fds[1]);
    bool any = false;
    if (rc == 0) {
        FILE* in = fdopen(fds[0], "r");
        char line[1024];
        while (in && std::fgets(line, sizeof line, in)) {
            std::string l = line;
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                l.pop_back();
            std::vector<std::string> f = split_tabs(l);
            // The fields are FIGURE, name, measured, limit, target, 1 when lower is better, and
            // note. Lines that start with some other word, or are too short, are passed over, so
            // stray output does no harm.
            if (f[0] == "FIGURE" && f.size() >= 7) {
                Row r;
                r.name = f[1];
                r.measured = std::atof(f[2].c_str());
                r.limit = std::atof(f[3].c_str());
                r.target = std::atof(f[4].c_str());
                r.lower = f[5] == "1";
                r.note = f[6];
                rows->push_back(r);
                any = true;
            } else if (f[0] == "FAIL" && f.size() >= 3) {
                Row r;
                r.name = f[1];
                r.failed = true;
                r.note = f[2];
                rows->push_back(r);
                any = true;
            } else if (f[0] == "REMARK" && f.size() >= 2) {
                // A remark leaves any unset: a group that sends nothing but remarks still counts
                // as having reported nothing.
                remarks->push_back(f[1]);
            }
        }
        // fclose closes the descriptor along with the stream; it needs closing by hand just when
        // fdopen failed.
        if (in)
            std::fclose(in);
        else
            close(fds[0]);
        int status = 0;
        // Waiting comes after the pipe is drained. The other way round, a child with more output
        // than the pipe holds would block while the parent waited for it.
        waitpid(pid, &status, 0);
        // Figures read before a crash stay in the list, and this extra row, named after the group,
        // makes the whole run miss.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Row r;
            r.name = group;
            r.failed = true;
            r.note = WIFSIGNALED(status)
                         ? "the group's process died of signal " + std::to_string(WTERMSIG(status))
                         : "the group's process failed";
            rows->push_back(r);
            any = true;
        }
    } else {
        close(fds[0]);
    }
    // Reached with nothing recorded when the spawn failed, or when the child ended cleanly without
    // a figure or failure line.
    if (!any) {
        Row r;
        r.name = group;
        r.failed = true;
        r.note = "the group reported nothing";
        rows->push_back(r);
    }
}

// With %.6g alone, 1234567 would come out as 1.23457e+06.
std::string num(double v)
{
    char b[32];
    // Large counts and rates in full, the rest to six significant digits.
    std::snprintf(b, sizeof b, v >= 1e5 || v <= -1e5 ? "%.0f" : "%.6g", v);
    return b;
}

// The rounding is for display; ok() uses the full value, so 1.0004 against a target of 1 prints as
// 1.000 and is still MISSED.
std::string ratio_text(const Row& r)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", r.ratio());
    return b;
}

std::string target_text(const Row& r)
{
    char b[32];
    std::snprintf(b, sizeof b, "%s%.2f", r.lower ? "<=" : ">=", r.target);
    return b;
}

void print_table(FILE* out, const std::vector<Row>& rows, const std::vector<std::string>& remarks,
                 const std::string& load0, const std::string& load1, bool markdown)
{
    // hardware_concurrency may return 0 when the count is not known.
    unsigned cores = std::thread::hardware_concurrency();
    if (markdown) {
        std::fprintf(out, "Cores: %u; load average (1, 5, 15 min) before: %s, after: %s\n\n", cores,
                     load0.c_str(), load1.c_str());
        std::fprintf(out, "| figure | measured | limit | ratio | target | result | how |\n");
        std::fprintf(out, "|---|---:|---:|---:|---:|---|---|\n");
        for (const Row& r : rows) {
            // A failed row's numbers were never filled in, so dashes stand in their place.
            if (r.failed)
                std::fprintf(out, "| %s | — | — | — | — | MISSED | %s |\n", r.name.c_str(),
                             r.note.c_str());
            else
                std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s |\n", r.name.c_str(),
                             num(r.measured).c_str(), num(r.limit).c_str(), ratio_text(r).c_str(),
                             target_text(r).c_str(), r.ok() ? "ok" : "MISSED", r.note.c_str());
        }
        // The blank line ends the Markdown table, so the list of remarks is not taken for more
        // rows.
        if (!remarks.empty())
            std::fprintf(out, "\n");
        for (const std::string& s : remarks)
            std::fprintf(out, "- %s\n", s.c_str());
        return;
    }
    std::fprintf(out, "KESTRO benchmarks — %u cores; load average before: %s, after: %s\n\n", cores,
                 load0.c_str(), load1.c_str());
    // The row formats below repeat these widths and must change with them. A name over 34
    // characters is not cut but pushes its columns right.
    std::fprintf(out, "%-34s %12s %12s %8s %8s  %-6s  %s\n", "figure", "measured", "limit", "ratio",
                 "target", "result", "how");
    for (const Row& r : rows) {
        if (r.failed)
            std::fprintf(out, "%-34s %12s %12s %8s %8s  %-6s  %s\n", r.name.c_str(), "-", "-", "-",
                         "-", "MISSED", r.note.c_str());
        else
            std::fprintf(out, "%-34s %12s %12s %8s %8s  %-6s  %s\n", r.name.c_str(),
                         num(r.measured).c_str(), num(r.limit).c_str(), ratio_text(r).c_str(),
                         target_text(r).c_str(), r.ok() ? "ok" : "MISSED", r.note.c_str());
    }
    for (const std::string& s : remarks)
        std::fprintf(out, "# %s\n", s.c_str());
    std::fprintf(out, "\n");
}

int run_group_here(const char* group, const char* self)
{
    for (const Group& g : Groups) {
        if (std::strcmp(g.name, group) == 0) {
            g.run(self);
            // The status is 0 even when the group reported misses: those travel in its lines, and
            // a nonzero status would make the parent add a failed row.
            return 0;
        }
    }
    std::fprintf(stderr, "kestro_bench: no group '%s'\n", group);
    return 2;
}

std::string group_names()
{
    std::string s;
    for (const Group& g : Groups)
        s += (s.empty() ? "" : " ") + std::string(g.name);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string self = self_path();
    // The child modes are handled before the option loop, which would reject them with the usage
    // text. Here argv is shifted by one, so the callee finds "--startup-child" as its first
    // element.
    if (argc >= 2 && std::strcmp(argv[1], "--startup-child") == 0)
        return bench::startup_child(argc - 1, argv + 1);
    if (argc >= 3 && std::strcmp(argv[1], "--group") == 0)
        return run_group_here(argv[2], self.c_str());

    const char* only = nullptr;
    const char* markdown = nullptr;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails this test and ends in the usage message.
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--markdown") == 0 && i + 1 < argc)
            markdown = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: kestro_bench [--only GROUP] [--markdown FILE]\n"
                         "groups: %s\n",
                         group_names().c_str());
            return 2;
        }
    }

    std::string load0 = load_average();
    std::vector<Row> rows;
    std::vector<std::string> remarks;
    for (const Group& g : Groups) {
        if (only && std::strcmp(only, g.name) != 0)
            continue;
        // Progress goes to stderr so that stdout holds just the table and the verdict lines.
        std::fprintf(stderr, "kestro_bench: %s ...\n", g.name);
        run_group(self, g.name, &rows, &remarks);
    }
    std::string load1 = load_average();

    print_table(stdout, rows, remarks, load0, load1, false);
    if (markdown) {
        if (FILE* f = std::fopen(markdown, "w")) {
            print_table(f, rows, remarks, load0, load1, true);
            std::fclose(f);
        } else {
            std::fprintf(stderr, "kestro_bench: cannot write %s\n", markdown);
        }
    }
    bool all_ok = true;
    for (const Row& r : rows) {
        if (r.failed)
            std::printf("%s measured=- limit=- ratio=- target=- MISSED\n", r.name.c_str());
        else
            std::printf("%s measured=%s limit=%s ratio=%s target=%s %s\n", r.name.c_str(),
                        num(r.measured).c_str(), num(r.limit).c_str(), ratio_text(r).c_str(),
                        target_text(r).c_str(), r.ok() ? "ok" : "MISSED");
        // ok() is false for failed rows too, so a crashed or silent group also leads to exit
        // status 1.
        all_ok = all_ok && r.ok();
    }
    return all_ok ? 0 : 1;
}
