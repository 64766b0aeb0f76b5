// portchoice.h — which MIDI ports to use: the names a port is remembered by, how
// a wanted name finds its port, and which of command line, environment and
// KESTRO.CFG decides. Pure functions, shared by every driver and the program.
#pragma once

#include <string>
#include <vector>

#include "platform/mididrv.h"

#define PORT_MAX_INPUTS 8
// A remembered name is one value of KESTRO.CFG: at most 79 characters with the
// blank in front of it.
#define PORT_NAME_KEEP 78

// The name a port is remembered by. The ALSA sequencer numbers its clients and
// ports as they come ("jvsim:jvsim 128:0"); those numbers change from one start
// of a program to the next, so they are left out ("jvsim:jvsim"). Other APIs'
// names are kept as they are. The result is at most PORT_NAME_KEEP characters.
std::string PortRememberName(const std::string& system_name, const std::string& api);

// Index in names of the port a wanted name means: one whose name (or remembered
// name) equals it, else the first that contains it, ignoring case; -1 for none
// or an empty name.
int PortMatch(const std::vector<std::string>& names, const std::string& wanted,
              const std::string& api);

// Whether a port is one of KESTRO's own (all its clients are named KESTRO).
bool PortIsOurs(const std::string& name);

// What a driver opens, chosen from the system's ports (ours left out).
struct PORT_CHOICE {
    int out = -1;                      // index into outs; -1: none fits
    bool out_own = false;              // no output named and none to take: open our own port
    std::vector<int> ins;              // indices into ins, in the order they are listened to
    std::vector<std::string> missing;  // remembered names that matched no port
};
PORT_CHOICE PortChoose(const MIDI_SETTINGS& s, const std::vector<std::string>& ins,
                       const std::vector<std::string>& outs);

// Settings from the command line and environment, completed from KESTRO.CFG:
// each of API, output and inputs that neither gave is taken from the file.
// Nothing is taken for the built-in instrument or the capture driver's tests
// unless they ask for port names.
void PortApplyRemembered(MIDI_SETTINGS* s, const std::string& api, const std::string& out,
                         const std::vector<std::string>& ins);

// The names the MIDI system shows for KESTRO: every client is "KESTRO"; on the
// ALSA sequencer each port is "KESTRO" too, so `aconnect -l` lists client
// "KESTRO" with port "KESTRO" (RtMidi gives them the capabilities and the
// type of an application's MIDI port); JACK's ports are "in" and "out".
extern const char* const Port_client_name;
const char* PortOwnPortName(const std::string& api, bool input);
