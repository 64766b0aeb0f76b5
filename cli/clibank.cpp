// clibank.cpp — kestro-cli's librarian commands: backup, restore and list of
// bank files, get and put of one memory slot, over the program's bank engine.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/appglobals.h"
#include "app/keepsound.h"
#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "jv/jvarea.h"
#include "jv/jvareafile.h"
#include "jv/jvbank.h"
#include "jv/jvbankfile.h"
#include "jv/jvconvert.h"
#include "settings/settings.h"

namespace {

// A whole bank takes well under a minute; every slot's retries on a silent
// instrument still end within minutes. This only stops a hang.
const unsigned kBankLimitMs = 15 * 60 * 1000;

bank_set Set;  // large: kept off the stack
bank_file File;

// The texts the Library window shows in its boxes go out as they are, one a
// line, as every box of kestro-cli does; the tool's own remarks carry its name.

// "Patch 17 of 64" on one line that keeps being rewritten, for a person
// watching; nothing when standard error is a file or a pipe.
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

bool job_ended() { return bank_status() != BANK_RUNNING; }

// Runs a started job to its end; the outcome, with the failure said.
int finish_job(bool started, void (*before_each)() = nullptr)
{
    if (!started)
        return BANK_FAILED;  // the refusal's box has been printed
    if (!cli_host_pump_until(job_ended, kBankLimitMs, before_each)) {
        bank_cancel();
        cli_say("the transfer did not end in time");
        return BANK_FAILED;
    }
    int s = bank_take_status();
    if (s == BANK_FAILED)
        cli_tell(Bank_text);
    return s;
}

// Reads a bank file, saying what it found; false (said why) when it cannot.
bool read_file(const std::string& path)
{
    int r = read_bank_file(path.c_str(), &File);
    if (r == 0) {
        keep_file(path.c_str(), "read");
        return true;
    }
    if (r == 3)
        cli_tell(path + " holds no complete patch");
    else if (r == 2)
        cli_say(path + " is too large for a bank file");
    else
        cli_tell("Error (" + std::to_string(r) + ") reading " + path);
    return false;
}

// The written file or the reason it is not.
int write_outcome(int r, const std::string& path)
{
    if (r != 0) {
        cli_write_error(path.c_str(), errno);
        return CLI_EXIT_FAILED;
    }
    cli_tell(path + "  written");
    keep_file(path.c_str(), "write");
    return CLI_EXIT_OK;
}

// The slots a read brought go into the archive, each with its place, as the
// Library keeps them.
void keep_slots_read(const bank_target* targets, int n)
{
    for (int i = 0; i < n; ++i) {
        const bank_patch& p = Set.slot[targets[i].bank][targets[i].slot];
        if (!p.present)
            continue;
        char slot_name[4], place[32];
        bank_slot_name(targets[i].bank, targets[i].slot, slot_name);
        snprintf(place, sizeof place, "%s %s", targets[i].bank == BANK_CARD ? "card" : "internal",
                 slot_name);
        const unsigned char* tones[4] = {p.tone[0], p.tone[1], p.tone[2], p.tone[3]};
        keep_patch(p.common, tones, p.tone_size, unit_origin(place).c_str(), "fetch");
    }
}

// ---------------------------------------------------------------- signals
// A restore cut off by the kernel would leave the instrument half-written and
// the user without a word. SIGINT, SIGTERM and SIGHUP are only noted here; the
// loop stops the job between two data sets and says which slots were written.
volatile sig_atomic_t Stop_signal = 0;
const int Stop_signals[3] = {SIGINT, SIGTERM, SIGHUP};

void note_stop_signal(int sig) { Stop_signal = sig; }

struct stop_signals_noted {
    struct sigaction old[3];
    bool taken[3] = {false, false, false};
    stop_signals_noted()
    {
        for (int i = 0; i < 3; ++i) {
            struct sigaction sa {};
            sa.sa_handler = note_stop_signal;
            sa.sa_flags = SA_RESTART;
            sigemptyset(&sa.sa_mask);
            if (sigaction(Stop_signals[i], nullptr, &old[i]) != 0)
                continue;
            // A signal the caller ignores (nohup) stays ignored.
            if (!(old[i].sa_flags & SA_SIGINFO) && old[i].sa_handler == SIG_IGN)
                continue;
            taken[i] = sigaction(Stop_signals[i], &sa, nullptr) == 0;
        }
    }
    ~stop_signals_noted()
    {
        for (int i = 0; i < 3; ++i)
            if (taken[i])
                sigaction(Stop_signals[i], &old[i], nullptr);
    }
};

// Runs before each message the restore handles: the data set under way
// finishes, the next one is never sent.
void stop_when_signalled()
{
    if (Stop_signal != 0) {
        bank_cancel();
        area_cancel();
    }
}

int Restored = 0;  // slots of the restore finished so far
void restore_progress(int done, int total, bool ended)
{
    Restored = done;
    progress(done, total, ended);
}

// "restore stopped after slot I17; I18 to I64 not written", from the slots done.
void say_stopped(const bank_target* targets, int n, int done)
{
    char first[4], last[4], ended[4];
    bank_slot_name(targets[done].bank, targets[done].slot, first);
    bank_slot_name(targets[n - 1].bank, targets[n - 1].slot, last);
    std::string rest = std::string(first) + (done == n - 1 ? "" : std::string(" to ") + last);
    if (done == 0) {
        cli_say("restore stopped before slot " + std::string(first) + "; " + rest + " not written");
        return;
    }
    bank_slot_name(targets[done - 1].bank, targets[done - 1].slot, ended);
    cli_say("restore stopped after slot " + std::string(ended) + "; " + rest + " not written");
}

// A bank of another model is laid out for the model KESTRO.CFG names before
// anything is sent, and the read-back compares with that; the user is told.
// Without the model named, each patch goes at its own size, as ever: the
// default model is no knowledge of the instrument.
void convert_for_instrument(bank_set* set)
{
    if (!JVType_configured)
        return;
    const std::string said = convert_bank_set(set, JVType);
    if (!said.empty())
        cli_tell(said);
}

}  // namespace

