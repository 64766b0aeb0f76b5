// cliwhole.cpp — kestro-cli's whole-instrument file: backup --all reads the
// system settings and every bank's patches, performances and rhythm set into
// one file; restore of such a file writes what it holds, the system settings
// only when asked for, and never the mode.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/keepsound.h"
#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "jv/jvarea.h"
#include "jv/jvareafile.h"
#include "jv/jvbank.h"

namespace {

// Both banks' patches take under a minute, the areas seconds; this only stops a hang.
const unsigned kWholeLimitMs = 15 * 60 * 1000;

whole_image Whole;  // large: kept off the stack
// The areas besides the patches, read as one job: the system, then per bank
// its 16 performances and its rhythm set.
const int kAreas = 1 + 2 * (PERF_SLOTS + 1);
area_where Where[kAreas];
area_image Got[kAreas];

bool bank_ended() { return bank_status() != BANK_RUNNING; }
bool area_ended() { return area_status() != BANK_RUNNING; }

bool Progress_shown = false;
void progress(int done, int total, bool ended)
{
    if (!isatty(2))
        return;
    if (ended) {
        if (Progress_shown)
            std::fputs("\n", stderr);
        Progress_shown = false;
        return;
    }
    std::fprintf(stderr, "\rPatch %d of %d", done, total);
    Progress_shown = true;
}

// Patches of the restore finished so far.
int Patches_done = 0;
void restore_progress(int done, int total, bool ended)
{
    Patches_done = done;
    progress(done, total, ended);
}

// Runs a started bank or area job to its end; the outcome, with the failure said.
int finish(bool started, bool area, void (*before_each)() = nullptr)
{
    if (!started)
        return BANK_FAILED;  // the refusal's box has been printed
    if (!cli_host_pump_until(area ? area_ended : bank_ended, kWholeLimitMs, before_each)) {
        if (area)
            area_cancel();
        else
            bank_cancel();
        cli_say("the transfer did not end in time");
        return BANK_FAILED;
    }
    const int s = area ? area_take_status() : bank_take_status();
    if (s == BANK_FAILED)
        cli_tell(area ? Area_text : Bank_text);
    return s;
}

// The areas asked for: the system, and each bank's performances and rhythm set.
int list_areas(bool card)
{
    int n = 0;
    Where[n++] = area_where{AREA_KIND_SYSTEM, -1, 0};
    for (int b = BANK_INTERNAL; b <= (card ? BANK_CARD : BANK_INTERNAL); ++b) {
        for (int s = 0; s < PERF_SLOTS; ++s)
            Where[n++] = area_where{AREA_KIND_PERFORMANCE, b, s};
        Where[n++] = area_where{AREA_KIND_RHYTHM, b, 0};
    }
    return n;
}

std::string area_text(const area_where& w)
{
    char buf[64];
    area_name(w, buf, sizeof buf);
    return buf;
}

}  // namespace

// ---------------------------------------------------------------- backup --all
int cli_backup_all(int argc, char** argv, const cli_options& o)
{
    if (!cli_target_replaceable(o.file.c_str()))
        return CLI_EXIT_FAILED;
    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    whole_clear(&Whole);
    bank_target all[2 * BANK_SLOTS];
    const int targets = bank_all_targets(o.internal_only ? BANK_INTERNAL : -1, all);
    int s = finish(bank_start_read(all, targets, &Whole.patches, progress), false);
    const bool card = !o.internal_only && !Whole.patches.no_card;
    const int n = list_areas(card);
    if (s == BANK_DONE)
        s = finish(area_start_get_many(Where, n, Got), true);
    cli_host_stop();
    if (s != BANK_DONE)
        return CLI_EXIT_FAILED;
    if (!o.internal_only && Whole.patches.no_card)
        cli_tell("no card: the internal memory only");
    // Where a model's layout is not known, what did not answer is left out, and said.
    std::string silent;
    for (int i = 0; i < n; ++i) {
        const area_where& w = Where[i];
        // A bank's performances that all said nothing are named as one.
        if (w.kind == AREA_KIND_PERFORMANCE && w.slot == 0) {
            int k = 0;
            while (k < PERF_SLOTS && Got[i + k].n == 0)
                ++k;
            if (k == PERF_SLOTS) {
                const char b = w.bank == BANK_CARD ? 'C' : 'I';
                silent += std::string(silent.empty() ? "" : ", ") + "performances " + b + "01 to " +
                          b + "16";
                i += PERF_SLOTS - 1;
                continue;
            }
        }
        if (Got[i].n == 0)
            silent += (silent.empty() ? "" : ", ") + area_text(w);
        else if (w.kind == AREA_KIND_SYSTEM)
            Whole.system = Got[i].set[0];
        else if (w.kind == AREA_KIND_PERFORMANCE)
            Whole.perf[w.bank][w.slot] = Got[i];
        else
            Whole.rhythm[w.bank] = Got[i];
    }
    if (!silent.empty())
        cli_say("not answered, so not in the file: " + silent);
    if (write_whole_file(o.file.c_str(), &Whole) != 0) {
        cli_write_error(o.file.c_str(), errno);
        return CLI_EXIT_FAILED;
    }
    cli_tell(o.file + "  written");
    keep_file(o.file.c_str(), "write");
    return CLI_EXIT_OK;
}

