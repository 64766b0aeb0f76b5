// mainstat.cpp — the main window's status lines, made from the state they tell.
#include "shell/mainstat.h"

#include "app/appglobals.h"
#include "app/lastxfer.h"
#include "jv/jvmem.h"
#include "midi/mmmidi.h"
#include "platform/mididrv.h"
#include "platform/portchoice.h"
#include "settings/settings.h"

namespace {

const char* const Model_names[4] = {"JV-80", "JV-880", "JV-90", "JV-1000"};

std::string patch_name()
{
    char name[13];
    patch_name_text(Voice_common_buffer, name);
    return name;
}

std::string port_name(const std::string& system_name)
{
    return PortRememberName(system_name, MidiApiInUse());
}

}  // namespace

std::vector<std::string> main_window_lines()
{
    std::vector<std::string> lines;
    std::string out = hMidiOut ? port_name(MidiOutPortName()) : "";
    lines.push_back("Output: " + (out.empty() ? std::string("none") : out));

    std::string ins;
    for (int i = 0; i < NumMidiInDevs && i < MAX_MIDI_IN; i++) {
        if (!hMidiIn[i])
            continue;
        ins += (ins.empty() ? "" : ", ") + port_name(MidiInPortName(i));
    }
    lines.push_back("Inputs: " + (ins.empty() ? std::string("none") : ins));

    const char* model = JVType >= JV80 && JVType <= JV1000 ? Model_names[JVType - JV80] : "?";
    lines.push_back(std::string("Synthesizer: ") + model + ", unit " +
                    std::to_string(cDeviceID + 1));
    lines.push_back("Patch: " + patch_name() + (Mixer_entered ? " (edited)" : ""));

    const char* text = last_transfer_text();
    if (text[0])
        lines.push_back(std::string("Last transfer: ") + text + " at " + last_transfer_time());
    else
        lines.push_back("Last transfer: none");
    return lines;
}