int cli_stop_signal() { return Stop_signal; }
void cli_stop_when_signalled() { stop_when_signalled(); }

bool cli_slot_ok(const std::string& text)
{
    int bank, slot;
    return bank_parse_slot(text.c_str(), &bank, &slot);
}

// ---------------------------------------------------------------- backup
int cli_backup(int argc, char** argv, const cli_options& o)
{
    if (o.all)
        return cli_backup_all(argc, argv, o);
    // Nothing is read that could not be kept.
    if (!cli_target_replaceable(o.file.c_str()))
        return CLI_EXIT_FAILED;
    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    bank_target all[2 * BANK_SLOTS];
    int n = bank_all_targets(o.internal_only ? BANK_INTERNAL : -1, all);
    int s = finish_job(bank_start_read(all, n, &Set, progress));
    int status = CLI_EXIT_FAILED;
    if (s == BANK_DONE) {
        if (Set.no_card)
            cli_tell("no card: the internal bank only");
        keep_slots_read(all, n);
        // The file is written only once every slot is in.
        status = write_outcome(write_bank_file(o.file.c_str(), &Set), o.file);
    }
    cli_host_stop();
    return status;
}

// ---------------------------------------------------------------- restore
int cli_restore(int argc, char** argv, const cli_options& o)
{
    stop_signals_noted noted;
    if (is_whole_file(o.file.c_str()))
        return cli_restore_whole(argc, argv, o);
    if (!o.only.empty() && o.only != "patches") {
        cli_say(o.file + " is a bank file: it holds patches only");
        return CLI_EXIT_FAILED;
    }
    if (o.with_system) {
        cli_say(o.file + " holds no system settings");
        return CLI_EXIT_FAILED;
    }
    if (!read_file(o.file))
        return CLI_EXIT_FAILED;
    char line[600];
    bank_file_report(&File, o.file.c_str(), line, sizeof line);
    cli_tell(line);
    if (File.n_temp > 0)
        cli_say(std::to_string(File.n_temp) + " temporary patches skipped: they belong to no slot");
    bank_target targets[2 * BANK_SLOTS];
    int n = 0;
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b)
        for (int s = 0; s < BANK_SLOTS; ++s)
            if (File.set.slot[b][s].present)
                targets[n++] = bank_target{(short)b, (short)s};
    if (n == 0) {
        cli_say("no internal or card patch to restore in " + o.file);
        return CLI_EXIT_FAILED;
    }
    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    convert_for_instrument(&File.set);
    int s = BANK_CANCELLED;
    Restored = 0;
    if (Stop_signal == 0)
        s = finish_job(bank_start_write(targets, n, &File.set, o.verify, restore_progress),
                       stop_when_signalled);
    cli_host_stop();
    // A stop that came with the last slot's end found nothing left to stop.
    if (s == BANK_CANCELLED && Restored >= n)
        s = BANK_DONE;
    if (Bank_rewrites > 0)
        cli_say(std::to_string(Bank_rewrites) +
                " slots read back different once and were sent again");
    if (s == BANK_CANCELLED && Stop_signal != 0) {
        say_stopped(targets, n, Restored);
        return 128 + Stop_signal;
    }
    if (s != BANK_DONE)
        return CLI_EXIT_FAILED;
    cli_say(std::to_string(n) + (o.verify ? " patches written and read back" : " patches written"));
    return CLI_EXIT_OK;
}

