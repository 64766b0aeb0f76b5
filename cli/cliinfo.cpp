// cliinfo.cpp — kestro-cli info: what a file of data sets holds, one block of
// text a file: its sounds (kind, place, name, what their sizes say of the
// model) and every message that could not be taken, by its offset.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "jv/jvreader.h"

namespace {

__attribute__((format(printf, 2, 3))) void add(std::string* out, const char* fmt, ...)
{
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    *out += line;
}

const char* plural(int kind, int n)
{
    static const char* const Many[N_KINDS] = {"patches", "performances", "rhythm sets", "systems"};
    return n == 1 ? sound_kind_text(kind) : Many[kind];
}

}  // namespace

std::string cli_info_text(const std::string& path, const reader_result& r)
{
    std::string out = cli_one_line(path.c_str()) + ": ";
    if (r.midi_file)
        add(&out, "Standard MIDI File (format %d, %d track%s), %zu bytes", r.midi_format,
            r.midi_tracks, r.midi_tracks == 1 ? "" : "s", r.file_size);
    else
        add(&out, "%zu bytes of SysEx", r.file_size);
    // The units the data sets came from, as the instrument numbers them.
    bool seen[128] = {};
    for (const found_block& b : r.blocks)
        seen[b.device & 0x7F] = true;
    const char* sep = ", from ";
    for (int d = 0; d < 128; ++d)
        if (seen[d]) {
            if (d >= 0x10 && d <= 0x1F)
                add(&out, "%sunit %d", sep, d + 1);
            else
                add(&out, "%sdevice %02Xh", sep, d);
            sep = ", ";
        }
    out += "\n";

    int count[N_KINDS] = {};
    for (const found_sound& s : r.sounds)
        ++count[s.kind];
    out += "  ";
    sep = "";
    for (int k = 0; k < N_KINDS; ++k)
        if (count[k]) {
            add(&out, "%s%d %s", sep, count[k], plural(k, count[k]));
            sep = ", ";
        }
    out += r.sounds.empty() ? "no data sets\n" : "\n";

    for (const found_sound& s : r.sounds) {
        char place[32], model[96];
        sound_place_text(s, place, sizeof place);
        sound_model_text(s, model, sizeof model);
        add(&out, "  %s%s%s", sound_kind_text(s.kind), place[0] ? " " : "", place);
        if (s.kind == KIND_PATCH || s.kind == KIND_PERFORMANCE) {
            if (s.have & 1)
                add(&out, " \"%s\"", s.name);
            else
                out += " (no name: no common block)";
        }
        add(&out, ", %s", model);
        if (!s.complete()) {
            static const int Whole[N_KINDS] = {5, 9, 61, 1};
            add(&out, " (incomplete: %d of %d blocks)", s.n_blocks, Whole[s.kind]);
        }
        out += "\n";
    }

    if (r.n_faults > 0) {
        add(&out, "  %d message%s not read:\n", r.n_faults, r.n_faults == 1 ? "" : "s");
        for (const read_fault& f : r.faults) {
            char why[160];
            read_fault_text(f, why, sizeof why);
            add(&out, "    at %zu: %s\n", f.offset, why);
        }
        if ((size_t)r.n_faults > r.faults.size())
            add(&out, "    and %d more\n", r.n_faults - (int)r.faults.size());
    }
    return out;
}

int cli_info(int, char**, const cli_options& o)
{
    int status = CLI_EXIT_OK;
    bool first = true;
    for (const std::string& path : o.files) {
        static reader_result r;
        errno = 0;
        const int e = read_sound_file(path.c_str(), &r);
        if (e != 0) {
            if (e == 2)
                std::fprintf(stderr, "kestro-cli: %s: larger than %ld bytes, not read\n",
                             cli_one_line(path.c_str()).c_str(), (long)READ_FILE_MAX);
            else
                std::fprintf(stderr, "kestro-cli: %s: cannot be read (%s)\n",
                             cli_one_line(path.c_str()).c_str(),
                             errno ? std::strerror(errno) : "not a regular file");
            status = CLI_EXIT_FAILED;
            continue;
        }
        if (!first)
            std::fputs("\n", stdout);
        first = false;
        std::fputs(cli_info_text(path, r).c_str(), stdout);
    }
    return status;
}
