// cliareas.cpp — kestro-cli's commands for the areas outside the patch: get and
// put of a performance, a rhythm set or the system settings, and the mode,
// over the program's area engine and files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/keepsound.h"
#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "jv/jvarea.h"
#include "jv/jvareafile.h"
#include "jv/jvconvert.h"
#include "settings/settings.h"

namespace {

// A rhythm set takes 61 data sets, each retried twice at most: minutes at worst.
const unsigned kAreaLimitMs = 5 * 60 * 1000;

area_image Image;  // large: kept off the stack

bool job_ended() { return area_status() != BANK_RUNNING; }

// Runs a started job to its end; the outcome, with the failure said.
int finish_job(bool started)
{
    if (!started)
        return BANK_FAILED;  // the refusal's box has been printed
    if (!cli_host_pump_until(job_ended, kAreaLimitMs)) {
        area_cancel();
        cli_say("the transfer did not end in time");
        return BANK_FAILED;
    }
    int s = area_take_status();
    if (s == BANK_FAILED)
        cli_tell(Area_text);
    return s;
}

area_where where_of(const cli_options& o)
{
    area_where w = {AREA_KIND_SYSTEM, -1, 0};
    if (o.area == CLI_AREA_PERFORMANCE)
        w.kind = AREA_KIND_PERFORMANCE;
    else if (o.area == CLI_AREA_RHYTHM)
        w.kind = AREA_KIND_RHYTHM;
    if (o.slot.empty())
        return w;
    if (w.kind == AREA_KIND_PERFORMANCE)
        area_parse_perf_slot(o.slot.c_str(), &w.bank, &w.slot);
    else
        w.bank = (o.slot[0] == 'C' || o.slot[0] == 'c') ? BANK_CARD : BANK_INTERNAL;
    return w;
}

// "Performance I03", "The card's rhythm set": the area's name to start a line.
std::string named(const area_where& w)
{
    char buf[64];
    area_name(w, buf, sizeof buf);
    std::string s = buf;
    if (s.rfind("the ", 0) == 0)
        s = s.substr(4);
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = (char)(s[0] - 'a' + 'A');
    return s;
}

// Where the archive says a fetched area came from: "temporary", "performance I03".
std::string place_of(const area_where& w)
{
    if (w.bank < 0)
        return "temporary";
    char buf[64];
    area_name(w, buf, sizeof buf);
    std::string s = buf;
    return s.rfind("the ", 0) == 0 ? s.substr(4) : s;
}

}  // namespace

int cli_get_area(int argc, char** argv, const cli_options& o)
{
    if (!cli_target_replaceable(o.file.c_str()))
        return CLI_EXIT_FAILED;
    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    const area_where w = where_of(o);
    int s = finish_job(area_start_get(w, o.with_patches, &Image));
    cli_host_stop();
    if (s != BANK_DONE)
        return CLI_EXIT_FAILED;
    // The file is written only once every data set is in.
    if (write_area_file(o.file.c_str(), &Image) != 0) {
        cli_write_error(o.file.c_str(), errno);
        return CLI_EXIT_FAILED;
    }
    cli_tell(o.file + "  written");
    keep_area(&Image, place_of(w).c_str(), "fetch");
    keep_file(o.file.c_str(), "write");
    return CLI_EXIT_OK;
}

int cli_put_area(int argc, char** argv, const cli_options& o)
{
    const area_where w = where_of(o);
    bool patches = false;
    // The file is read whole and checked before MIDI is even opened.
    int r = read_area_file(o.file.c_str(), w.kind, &Image, &patches);
    if (r != 0) {
        cli_tell("Error (" + std::to_string(r) + ") reading " + o.file);
        return CLI_EXIT_FAILED;
    }
    keep_file(o.file.c_str(), "read");
    if (o.with_patches && !patches) {
        cli_say(o.file + " holds no part patches");
        return CLI_EXIT_FAILED;
    }
    // The part patches go only when asked for.
    if (patches && !o.with_patches)
        Image.n = 1 + PERF_PARTS;
    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    // Another model's sizes are laid out for the model KESTRO.CFG names first,
    // and said so; without it each data set goes at its own size.
    const std::string converted =
        JVType_configured ? convert_area_image(&Image, w.kind, JVType) : std::string();
    for (size_t at = 0; at < converted.size();) {
        size_t end = converted.find('\n', at);
        if (end == std::string::npos)
            end = converted.size();
        cli_tell(converted.substr(at, end - at));
        at = end + 1;
    }
    int s = finish_job(area_start_put(w, &Image));
    cli_host_stop();
    if (s != BANK_DONE)
        return CLI_EXIT_FAILED;
    if (w.bank < 0)
        cli_tell(named(w) + " sent to JV");
    else
        cli_tell(named(w) + " written");
    return CLI_EXIT_OK;
}

int cli_mode(int argc, char** argv, const cli_options& o)
{
    if (!cli_host_open(argc, argv, o.unit, o.midi))
        return CLI_EXIT_FAILED;
    int s;
    if (o.mode.empty())
        s = finish_job(area_start_mode_read());
    else
        s = finish_job(area_start_mode_set(o.mode == "patch" ? 1 : 0));
    cli_host_stop();
    if (s != BANK_DONE)
        return CLI_EXIT_FAILED;
    if (!o.mode.empty())
        return CLI_EXIT_OK;
    if (Area_mode == 0)
        std::printf("performance\n");
    else if (Area_mode == 1)
        std::printf("patch\n");
    else {
        cli_say("the instrument answered mode " + std::to_string(Area_mode));
        return CLI_EXIT_FAILED;
    }
    return CLI_EXIT_OK;
}
