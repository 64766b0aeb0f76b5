// cliconfig.cpp — kestro-cli config: shows the settings KESTRO.CFG gives, or
// rewrites one of them the way the configuration dialogs do.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/appglobals.h"
#include "cli/clicmds.h"
#include "cli/clihost.h"
#include "config/cfgfile.h"
#include "config/cfgports.h"
#include "config/wavenames.h"
#include "platform/portchoice.h"
#include "settings/settings.h"

namespace {

// Ignores letter case, so callers return their own fixed spelling afterwards: "yes" typed on the
// command line is stored as "Yes".
bool same_text(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// MIDIout and MIDIin1..MIDIin8: an empty value removes the key.
bool is_port_key(const std::string& key)
{
    // Key names compare with exact case, unlike most values: "midiout" is no port key and ends up
    // as an unknown setting.
    if (key == "MIDIout")
        return true;
    for (int n = 0; n < CFG_MIDI_INPUTS; n++)
        if (key == midi_in_key(n))
            return true;
    return false;
}

// The value as the file keeps it, or empty with the reason in why.
std::string file_value(const std::string& key, const std::string& value, std::string* why)
{
    if (key == "UnitNumber") {
        bool digits = !value.empty() && value.size() <= 2 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
        int u = digits ? std::atoi(value.c_str()) : 0;
        if (u < 17 || u > 32) {
            *why = "UnitNumber is a number from 17 to 32";
            return "";
        }
        return std::to_string(u);
    }
    if (key == "MIDIthru") {
        if (same_text(value, "Yes") || same_text(value, "No"))
            return same_text(value, "Yes") ? "Yes" : "No";
        *why = "MIDIthru is Yes or No";
        return "";
    }
    if (key == "JVType") {
        std::string v;
        for (char c : value)
            if (c != '-')
                v += c;
        for (const char* t : JVtype_strings)
            if (same_text(v, t))
                return t;
        *why = "JVType is JV80, JV880, JV90 or JV1000";
        return "";
    }
    if (key == "EXPboard" || key == "PCMcard") {
        // Loaded as given first (the loader says why a file cannot be); then
        // kept as a full path, so kestro finds it from any working folder.
        if (value.empty())
            *why = key + " is a wave-name file or None";
        return value;
    }
    if (key == "MIDIapi") {
        if (same_text(value, "alsa") || same_text(value, "jack"))
            return same_text(value, "alsa") ? "alsa" : "jack";
        *why = "MIDIapi is alsa or jack";
        return "";
    }
    if (is_port_key(key)) {
        // A name is kept as it is; one too long for a line of the file is cut,
        // and still finds its port, which contains it.
        if (value.find_first_of("\r\n") != std::string::npos) {
            *why = "a port name is one line";
            return "";
        }
        std::string v = value.substr(value.find_first_not_of(" \t") == std::string::npos
                                         ? value.size()
                                         : value.find_first_not_of(" \t"));
        return v.substr(0, PORT_NAME_KEEP);
    }
    *why = "unknown setting '" + cli_one_line(key.c_str()) +
           "' (UnitNumber, MIDIthru, JVType, EXPboard, PCMcard, MIDIapi, MIDIout or "
           "MIDIin1..MIDIin8)";
    return "";
}

// Prints the globals that configure() fills, so cli_host_configure must run first. The settings go
// to standard output, apart from the messages on standard error.
void print_settings(const char* path)
{
    std::printf("KESTRO.CFG: %s\n", cli_one_line(path).c_str());
    // cDeviceID holds the unit number less one: unit 17 is kept as 16 and printed as 17.
    std::printf("UnitNumber %d\n", cDeviceID + 1);
    std::printf("MIDIthru %s\n", MIDIthru_active ? "Yes" : "No");
    // The range test guards the table index, which counts from JV80; a type outside the range
    // prints as "?".
    const char* type = JVType >= JV80 && JVType <= JV1000 ? JVtype_strings[JVType - JV80] : "?";
    std::printf("JVType %s\n", type);
    std::printf("EXPboard %s\n", cli_one_line(ExpWaveFile.filepath).c_str());
    std::printf("PCMcard %s\n", cli_one_line(PcmWaveFile.filepath).c_str());
    if (!Cfg_midi_api.empty())
        std::printf("MIDIapi %s\n", cli_one_line(Cfg_midi_api.c_str()).c_str());
    if (!Cfg_midi_out.empty())
        std::printf("MIDIout %s\n", cli_one_line(Cfg_midi_out.c_str()).c_str());
    for (int n = 0; n < CFG_MIDI_INPUTS; n++)
        if (!Cfg_midi_in[n].empty())
            std::printf("%s %s\n", midi_in_key(n).c_str(),
                        cli_one_line(Cfg_midi_in[n].c_str()).c_str());
}

bool names_wave_file(const cli_options& o, const std::string& value)
{
    return (o.key == "EXPboard" || o.key == "PCMcard") && value != "None";
}

// A wave-name file is loaded as kestro will load it at its next start; the
// loader's own box says why one cannot be.
bool wave_file_loads(const std::string& path)
{
    // Only the outcome matters here, so a buffer that was loaded is freed at once. The loader gets
    // App_hwnd for its box, so the host must already be started.
    file_info fi{};
    if (read_waveform_file(App_hwnd, path.c_str(), &fi) != 1)
        return false;
    free_file_buffer(&fi);
    return true;
}

// The full path of a wave-name file that loaded, as the file keeps it; empty
// with the reason in why when it cannot be one word of a line.
std::string wave_file_value(const std::string& value, std::string* why)
{
    char full[PATH_MAX];
    if (!realpath(value.c_str(), full)) {
        *why = "cannot find " + cli_one_line(value.c_str());
        return "";
    }
    std::string p = full;
    if (p.find_first_of(" \t") != std::string::npos) {
        *why = "a wave-name file's path cannot hold a blank: " + cli_one_line(full);
        return "";
    }
    if (p.size() >= FILEPATH_SIZE) {
        *why = "the path is too long: " + cli_one_line(full);
        return "";
    }
    return p;
}

const char kLineBreak[] = "kestro-cli: a setting cannot hold a line break\n";

}  // namespace

int cli_config(int argc, char** argv, const cli_options& o)
{
    std::string why;
    std::string value;
    bool remove = is_port_key(o.key) && o.value.find_first_not_of(" \t") == std::string::npos;
    if (!o.key.empty() && !remove) {
        if (o.value.find_first_of("\r\n") != std::string::npos) {
            std::fputs(kLineBreak, stderr);
            return CLI_EXIT_USAGE;
        }
        value = file_value(o.key, o.value, &why);
        if (value.empty()) {
            std::fprintf(stderr, "kestro-cli: %s\n", why.c_str());
            return CLI_EXIT_USAGE;
        }
    }
    if (!cli_host_start(argc, argv)) {
        std::fprintf(stderr, "kestro-cli: the hidden main window could not be created\n");
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    char path[FILEPATH_SIZE];
    if (!config_file_path(path, sizeof path)) {
        std::fprintf(stderr, "kestro-cli: there is no folder for KESTRO.CFG\n");
        cli_host_stop();
        return CLI_EXIT_FAILED;
    }
    int status = CLI_EXIT_OK;
    if (o.key.empty()) {
        cli_host_configure(0);
        print_settings(path);
    } else if (names_wave_file(o, value) && !wave_file_loads(value)) {
        status = CLI_EXIT_FAILED;
    } else if (names_wave_file(o, value) && (value = wave_file_value(value, &why)).empty()) {
        std::fprintf(stderr, "kestro-cli: %s\n", why.c_str());
        status = CLI_EXIT_USAGE;
    } else {
        config_change gone = {o.key.c_str(), nullptr};
        int rc =
            remove ? rewrite_config(&gone, 1) : update_config_param(o.key.c_str(), value.c_str());
        int err = errno;
        if (rc == CFG_BADTEXT) {
            std::fputs(kLineBreak, stderr);
            status = CLI_EXIT_USAGE;
        } else if (rc == CFG_WRITEERR) {
            std::fprintf(stderr, "kestro-cli: %s could not be written: %s\n",
                         cli_one_line(path).c_str(), std::strerror(err));
            status = CLI_EXIT_FAILED;
        } else if (rc == CFG_LOCKERR) {
            std::fprintf(stderr, "kestro-cli: %s" CONFIG_LOCK_SUFFIX " could not be locked: %s\n",
                         cli_one_line(path).c_str(), config_failure_reason());
            status = CLI_EXIT_FAILED;
        } else if (rc != CFG_OK) {
            // The file is there but could not be read: rewriting it would lose its lines.
            std::fprintf(stderr, "kestro-cli: KESTRO.CFG could not be read: %s\n",
                         config_failure_reason());
            status = CLI_EXIT_FAILED;
        }
    }
    cli_host_stop();
    return status;
}
