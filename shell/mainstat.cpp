// mainstat.cpp — the main window's status lines, made from the state they tell.
#include "shell/mainstat.h"

#include <algorithm>

#include "app/appglobals.h"
#include "app/lastxfer.h"
#include "editors/comfort.h"
#include "editors/jvperf.h"
#include "jv/jvarea.h"
#include "jv/jvheard.h"
#include "jv/jvmem.h"
#include "midi/mmmidi.h"
#include "platform/mididrv.h"
#include "platform/portchoice.h"
#include "settings/settings.h"

namespace {

// Indexed by JVType - JV80, so the order here has to follow that of the JV80 to JV1000 constants.
const char* const Model_names[4] = {"JV-80", "JV-880", "JV-90", "JV-1000"};

std::string patch_name()
{
    // Room for twelve characters and the terminator.
    char name[13];
    patch_name_text(Voice_common_buffer, name);
    return name;
}

std::string port_name(const std::string& system_name)
{
    return PortRememberName(system_name, MidiApiInUse());
}

bool any_input_open()
{
    for (int i = 0; i < NumMidiInDevs && i < MAX_MIDI_IN; i++)
        if (hMidiIn[i])
            return true;
    return false;
}

// A port that went after it was opened shows when the instrument stops
// answering: the system's ports are looked at then, once for each silence
// (an empty listing, as the built-in instrument gives, tells nothing).
bool output_went()
{
    // Both outlive the call: the silence last looked into and what the look found, so repeated
    // calls during one silence don't list the ports again.
    static std::string checked;
    static bool went = false;
    if (instrument_answer_state() != INSTR_SILENT)
        return false;
    std::string out = MidiOutPortName();
    // Another port or another answer time makes a new key, and with it a fresh look.
    std::string key = out + "@" + instrument_answer_time();
    if (key != checked) {
        checked = key;
        std::vector<std::string> ins, outs;
        MidiSystemPorts(&ins, &outs);
        // Compares the system's own names, exactly, not the ones port_name gives for display.
        went =
            !out.empty() && !outs.empty() && std::find(outs.begin(), outs.end(), out) == outs.end();
    }
    return went;
}

std::string instrument_line()
{
    // Ports come before the answer state, since a lost port would otherwise read as an instrument
    // that doesn't answer. output_went stands last because it may list the system's ports; the
    // cheaper tests spare that.
    if (!hMidiOut || !any_input_open() || MidiPortsGone() || output_went())
        return "Instrument: port gone";
    switch (instrument_answer_state()) {
    case INSTR_ANSWERING:
        return std::string("Instrument: answering (last reply ") + instrument_answer_time() + ")";
    case INSTR_SILENT:
        // cDeviceID counts from zero and the unit from one: 16 is shown as unit 17.
        return std::string("Instrument: not answering since ") + instrument_answer_time() +
               " \u2014 is EDIT off, Exclusive receive on, and the unit " +
               std::to_string(cDeviceID + 1) + "?";
    default:
        return "Instrument: not asked yet";
    }
}

}  // namespace

// Gives seven lines in a fixed order, and an eighth, the performance's name, when Area_mode is 0.
std::vector<std::string> main_window_lines()
{
    std::vector<std::string> lines;
    std::string out = hMidiOut ? port_name(MidiOutPortName()) : "";
    lines.push_back("Output: " + (out.empty() ? std::string("none") : out));

    std::string ins;
    for (int i = 0; i < NumMidiInDevs && i < MAX_MIDI_IN; i++) {
        // Closed inputs leave no gap: the comma depends on ins, not on i, so with only inputs 1
        // and 2 open the line has one comma, between their names.
        if (!hMidiIn[i])
            continue;
        ins += (ins.empty() ? "" : ", ") + port_name(MidiInPortName(i));
    }
    lines.push_back("Inputs: " + (ins.empty() ? std::string("none") : ins));

    // The range is tested before the subtraction is used as an index; a type outside it shows "?".
    const char* model = JVType >= JV80 && JVType <= JV1000 ? Model_names[JVType - JV80] : "?";
    lines.push_back(std::string("Synthesizer: ") + model + ", unit " +
                    std::to_string(cDeviceID + 1));
    std::string patch = "Patch: " + patch_name();
    if (Edited_part != 0)
        patch += " (part " + std::to_string(Edited_part) + ")";
    // Both marks can appear together, "(edited)" first.
    lines.push_back(patch + (Mixer_entered ? " (edited)" : "") + (Comparing ? " (original)" : ""));

    const char* text = last_transfer_text();
    if (text[0])
        lines.push_back(std::string("Last transfer: ") + text + " at " + last_transfer_time());
    else
        lines.push_back("Last transfer: none");
    lines.push_back(instrument_line());
    lines.push_back(std::string("Mode: ") + (Area_mode == 0   ? "performance"
                                             : Area_mode == 1 ? "patch"
                                                              : "not read yet"));
    if (Area_mode == 0) {
        // The mode can be known before the name is: name is used only when perf_name_text reports
        // success.
        char name[16];
        lines.push_back(std::string("Performance: ") +
                        (perf_name_text(name, sizeof name) ? name : "not read yet"));
    }
    return lines;
}
