// cfgports.cpp — reading and writing the MIDI port keys of KESTRO.CFG.
#include "config/cfgports.h"

#include <cstring>

#include "config/cfgfile.h"

std::string Cfg_midi_api;
std::string Cfg_midi_out;
std::string Cfg_midi_in[CFG_MIDI_INPUTS];

void forget_port_keys()
{
    Cfg_midi_api.clear();
    Cfg_midi_out.clear();
    for (std::string& n : Cfg_midi_in)
        n.clear();
}

std::string midi_in_key(int n) { return "MIDIin" + std::to_string(n + 1); }

// The value part without the blanks that separate it from the key.
static std::string trimmed(const char* v)
{
    while (*v == ' ' || *v == '\t')
        v++;
    return v;
}

void apply_port_key(const char* key, const char* value_part)
{
    if (strcmp(key, "MIDIapi") == 0) {
        Cfg_midi_api = trimmed(value_part);
        return;
    }
    if (strcmp(key, "MIDIout") == 0) {
        Cfg_midi_out = trimmed(value_part);
        return;
    }
    for (int n = 0; n < CFG_MIDI_INPUTS; n++)
        if (midi_in_key(n) == key) {
            Cfg_midi_in[n] = trimmed(value_part);
            return;
        }
}

std::vector<std::string> remembered_inputs()
{
    std::vector<std::string> v;
    for (const std::string& n : Cfg_midi_in)
        if (!n.empty())
            v.push_back(n);
    return v;
}

int save_midi_ports(const std::string& api, const std::string& out,
                    const std::vector<std::string>& ins)
{
    // One rewrite of the file for all of them; an empty name is no choice, so
    // its key goes.
    std::string keys[CFG_MIDI_INPUTS];
    config_change changes[2 + CFG_MIDI_INPUTS];
    int n = 0;
    if (!api.empty())
        changes[n++] = {"MIDIapi", api.c_str()};
    changes[n++] = {"MIDIout", out.empty() ? nullptr : out.c_str()};
    for (int i = 0; i < CFG_MIDI_INPUTS; i++) {
        keys[i] = midi_in_key(i);
        const std::string* name =
            i < (int)ins.size() && !ins[(size_t)i].empty() ? &ins[(size_t)i] : nullptr;
        changes[n++] = {keys[i].c_str(), name ? name->c_str() : nullptr};
    }
    int rc = rewrite_config(changes, n);
    if (rc == CFG_OK) {
        if (!api.empty())
            Cfg_midi_api = api;
        Cfg_midi_out = out;
        for (int i = 0; i < CFG_MIDI_INPUTS; i++)
            Cfg_midi_in[i] = i < (int)ins.size() ? ins[(size_t)i] : "";
    }
    return rc;
}
