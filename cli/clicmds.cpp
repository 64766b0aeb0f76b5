// clicmds.cpp — the commands of kestro-cli: ports, get, put and check, each over
// the program's own modules, with the outcome as the exit status.
#include "cli/clicmds.h"
#include "app/keepsound.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "cli/clihost.h"
#include "config/cfgports.h"
#include "jv/jvdetect.h"
#include "jv/jvdiskio.h"
#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "jv/jvxfr.h"
#include "platform/portchoice.h"
#include "settings/settings.h"

namespace {

// A fetch takes well under a second; with every retry of every block and a
// slow instrument it still ends within seconds. This only stops a hang.
const unsigned kFetchLimitMs = 30000;
// Sent buffers come back from the driver within a few milliseconds.
const unsigned kDrainLimitMs = 3000;

// The program's own texts go through its message box, so they reach standard
// error the way the transfer's texts do.
__attribute__((format(printf, 1, 2))) void show(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(Str, STR_SIZE, fmt, ap);
    va_end(ap);
    windmsg(App_hwnd, Str);
}

bool start_host(int argc, char** argv)
{
    if (cli_host_start(argc, argv))
        return true;
    std::fprintf(stderr, "kestro-cli: the hidden main window could not be created\n");
    cli_host_stop();
    return false;
}

bool fetch_ended() { return Voice_state == S_INACTIVE; }

unsigned long Drain_target = 0;
bool outputs_drained() { return cli_host_outputs_done() >= Drain_target; }

// A patch file for the simulated instrument is checked as the program checks
// one, before anything starts.
bool virtual_patch_usable(const std::string& path)
{
    unsigned char common[COMMON_SIZE];
    unsigned char tones[4][TONE_BUFFER_SIZE];
    patchref scratch = Default_patch;
    scratch.pbuf[0].memloc = common;
    for (int t = 0; t < 4; t++)
        scratch.pbuf[t + 1].memloc = tones[t];
    int r = read_patch_from_disk_SYX(path.c_str(), &scratch);
    if (r == 0)
        return true;
    std::fprintf(stderr, "kestro-cli: --virtual-patch: Error (%d) reading %s\n", r,
                 cli_one_line(path.c_str()).c_str());
    return false;
}

}  // namespace

// ---------------------------------------------------------------- files
int cli_write_patch_file(const char* path, const patchref* patch)
{
    return replace_patch_file_SYX(path, patch);
}

void cli_write_error(const char* path, int err)
{
    // The box's text, cut where its buffer ends, as every box of kestro-cli is.
    std::snprintf(Str, STR_SIZE, "Error (%d) writing %s", -1, path);
    std::fprintf(stderr, "%s\nkestro-cli: %s\n", cli_one_line(Str).c_str(), std::strerror(err));
}

bool cli_target_replaceable(const char* path)
{
    HFILE h = CreateReplacement(path);
    if (h == HFILE_ERROR) {
        cli_write_error(path, errno);
        return false;
    }
    CloseReplacement(h, FALSE);
    return true;
}

// ---------------------------------------------------------------- ports
namespace {

// The remembered key that names port i of names, or "".
std::string remembered_as(const std::vector<std::string>& names, size_t i,
                          const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::string api = MidiApiInUse();
    for (const auto& [key, value] : keys)
        if (PortMatch(names, value, api) == (int)i)
            return key;
    return "";
}

void print_ports(const char* title, const std::vector<std::string>& names,
                 const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::printf("%s\n", title);
    for (size_t i = 0; i < names.size(); i++) {
        std::string key = remembered_as(names, i, keys);
        if (key.empty())
            std::printf("  %s\n", cli_one_line(names[i].c_str()).c_str());
        else
            std::printf("* %s  (%s)\n", cli_one_line(names[i].c_str()).c_str(), key.c_str());
    }
}

}  // namespace

