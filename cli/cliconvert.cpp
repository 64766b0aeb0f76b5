// cliconvert.cpp — kestro-cli convert: every sound of a file written for
// another model, each data set at its own address and device ID, its tones,
// parts and rhythm notes at the target model's sizes.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "jv/jvareas.h"
#include "jv/jvconvert.h"
#include "jv/jvreader.h"
#include "jv/jvsysex.h"
#include "platform/win.h"
#include "settings/settings.h"

namespace {

// The rows a block of the reader is laid out by, or -1 for one that every
// model has at one size (a common block) or that is not converted (the system).
int block_rows(const found_block& b)
{
    if (b.kind == KIND_PATCH && b.block >= 1)
        return BLOCK_TONE;
    if (b.kind == KIND_PERFORMANCE && b.block >= 1)
        return BLOCK_PERF_PART;
    // No block number is tested here: every block of a rhythm set is laid out by the note rows,
    // its first one included.
    if (b.kind == KIND_RHYTHM)
        return BLOCK_RHYTHM_NOTE;
    return -1;
}

// Appends one complete DT1 message to out: the header with b's own device ID and address, then n
// data bytes, the checksum and the end byte. n may differ from b.size, since a converted block is
// passed with its new length.
void put_data_set(std::vector<unsigned char>* out, const found_block& b, const unsigned char* data,
                  int n)
{
    // Kept as an offset, not a pointer, because the inserts below may move the vector's storage.
    const size_t at = out->size();
    const unsigned char head[SYSEX_DATA_OFFSET] = {SYSEX_START, ROLAND_ID, b.device,
                                                   JV_MODEL_ID, CMD_DT1,   b.addr[0],
                                                   b.addr[1],   b.addr[2], b.addr[3]};
    out->insert(out->end(), head, head + SYSEX_DATA_OFFSET);
    out->insert(out->end(), data, data + n);
    // Offset 5 is the first address byte, after the start byte, maker, device, model and command.
    // The sum covers the 4 address bytes and the n data bytes, hence n + 4.
    out->push_back(calc_cksum(out->data() + at + 5, n + 4));
    out->push_back(SYSEX_END);
}

int write_whole(const char* path, const std::vector<unsigned char>& bytes)
{
    HFILE fh = CreateReplacement(path);
    if (fh == HFILE_ERROR)
        return -1;
    // A short write counts as a failure, and CloseReplacement is told of it through ok; the close
    // can still fail after a full write.
    bool ok = _lwrite(fh, bytes.data(), (UINT)bytes.size()) == (UINT)bytes.size();
    if (!CloseReplacement(fh, ok))
        ok = false;
    return ok ? 0 : -1;
}

// These three tables are indexed by the KIND_ values, so their order must follow that enumeration.
// The -1 marks the system, which has no rows to convert.
const char* const Kind_one[N_KINDS] = {"patch", "performance", "rhythm set", "system"};
const char* const Kind_many[N_KINDS] = {"patches", "performances", "rhythm sets", "systems"};
const int Kind_rows[N_KINDS] = {BLOCK_TONE, BLOCK_PERF_PART, BLOCK_RHYTHM_NOTE, -1};

}  // namespace

