// cfgports.h — the MIDI ports KESTRO.CFG remembers: MIDIapi, MIDIout and
// MIDIin1 ... MIDIin8, each one port name.
#pragma once

#include <string>
#include <vector>

#define CFG_MIDI_INPUTS 8

// As the file gave them at start-up (empty: not in the file).
extern std::string Cfg_midi_api;
extern std::string Cfg_midi_out;
extern std::string Cfg_midi_in[CFG_MIDI_INPUTS];

// Forgets them (configure, before it reads the file).
void forget_port_keys();
// The key MIDIin1..MIDIin8 of input n (0..7).
std::string midi_in_key(int n);
// Takes one of the port keys from a line of the file; other keys are ignored.
void apply_port_key(const char* key, const char* value_part);
// The remembered inputs, in key order, the empty ones left out.
std::vector<std::string> remembered_inputs();
// Writes the choice: MIDIapi (when api is not empty), MIDIout, and one MIDIinN per
// input; the MIDIinN keys of inputs no longer chosen are removed, all in one
// rewrite of the file. CFG_OK, or rewrite_config's failure. What was written is
// also what Cfg_midi_* hold afterwards.
int save_midi_ports(const std::string& api, const std::string& out,
                    const std::vector<std::string>& ins);