int cli_ports(int argc, char** argv, const cli_options& o)
{
    if (!start_host(argc, argv))
        return CLI_EXIT_FAILED;
    cli_host_configure(0);
    MIDI_SETTINGS s = o.midi;
    PortApplyRemembered(&s, Cfg_midi_api, Cfg_midi_out, remembered_inputs());
    MidiSelectDriver(s);
    std::vector<std::string> ins, outs;
    std::string why;
    if (!MidiListPorts(&ins, &outs, &why)) {
        std::fprintf(stderr, "kestro-cli: no MIDI system: %s\n", why.c_str());
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    std::vector<std::pair<std::string, std::string>> in_keys, out_keys;
    if (!Cfg_midi_out.empty())
        out_keys.push_back({"MIDIout", Cfg_midi_out});
    for (int n = 0; n < CFG_MIDI_INPUTS; n++)
        if (!Cfg_midi_in[n].empty())
            in_keys.push_back({midi_in_key(n), Cfg_midi_in[n]});
    print_ports("MIDI inputs:", ins, in_keys);
    print_ports("MIDI outputs:", outs, out_keys);
    cli_host_stop();
    return CLI_EXIT_OK;
}

// ---------------------------------------------------------------- detect
int cli_detect(int argc, char** argv, const cli_options& o)
{
    if (!start_host(argc, argv))
        return CLI_EXIT_FAILED;
    cli_host_configure(0);
    if (!cli_host_open_midi(o.midi)) {
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    std::vector<detected_jv> found;
    int rc = detect_instruments(&found);
    for (const detected_jv& d : found)
        std::printf("%s\n", cli_one_line(detected_line(d, JVType).c_str()).c_str());
    std::fflush(stdout);
    if (rc == DETECT_OK && found.empty())
        std::fprintf(stderr, "kestro-cli: no instrument answered\n");
    cli_host_stop();
    return rc == DETECT_OK && !found.empty() ? CLI_EXIT_OK : CLI_EXIT_FAILED;
}

// ---------------------------------------------------------------- get
int cli_get(int argc, char** argv, const cli_options& o)
{
    if (!o.midi.virtual_patch.empty() && !virtual_patch_usable(o.midi.virtual_patch))
        return CLI_EXIT_USAGE;
    if (!start_host(argc, argv))
        return CLI_EXIT_FAILED;
    const char* path = o.file.c_str();
    if (!cli_target_replaceable(path)) {
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    cli_host_configure(o.unit);
    if (!cli_host_open_midi(o.midi)) {
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }

    // Decided by the fetch itself: a doubled or stray reply after the last
    // block raises a box of its own, and the patch is complete all the same.
    const unsigned long received_before = Fetches_received;
    get_jv_patch();
    bool ended = cli_host_pump_until(fetch_ended, kFetchLimitMs);
    bool received = ended && Fetches_received != received_before;
    if (!ended)
        std::fprintf(stderr, "kestro-cli: the transfer did not end within %u s\n",
                     kFetchLimitMs / 1000);

    int status = CLI_EXIT_FAILED;
    if (received) {
        int r = cli_write_patch_file(path, &Default_patch);
        if (r != 0) {
            cli_write_error(path, errno);
        } else {
            show("%s  written", path);
            keep_file(path, "write");
            status = CLI_EXIT_OK;
        }
    }
    cli_host_stop();
    return status;
}

// ---------------------------------------------------------------- put
int cli_put(int argc, char** argv, const cli_options& o)
{
    if (!o.midi.virtual_patch.empty() && !virtual_patch_usable(o.midi.virtual_patch))
        return CLI_EXIT_USAGE;
    if (!start_host(argc, argv))
        return CLI_EXIT_FAILED;
    cli_host_configure(o.unit);
    // The file is read whole and checked before MIDI is even opened.
    int r = read_patch_from_disk_SYX(o.file.c_str(), &Default_patch);
    if (r != 0) {
        show("Error (%d) reading %s", r, o.file.c_str());
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    keep_file(o.file.c_str(), "read");
    if (!cli_host_open_midi(o.midi)) {
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }

    unsigned long done_before = cli_host_outputs_done();
    // The watch learns of a data set the driver took but could not put on the wire.
    const unsigned watch = send_watch_begin();
    bool sent = send_patch_checked(&Default_patch) == 0;
    // Each of the five buffers comes back once it has left; until then the
    // devices stay open.
    Drain_target = done_before + 5;
    if (sent && !cli_host_pump_until(outputs_drained, kDrainLimitMs))
        sent = false;
    sent = send_watch_end(watch) && sent;
    if (sent)
        show("Patch sent to JV");
    else
        std::fprintf(stderr, "kestro-cli: the patch did not get out to the instrument\n");
    cli_host_stop();
    return sent ? CLI_EXIT_OK : CLI_EXIT_FAILED;
}

// ---------------------------------------------------------------- check
int cli_check(int argc, char** argv, const cli_options& o)
{
    if (!start_host(argc, argv))
        return CLI_EXIT_FAILED;
    int r = read_patch_from_disk_SYX(o.file.c_str(), &Default_patch);
    if (r != 0) {
        show("Error (%d) reading %s", r, o.file.c_str());
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    char name[13];
    patch_name_text(Voice_common_buffer, name);
    std::printf("%s\n", name);
    cli_host_stop();
    return CLI_EXIT_OK;
}