int cli_convert(int, char**, const cli_options& o)
{
    int jvtype = 0;
    convert_parse_model(o.model.c_str(), &jvtype);  // the command line was checked
    const std::string& in = o.files[0];
    const std::string& out = o.files[1];
    static reader_result r;
    // Cleared first so that a zero after a failed read means no system call gave a reason, and the
    // message falls back to "not a regular file".
    errno = 0;
    const int e = read_sound_file(in.c_str(), &r);
    if (e != 0) {
        cli_say(e == 2 ? in + ": larger than " + std::to_string((long)READ_FILE_MAX) +
                             " bytes, not read"
                       : in + ": cannot be read (" +
                             (errno ? std::strerror(errno) : "not a regular file") + ")");
        return CLI_EXIT_FAILED;
    }
    // A damaged message would be lost on the way: the file is left to be mended first.
    if (r.n_faults > 0) {
        for (const read_fault& f : r.faults) {
            char why[160];
            read_fault_text(f, why, sizeof why);
            cli_say(in + ": at " + std::to_string(f.offset) + ": " + why);
        }
        cli_say(in + ": " + std::to_string(r.n_faults) + " message" + (r.n_faults == 1 ? "" : "s") +
                " not read; nothing converted, " + out + " not written");
        return CLI_EXIT_FAILED;
    }
    if (r.blocks.empty()) {
        cli_say(in + " holds no data sets");
        return CLI_EXIT_FAILED;
    }
    if (!cli_target_replaceable(out.c_str()))
        return CLI_EXIT_FAILED;

    static convert_tally tally[N_KINDS];
    memset(tally, 0, sizeof tally);
    // Zero means that no block of the sound changed size.
    std::vector<int> from_size(r.sounds.size(), 0);  // a converted sound's source size
    int systems_kept = 0;
    std::vector<unsigned char> bytes;
    bytes.reserve(r.data.size() + r.blocks.size() * 16);
    for (const found_block& b : r.blocks) {
        const unsigned char* data = r.data.data() + b.data;
        const int rows = block_rows(b);
        const int target = rows < 0 ? 0 : convert_size(rows, jvtype);
        // Blocks without rows, and those already at the target size, keep their data as read.
        if (rows < 0 || target == b.size) {
            // A system block is counted for a JV-90 or JV-1000 target whatever its size, but for
            // the other two only when its size is not the target's own. One of SYSTEM_SIZE_JV880
            // bytes counts toward a JV-80, not toward a JV-880.
            if (b.kind == KIND_SYSTEM &&
                (jvtype == JV90 || jvtype == JV1000 ||
                 b.size != (jvtype == JV80 ? SYSTEM_SIZE_JV80 : SYSTEM_SIZE_JV880)))
                ++systems_kept;
            put_data_set(&bytes, b, data, b.size);
            continue;
        }
        // The size convert_size gives for any row kind has to fit in these 256 bytes.
        unsigned char to[256] = {};
        convert_block(rows, data, b.size, to, target, &tally[b.kind]);
        // The first converted block sets the sound's source size and later ones leave it, so a
        // patch with four converted tones is counted once below.
        if (b.sound >= 0 && (size_t)b.sound < from_size.size() && from_size[b.sound] == 0)
            from_size[b.sound] = b.size;
        put_data_set(&bytes, b, to, target);
    }

    int by_size[N_KINDS][3] = {};
    for (size_t i = 0; i < r.sounds.size(); ++i)
        if (from_size[i] != 0) {
            const int k = r.sounds[i].kind, rows = Kind_rows[k];
            // Slot 0 is the JV-80's size, 1 the JV-880's and 2 any other.
            const int slot = from_size[i] == convert_size(rows, JV80)    ? 0
                             : from_size[i] == convert_size(rows, JV880) ? 1
                                                                         : 2;
            ++by_size[k][slot];
        }
    bool any = false;
    for (int k = 0; k < N_KINDS; ++k) {
        if (Kind_rows[k] < 0)
            continue;
        const std::string line =
            convert_report(Kind_one[k], Kind_many[k], by_size[k], Kind_rows[k], jvtype, tally[k]);
        if (!line.empty()) {
            cli_tell(line);
            any = true;
        }
    }
    // Even then the output file is written below, from the blocks copied as they were.
    if (!any)
        cli_say(in + ": every sound already has the " + convert_model_name(jvtype) + "'s sizes");
    if (systems_kept > 0)
        cli_say(std::to_string(systems_kept) + (systems_kept == 1 ? " system" : " systems") +
                " left as read: the system settings are not converted");

    if (write_whole(out.c_str(), bytes) != 0) {
        cli_write_error(out.c_str(), errno);
        return CLI_EXIT_FAILED;
    }
    cli_tell(out + "  written");
    return CLI_EXIT_OK;
}
