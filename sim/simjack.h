// simjack.h — jvsim's own small JACK client: one client with a MIDI input and a
// MIDI output port, written on libjack and sharing nothing with the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct sim_jack;
typedef void (*sim_jack_input)(const uint8_t* bytes, size_t len, void* ctx);

// Opens client `name` with ports "in" and "out"; what arrives on "in" reaches
// on_input on a thread of its own (not JACK's), in order. Null with the reason.
sim_jack* sim_jack_open(const char* name, sim_jack_input on_input, void* ctx, std::string* err);
// One whole message out, at the start of the next cycle; from any thread.
void sim_jack_send(sim_jack* j, const uint8_t* bytes, size_t len);
// Closes the client (no input is handed on once it returns).
void sim_jack_close(sim_jack* j);
