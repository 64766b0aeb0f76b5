// cliexplore.cpp — kestro-cli random, mutate and morph: a patch file (two for a
// morph) read and checked as the program reads one, changed by the program's own
// explore functions for the model KESTRO.CFG names, written as "Write Patch to
// disk" writes one.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "jv/jvareafile.h"
#include "jv/jvdiskio.h"
#include "jv/jvexplore.h"
#include "settings/settings.h"

namespace {

// A patch of its own, addressed as the temporary patch, as `get` writes it.
struct file_patch {
    patch_image img;
    patchref ref;
    file_patch() : img{}, ref(Default_patch)
    {
        for (int n = 0; n < N_BLOCKS; n++)
            ref.pbuf[n].memloc = image_block(&img, n);
    }
};

// The bytes a file holds: patch files of the models differ in their tone size.
long file_size(const char* path)
{
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return -1;
    long n = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::fclose(f);
    return n;
}

bool read_file(const std::string& path, file_patch* p)
{
    int r = read_patch_from_disk_SYX(path.c_str(), &p->ref);
    if (r == 0)
        return true;
    std::snprintf(Str, STR_SIZE, "Error (%d) reading %s", r, path.c_str());
    windmsg(App_hwnd, Str);
    return false;
}

// A seed nobody gave: from the clock, mixed so that runs close together differ.
unsigned long long drawn_seed()
{
    explore_random g{(uint64_t)std::chrono::system_clock::now().time_since_epoch().count()};
    return g.next();
}

// A performance or rhythm-set file randomized, mutated or morphed as a whole;
// its part patches, when it carries them, stay as they are (a morph's: A's).
int run_area(const cli_options& o)
{
    const cli_explore_options& x = o.explore;
    const std::string& in = x.files[0];
    const std::string& out = x.files.back();
    if (!cli_target_replaceable(out.c_str()))
        return CLI_EXIT_FAILED;
    cli_host_configure(0);
    const int kind = o.area == CLI_AREA_PERFORMANCE ? AREA_KIND_PERFORMANCE : AREA_KIND_RHYTHM;
    const char* what = kind == AREA_KIND_PERFORMANCE ? "performance" : "rhythm set";
    if (JVType != JV80 && JVType != JV880) {
        std::fprintf(stderr,
                     "kestro-cli: the layout of this model's %ss is not known: random and "
                     "mutate take them on a JV-80 or JV-880 only\n",
                     what);
        return CLI_EXIT_FAILED;
    }
    static area_image img, second;  // large: a rhythm set's 61 data sets
    bool with_patches = false;
    const int inputs = o.command == CLI_MORPH ? 2 : 1;
    for (int f = 0; f < inputs; f++) {
        const std::string& path = x.files[(size_t)f];
        int r = read_area_file(path.c_str(), kind, f == 0 ? &img : &second, &with_patches);
        if (r != 0) {
            std::snprintf(Str, STR_SIZE, "Error (%d) reading %s", r, path.c_str());
            windmsg(App_hwnd, Str);
            return CLI_EXIT_FAILED;
        }
    }
    if (o.command == CLI_MORPH) {
        if (!explore_area_morph(&img, img, second, x.at, kind, JVType)) {
            std::fprintf(stderr,
                         "kestro-cli: %s and %s are not %ss of one model and one shape: "
                         "morph takes two alike\n",
                         cli_one_line(in.c_str()).c_str(), cli_one_line(x.files[1].c_str()).c_str(),
                         what);
            return CLI_EXIT_FAILED;
        }
    } else {
        unsigned long long seed = x.seed_given ? x.seed : drawn_seed();
        if (!x.seed_given)
            std::printf("seed %llu\n", seed);
        bool ok = o.command == CLI_RANDOM
                      ? explore_area_randomize(&img, kind, JVType, x.amount, seed)
                      : explore_area_mutate(&img, kind, JVType, x.amount, seed);
        if (!ok) {
            std::fprintf(stderr, "kestro-cli: %s is not a whole %s of this model\n",
                         cli_one_line(in.c_str()).c_str(), what);
            return CLI_EXIT_FAILED;
        }
    }
    if (write_area_file(out.c_str(), &img) != 0) {
        cli_write_error(out.c_str(), errno);
        return CLI_EXIT_FAILED;
    }
    std::snprintf(Str, STR_SIZE, "%s  written", out.c_str());
    windmsg(App_hwnd, Str);
    return CLI_EXIT_OK;
}

int run(const cli_options& o)
{
    if (o.area == CLI_AREA_PERFORMANCE || o.area == CLI_AREA_RHYTHM)
        return run_area(o);
    const cli_explore_options& x = o.explore;
    const std::string& out = x.files.back();
    if (!cli_target_replaceable(out.c_str()))
        return CLI_EXIT_FAILED;
    cli_host_configure(0);

    file_patch a, b;
    if (!read_file(x.files[0], &a))
        return CLI_EXIT_FAILED;
    if (o.command == CLI_MORPH) {
        if (!read_file(x.files[1], &b))
            return CLI_EXIT_FAILED;
        // The rows say which parameters each model has, but not how one model's
        // waves or values stand for another's: no conversion is guessed.
        long sa = file_size(x.files[0].c_str()), sb = file_size(x.files[1].c_str());
        if (sa != sb) {
            std::fprintf(stderr,
                         "kestro-cli: %s (%ld bytes) and %s (%ld bytes) are patches of "
                         "different models: morph takes two of one model\n",
                         cli_one_line(x.files[0].c_str()).c_str(), sa,
                         cli_one_line(x.files[1].c_str()).c_str(), sb);
            return CLI_EXIT_FAILED;
        }
    }

    explore_scope scope;
    scope.tone = x.tone;
    scope.group = x.group;
    explore_locks locks;
    for (int g : x.locks) {
        if (g < 0) {
            explore_locks d = default_locks();
            for (int k = 0; k < N_COMMON_PARAMS; k++)
                locks.common[k] = locks.common[k] || d.common[k];
            for (int k = 0; k < N_TONE_PARAMS; k++)
                locks.tone[k] = locks.tone[k] || d.tone[k];
        } else {
            lock_group(&locks, g);
        }
    }
    for (const std::string& p : x.lock_params)
        lock_parameter(&locks, p.c_str());  // each was checked as the options were read

    file_patch result;
    if (o.command == CLI_MORPH) {
        explore_morph(&result.img, a.img, b.img, x.at, JVType, scope, locks);
    } else {
        unsigned long long seed = x.seed_given ? x.seed : drawn_seed();
        if (!x.seed_given)
            std::printf("seed %llu\n", seed);
        result.img = a.img;
        if (o.command == CLI_RANDOM)
            explore_randomize(&result.img, JVType, scope, locks, x.amount, seed);
        else
            explore_mutate(&result.img, JVType, scope, locks, x.amount, seed);
    }

    if (cli_write_patch_file(out.c_str(), &result.ref) != 0) {
        cli_write_error(out.c_str(), errno);
        return CLI_EXIT_FAILED;
    }
    std::snprintf(Str, STR_SIZE, "%s  written", out.c_str());
    windmsg(App_hwnd, Str);
    return CLI_EXIT_OK;
}

}  // namespace

int cli_explore(int argc, char** argv, const cli_options& o)
{
    if (!cli_host_start(argc, argv)) {
        std::fprintf(stderr, "kestro-cli: the hidden main window could not be created\n");
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    int rc = run(o);
    cli_host_stop();
    return rc;
}