// ---------------------------------------------------------------- list
int cli_list(int, char**, const cli_options& o)
{
    if (!read_file(o.file))
        return CLI_EXIT_FAILED;
    // Every patch in file order; a star marks the ones a restore writes (the
    // last of each slot), so a patch replaced by a later one is seen as such.
    char slot[4];
    for (int i = 0; i < File.n_patches; ++i) {
        const bank_file_patch& p = File.patches[i];
        if (p.where < 0)
            snprintf(slot, sizeof slot, "TMP");
        else
            bank_slot_name(p.where / BANK_SLOTS, p.where % BANK_SLOTS, slot);
        std::printf("%s %s %s\n", p.written ? "*" : " ", slot, p.name);
    }
    if (File.n_incomplete > 0)
        cli_say(std::to_string(File.n_incomplete) + " incomplete patches skipped");
    return CLI_EXIT_OK;
}

// ---------------------------------------------------------------- one slot
int cli_get_slot(int argc, char** argv, const cli_options& o)
{
    int bank = 0, slot = 0;
    bank_parse_slot(o.slot.c_str(), &bank, &slot);
    if (!cli_target_replaceable(o.file.c_str()))
        return CLI_EXIT_FAILED;
    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    const bank_target one = {(short)bank, (short)slot};
    int s = finish_job(bank_start_read(&one, 1, &Set, nullptr));
    int status = CLI_EXIT_FAILED;
    if (s == BANK_DONE && Set.no_card)
        cli_tell("no card");
    else if (s == BANK_DONE) {
        keep_slots_read(&one, 1);
        status = write_outcome(write_slot_file(o.file.c_str(), &Set.slot[bank][slot], bank, slot),
                               o.file);
    }
    cli_host_stop();
    return status;
}

int cli_put_slot(int argc, char** argv, const cli_options& o)
{
    int bank = 0, slot = 0;
    bank_parse_slot(o.slot.c_str(), &bank, &slot);
    if (!read_file(o.file))
        return CLI_EXIT_FAILED;
    const int patches = File.n_internal + File.n_card + File.n_temp;
    if (patches != 1) {
        cli_say(o.file + " holds " + std::to_string(patches) +
                " patches; put --slot takes a file of one");
        return CLI_EXIT_FAILED;
    }
    memset(&Set, 0, sizeof Set);
    Set.slot[bank][slot] = File.first;
    Set.slot[bank][slot].present = true;
    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    convert_for_instrument(&Set);
    const bank_target one = {(short)bank, (short)slot};
    int s = finish_job(bank_start_write(&one, 1, &Set, o.verify, nullptr));
    cli_host_stop();
    if (s != BANK_DONE)
        return CLI_EXIT_FAILED;
    char name[4];
    bank_slot_name(bank, slot, name);
    cli_tell(std::string("Patch written to ") + name);
    return CLI_EXIT_OK;
}
