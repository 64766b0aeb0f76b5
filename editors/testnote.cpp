// testnote.cpp — the test note: one note held on the output while Play or Ctrl+T is.
#include <cstdlib>
#include <cstring>

#include "config/cfgfile.h"
#include "config/wavenames.h"
#include "editors/comfort.h"
#include "midi/mmmidi.h"
#include "platform/mmsystem.h"

// A whole number in min..max, or the default for anything else.
static int setting(const char* value, int min, int max, int dflt)
{
    while (*value == ' ' || *value == '\t')
        value++;
    char* end = nullptr;
    long v = strtol(value, &end, 10);
    if (end == value)
        return dflt;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        end++;
    if (*end != '\0' || v < min || v > max)
        return dflt;
    return (int)v;
}

test_note_settings read_test_note_settings()
{
    test_note_settings s = {60, 100, 1};
    config_reader rd{};
    if (!config_file_path(rd.fi.filepath, sizeof rd.fi.filepath) || load_file(&rd.fi) != 0)
        return s;
    char line[CFG_LINE_SIZE];
    bool seen[3] = {false, false, false};
    while (next_config_line(&rd, line)) {
        if (rd.key_cut || rd.value_cut)
            continue;
        const char* value = line + CFG_VALUE_AT;
        // The first line of a key counts, as for every key of the file.
        static const struct {
            const char* key;
            int min, max;
        } keys[] = {{"TestNote", 0, 127}, {"TestVelocity", 1, 127}, {"TestChannel", 1, 16}};
        int* fields[] = {&s.note, &s.velocity, &s.channel};
        for (int i = 0; i < 3; i++)
            if (strcmp(line, keys[i].key) == 0 && !seen[i]) {
                seen[i] = true;
                *fields[i] = setting(value, keys[i].min, keys[i].max, *fields[i]);
            }
    }
    free_file_buffer(&rd.fi);
    return s;
}

static bool Sounding = false;
static test_note_settings Playing;

void test_note(BOOL on) { test_note_on_channel(on, 0); }

void test_note_on_channel(BOOL on, int channel)
{
    if (on) {
        if (Sounding)
            return;
        Playing = read_test_note_settings();
        if (channel >= 1 && channel <= 16)
            Playing.channel = channel;
        Sounding = true;
        if (midiOutShortMsg(hMidiOut, (DWORD)(0x90 | (Playing.channel - 1)) |
                                          (DWORD)Playing.note << 8 |
                                          (DWORD)Playing.velocity << 16) == MMSYSERR_NOERROR)
            midi_out_told();
    } else {
        if (!Sounding)
            return;
        Sounding = false;
        // The note that sounds goes off, even when the settings changed meanwhile.
        if (midiOutShortMsg(hMidiOut, (DWORD)(0x80 | (Playing.channel - 1)) |
                                          (DWORD)Playing.note << 8 | (DWORD)0x40 << 16) ==
            MMSYSERR_NOERROR)
            midi_out_told();
    }
}
