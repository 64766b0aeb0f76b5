// builtin.cpp — the simulated instrument as the virtual driver's instrument: made
// from the MIDI settings (model, unit, start patch), reached over a timed wire.
#include "shell/builtin.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "sim/jvsim.h"

namespace {

// MIDI's 31,250 baud and a short think before replying, so transfers pace the
// way they do with the instrument.
constexpr int WIRE_BAUD = 31250;
constexpr int REPLY_DELAY_MS = 5;

bool parse_model(void*, const char* text, std::string* name)
{
    jvsim_model m;
    if (!jvsim_parse_model(text, &m))
        return false;
    *name = jvsim_model_name(m);
    return true;
}

// A start patch that cannot be had leaves the default one, and says so.
void load_patch(jvsim* sim, const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f.is_open()) {
        fprintf(stderr, "kestro: cannot read %s; the built-in instrument keeps its default patch\n",
                path.c_str());
        return;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
    if (bytes.empty() || !jvsim_load_syx(sim, bytes.data(), bytes.size()))
        fprintf(stderr,
                "kestro: %s is not a patch file; the built-in instrument keeps its default patch\n",
                path.c_str());
}

void* create_sim(void*, const MIDI_SETTINGS& s, std::string* name)
{
    jvsim_model model = JVSIM_JV880;
    if (!jvsim_parse_model(s.virtual_model, &model))
        fprintf(stderr,
                "kestro: unknown instrument model '%s'; the built-in instrument is a JV-880\n",
                s.virtual_model.c_str());
    int unit = s.virtual_unit;
    if (unit < 17 || unit > 32)
        unit = 17;
    *name = jvsim_model_name(model);
    jvsim* sim = jvsim_create(model, unit);
    if (sim && !s.virtual_patch.empty())
        load_patch(sim, s.virtual_patch);
    return sim;
}

void destroy_sim(void* sim) { jvsim_destroy((jvsim*)sim); }

void* open_wire(void* sim, MIDI_WIRE_DELIVER deliver, void* user)
{
    return jvsim_port_create(
        (jvsim*)sim, WIRE_BAUD, REPLY_DELAY_MS,
        [deliver, user](const uint8_t* bytes, size_t len) { deliver(user, bytes, len); });
}

void send_wire(void* wire, const uint8_t* bytes, size_t len)
{
    jvsim_port_send((jvsim_port*)wire, bytes, len);
}

void close_wire(void* wire) { jvsim_port_destroy((jvsim_port*)wire); }

void set_clock(void* wire, int64_t (*skew_us)(void*), void* ctx)
{
    jvsim_port_set_clock((jvsim_port*)wire, skew_us, ctx);
}

long long next_due_us(void* wire) { return jvsim_port_next_due_us((jvsim_port*)wire); }

void settle(void* wire) { jvsim_port_settle((jvsim_port*)wire); }

}  // namespace

const MIDI_INSTRUMENT Builtin_instrument = {
    .ctx = nullptr,
    .model = parse_model,
    .models = "JV-80, JV-880, JV-90 or JV-1000",
    .create = create_sim,
    .destroy = destroy_sim,
    .open = open_wire,
    .send = send_wire,
    .close = close_wire,
    .set_clock = set_clock,
    .next_due_us = next_due_us,
    .settle = settle,
};
