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

// An empty name is no choice: its key goes.
static int put_key(const std::string& key, const std::string& value)
{
    if (value.empty())
        return remove_config_param(key.c_str());
    return update_config_param(key.c_str(), value.c_str());
}

int save_midi_ports(const std::string& api, const std::string& out, const std::vector<std::string>& ins)
{
    int rc = CFG_OK;
    if (!api.empty())
        rc = put_key("MIDIapi", api);
    if (rc == CFG_OK)
        rc = put_key("MIDIout", out);
    for (int n = 0; n < CFG_MIDI_INPUTS && rc == CFG_OK; n++)
        rc = put_key(midi_in_key(n), n < (int)ins.size() ? ins[(size_t)n] : "");
    if (rc == CFG_OK) {
        if (!api.empty())
            Cfg_midi_api = api;
        Cfg_midi_out = out;
        for (int n = 0; n < CFG_MIDI_INPUTS; n++)
            Cfg_midi_in[n] = n < (int)ins.size() ? ins[(size_t)n] : "";
    }
    return rc;
}
