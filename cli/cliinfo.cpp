// cliinfo.cpp — kestro-cli info: what a file of data sets holds, one block of
// text a file: its sounds (kind, place, name, what their sizes say of the
// model) and every message that could not be taken, by its offset.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "jv/jvparams.h"
#include "jv/jvreader.h"

namespace {

// Builds the info command's report on each file and prints it to standard output. cli_info reads
// one path at a time into a reader_result and hands it to cli_info_text, which gathers the whole
// report in one string, mostly through add: the file line, the counts by kind, a line for each
// sound, then the messages not read. With ranges set, blocks are first grouped by the sound they
// belong to, and add_misfits checks each group against its parameter rows. A file that cannot be
// read gets a line on standard error instead of a report.
__attribute__((format(printf, 2, 3))) void add(std::string* out, const char* fmt, ...)
{
    // One call adds at most 511 characters and cuts the rest, so text without a fixed bound, such
    // as the path, is joined to the string directly.
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    *out += line;
}

const char* plural(int kind, int n)
{
    // Indexed by kind, so the order here has to follow the KIND_ values.
    static const char* const Many[N_KINDS] = {"patches", "performances", "rhythm sets", "systems"};
    return n == 1 ? sound_kind_text(kind) : Many[kind];
}

// The rows a block of the reader is read by.
int rows_of(const found_block& b)
{
    switch (b.kind) {
    case KIND_PATCH:
        return b.block == 0 ? BLOCK_COMMON : BLOCK_TONE;
    case KIND_PERFORMANCE:
        return b.block == 0 ? BLOCK_PERF_COMMON : BLOCK_PERF_PART;
    case KIND_RHYTHM:
        return BLOCK_RHYTHM_NOTE;
    default:
        return BLOCK_SYSTEM;
    }
}

// "tone 2", "part 8", "note 36", "common", "system".
std::string block_text(const found_block& b)
{
    if (b.kind == KIND_SYSTEM)
        return "system";
    if (b.block == 0 && b.kind != KIND_RHYTHM)
        return "common";
    // Rhythm blocks count from 0 with no common block before them: block 0 is note 36 and block 60
    // is note 96.
    if (b.kind == KIND_RHYTHM)
        return "note " + std::to_string(36 + b.block);
    return (b.kind == KIND_PATCH ? "tone " : "part ") + std::to_string(b.block);
}

// Shown of one sound; the rest are counted.
const int kMisfitsShown = 20;

// The values of a sound's blocks outside their rows' ranges, one a line; how many.
int add_misfits(std::string* out, const reader_result& r, const std::vector<int>& blocks)
{
    int total = 0;
    for (int bi : blocks) {
        const found_block& b = r.blocks[(size_t)bi];
        param_misfit m[kMisfitsShown];
        // Once 20 lines are out, room is 0, but later blocks are still counted. With 18 shown and
        // 5 misfits in this block, room is 2: two lines are added, total becomes 23 and the
        // closing line says 3 more.
        const int room = total < kMisfitsShown ? kMisfitsShown - total : 0;
        const int n = param_misfits(rows_of(b), r.data.data() + b.data, b.size, m, room);
        const unsigned char* d = r.data.data() + b.data;
        for (int k = 0; k < n && k < room; ++k) {
            const std::string where = block_text(b);
            // A negative value marks a pair of bytes that do not join into one value, so both raw
            // bytes are shown in place of a range.
            if (m[k].value < 0)
                add(out, "    %s bytes %d-%d hold %02Xh %02Xh: not two 4-bit halves\n",
                    where.c_str(), m[k].offset, m[k].offset + 1, d[m[k].offset],
                    d[m[k].offset + 1]);
            else
                add(out, "    %s byte %d holds %d: outside %d..%d\n", where.c_str(), m[k].offset,
                    m[k].value, m[k].min, m[k].max);
        }
        total += n;
    }
    if (total > kMisfitsShown)
        add(out, "    and %d more values outside their ranges\n", total - kMisfitsShown);
    return total;
}

}  // namespace

std::string cli_info_text(const std::string& path, const reader_result& r, bool ranges)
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
            // Devices 10h to 1Fh are shown one higher, in decimal: 10h is unit 17, 1Fh is unit 32.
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

    int misfits = 0;
    // Each sound's blocks, in file order.
    std::vector<std::vector<int>> blocks_of(ranges ? r.sounds.size() : 0);
    // A block whose sound index is negative or past the end belongs to no listed sound and is left
    // out of the range check. Without ranges, blocks_of stays empty and must not be indexed.
    for (size_t bi = 0; ranges && bi < r.blocks.size(); ++bi)
        if (r.blocks[bi].sound >= 0 && (size_t)r.blocks[bi].sound < r.sounds.size())
            blocks_of[(size_t)r.blocks[bi].sound].push_back((int)bi);
    for (size_t i = 0; i < r.sounds.size(); ++i) {
        const found_sound& s = r.sounds[i];
        char place[32], model[96];
        sound_place_text(s, place, sizeof place);
        sound_model_text(s, model, sizeof model);
        add(&out, "  %s%s%s", sound_kind_text(s.kind), place[0] ? " " : "", place);
        if (s.kind == KIND_PATCH || s.kind == KIND_PERFORMANCE) {
            // Bit 0 of have stands for the common block, which carries the name.
            if (s.have & 1)
                add(&out, " \"%s\"", s.name);
            else
                out += " (no name: no common block)";
        }
        add(&out, ", %s", model);
        if (!s.complete()) {
            // Blocks in a whole sound, by kind: a common block and 4 tones, a common block and 8
            // parts, 61 notes, or the single system block.
            static const int Whole[N_KINDS] = {5, 9, 61, 1};
            add(&out, " (incomplete: %d of %d blocks)", s.n_blocks, Whole[s.kind]);
        }
        out += "\n";
        if (ranges)
            misfits += add_misfits(&out, r, blocks_of[i]);
    }
    // Said only when values were checked; without ranges, misfits is 0 because nothing was looked
    // at.
    if (ranges && !r.sounds.empty() && misfits == 0)
        out += "  every value within its range\n";

    if (r.n_faults > 0) {
        add(&out, "  %d message%s not read:\n", r.n_faults, r.n_faults == 1 ? "" : "s");
        for (const read_fault& f : r.faults) {
            char why[160];
            read_fault_text(f, why, sizeof why);
            add(&out, "    at %zu: %s\n", f.offset, why);
        }
        // n_faults can be larger than the list of faults kept, so the difference is reported as a
        // number.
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
        // Cleared so that a value left by an earlier call is not reported for this file; a failure
        // that leaves it 0 is described as not a regular file.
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
            // The remaining files are still reported, and the failed status stays even if they all
            // succeed.
            status = CLI_EXIT_FAILED;
            continue;
        }
        // first changes only after a successful read, so a failed first file does not put a blank
        // line at the top of the output.
        if (!first)
            std::fputs("\n", stdout);
        first = false;
        std::fputs(cli_info_text(path, r, o.ranges).c_str(), stdout);
    }
    return status;
}