// ---------------------------------------------------------------- restore
int cli_restore_whole(int argc, char** argv, const cli_options& o)
{
    char why[160];
    const int r = read_whole_file(o.file.c_str(), &Whole, why, sizeof why);
    if (r != 0) {
        cli_tell("Error (" + std::to_string(r) + ") reading " + o.file);
        if (r == -1)
            cli_say(o.file + ", " + why);
        else if (r == 2)
            cli_say(o.file + " is too large for a whole-instrument file");
        return CLI_EXIT_FAILED;
    }
    keep_file(o.file.c_str(), "read");
    char held[300];
    whole_contents_text(&Whole, held, sizeof held);
    cli_tell(std::string(held) + " read from " + o.file);

    const bool all = o.only.empty();
    const bool patches = all || o.only == "patches", perfs = all || o.only == "performances",
               rhythm = all || o.only == "rhythm",
               system = o.with_system && (all || o.only == "system");
    if (o.with_system && (all || o.only == "system") && Whole.system.size == 0) {
        cli_say(o.file + " holds no system settings");
        return CLI_EXIT_FAILED;
    }
    bank_target targets[2 * BANK_SLOTS];
    int n_patches = 0, n_perfs = 0, n_rhythm = 0;
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b) {
        for (int s = 0; s < BANK_SLOTS && patches; ++s)
            if (Whole.patches.slot[b][s].present)
                targets[n_patches++] = bank_target{(short)b, (short)s};
        for (int s = 0; s < PERF_SLOTS && perfs; ++s)
            n_perfs += Whole.perf[b][s].n > 0 ? 1 : 0;
        n_rhythm += rhythm && Whole.rhythm[b].n > 0 ? 1 : 0;
    }
    if (n_patches + n_perfs + n_rhythm == 0 && !system) {
        cli_say("nothing to restore in " + o.file +
                (o.only.empty() ? "" : " (--only " + o.only + ")"));
        return CLI_EXIT_FAILED;
    }
    if (Whole.system.size > 0 && !o.with_system && all)
        cli_say("the system settings are left as they are (--with-system writes them)");

    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    std::string done_last;  // what was written last, for a stop
    int s = BANK_DONE;
    Patches_done = 0;
    if (n_patches > 0 && cli_stop_signal() == 0) {
        s = finish(bank_start_write(targets, n_patches, &Whole.patches, o.verify, restore_progress),
                   false, cli_stop_when_signalled);
        // A stop that came with the last slot's end found nothing left to stop.
        if (s == BANK_CANCELLED && Patches_done >= n_patches)
            s = BANK_DONE;
        if (Patches_done > 0) {
            char slot[4];
            const bank_target& t = targets[Patches_done - 1];
            bank_slot_name(t.bank, t.slot, slot);
            done_last = std::string("slot ") + slot;
        }
    }
    // The performances, the rhythm sets and last the system settings, each
    // area as one job at its own address.
    for (int step = 0; step < 2 * PERF_SLOTS + 2 + 1 && s == BANK_DONE; ++step) {
        area_where w = {AREA_KIND_SYSTEM, -1, 0};
        area_image* img = nullptr;
        static area_image sys;
        if (step < 2 * PERF_SLOTS) {
            w = {AREA_KIND_PERFORMANCE, step / PERF_SLOTS, step % PERF_SLOTS};
            img = perfs ? &Whole.perf[w.bank][w.slot] : nullptr;
        } else if (step < 2 * PERF_SLOTS + 2) {
            w = {AREA_KIND_RHYTHM, step - 2 * PERF_SLOTS, 0};
            img = rhythm ? &Whole.rhythm[w.bank] : nullptr;
        } else if (system) {
            sys.n = 1;
            sys.set[0] = Whole.system;
            img = &sys;  // its byte 0, the mode, is never sent
        }
        if (!img || img->n == 0)
            continue;
        if (cli_stop_signal() != 0) {
            s = BANK_CANCELLED;
            break;
        }
        s = finish(area_start_put(w, img), true, cli_stop_when_signalled);
        if (s == BANK_DONE)
            done_last = area_text(w);
    }
    cli_host_stop();
    if (Bank_rewrites > 0)
        cli_say(std::to_string(Bank_rewrites) +
                " slots read back different once and were sent again");
    if (s == BANK_CANCELLED && cli_stop_signal() != 0) {
        cli_say(done_last.empty()
                    ? "restore stopped before anything was written"
                    : "restore stopped after " + done_last + "; the rest not written");
        return 128 + cli_stop_signal();
    }
    if (s != BANK_DONE)
        return CLI_EXIT_FAILED;
    std::string said;
    auto add = [&](int k, const char* one, const char* many) {
        if (k > 0)
            said += (said.empty() ? "" : ", ") + std::to_string(k) + " " + (k == 1 ? one : many);
    };
    add(n_patches, "patch", "patches");
    add(n_perfs, "performance", "performances");
    add(n_rhythm, "rhythm set", "rhythm sets");
    if (system)
        said += std::string(said.empty() ? "" : ", ") + "the system settings";
    cli_say(said + " written" + (n_patches > 0 && o.verify ? " (the patches read back)" : ""));
    return CLI_EXIT_OK;
}
