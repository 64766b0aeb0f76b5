// wavenames.cpp — waveform names: the internal list, and the board and card lists indexed in their files.
#include "config/wavenames.h"

#include <cstdio>
#include <cstring>

#include "app/appglobals.h"

// ---------------------------------------------------------------- internal names

// The names live in writable storage because the lists hold plain char pointers;
// nothing ever writes them.
static char Internal_names[INTERNAL_WAVES_JV1000][16] = {
    "Ac Piano 1",   "SA Rhodes 1",  "SA Rhodes 2",  "E.Piano 1",    "E.Piano 2",    "Clav 1",
    "Organ 1",      "Jazz Organ",   "Pipe Organ",   "Nylon GTR",    "6STR GTR",     "GTR HARM",
    "Mute GTR 1",   "Pop Strat",    "Stratus",      "SYN GTR",      "Harp 1",       "SYN Bass",
    "Pick Bass",    "E.Bass",       "Fretless 1",   "Upright BS",   "Slap Bass 1",  "Slap & Pop",
    "Slap Bass 2",  "Slap Bass 3",  "Flute 1",      "Trumpet 1",    "Trombone 1",   "Harmon Mute1",
    "Alto Sax 1",   "Tenor Sax 1",  "French 1",     "Blow Pipe",    "Bottle",       "Trumpet SECT",
    "ST.Strings-R", "ST.Strings-L", "Mono Strings", "Pizz",         "SYN VOX 1",    "SYN VOX 2",
    "Male Ooh",     "ORG VOX",      "VOX Noise",    "Soft Pad",     "JP Strings",   "Pop Voice",
    "Fine Wine",    "Fantasynth",   "Fanta Bell",   "ORG Bell",     "Agogo",        "Bottle Hit",
    "Vibes",        "Marimba Wave", "Log Drum",     "DIGI Bell 1",  "DIGI Chime",   "Steel Drums",
    "MMM VOX",      "Spark VOX",    "Wave Scan",    "Wire String",  "Lead Wave",    "Synth Saw 1",
    "Synth Saw 2",  "Synth Saw 3",  "Synth Square", "Synth Pulse1", "Synth Pulse2", "Triangle",
    "Sine",         "ORG Click",    "White Noise",  "Wind Agogo",   "Metal Wind",   "Feedbackwave",
    "Anklungs",     "Wind Chimes",  "Rattles",      "Tin Wave",     "Spectrum 1",   "808 SNR 1",
    "90's Snare",   "Piccolo SN",   "LA Snare",     "Whack Snare",  "Rim Shot",     "Bright Kick",
    "Verb Kick",    "Round Kick",   "808 Kick",     "Closed HAT 1", "Closed HAT 2", "Open HAT 1",
    "Crash 1",      "Ride 1",       "Ride Bell 1",  "Power Tom Hi", "Power Tom Lo", "Cross Stick1",
    "808 Claps",    "Cowbell 1",    "Tambourine",   "Timbale",      "CGA Mute Hi",  "CGA Mute Lo",
    "CGA Slap",     "Conga Hi",     "Conga Lo",     "Maracas",      "Cabasa Cut",   "Cabasa Up",
    "Cabasa Down",  "REV Steel DR", "REV Tin Wave", "REV SN 1",     "REV SN 2",     "REV SN 3",
    "REV SN 4",     "REV Kick 1",   "REV Cup",      "REV Tom",      "REV Cow Bell", "REV TAMB",
    "REV Conga",    "REV Maracas",  "REV Crash 1",  "REV Brush 1",  "REV Brush 2",  "REV Brush 3",
    "REV Tom Hi",   "REV Tom Lo",   "REV Ride",     "REV Ped Hat",  "Brush Slap",   "Brush Swish",
    "Brush Roll",   "Tom Hi",       "Tom Lo",       "Ride 2",       "Pedal HAT 1",  "Open Triangl",
    "Ac Piano2 pA", "Ac Piano2 pB", "Ac Piano2 pC", "Ac Piano2 fA", "Ac Piano2 fB", "Ac Piano2 fC",
    "AcP 2 Thump",  "AcP 2 Up TH",
};

// The internal list keeps all 152 pointers; only its count follows the model.
static constexpr wavename_list internal_list()
{
    wavename_list l{};
    l.name_cnt = INTERNAL_WAVES_JV880;
    for (int i = 0; i < INTERNAL_WAVES_JV1000; i++)
        l.names[i] = Internal_names[i];
    return l;
}

// The board and card lists start with a count of 0, so get_waveform_text gives numbered texts for
// those groups until setup_wavenames fills them.
constinit wavename_list WaveNames[3] = {internal_list(), {}, {}};

// clang-format off
#define NO_FILE {0, 0, nullptr, "None"}
// clang-format on
file_info ExpWaveFile = NO_FILE;
file_info PcmWaveFile = NO_FILE;
file_info SelWavesExpFile = NO_FILE;
file_info SelWavesPcmFile = NO_FILE;
short ExpFileChanged = 0;
short PcmFileChanged = 0;

// ---------------------------------------------------------------- loading

void free_file_buffer(file_info* fi)
{
    // Names that setup_wavenames took from this block point into it, so their list must be rebuilt
    // before it is read again. The path stays in the record; a record without a block passes
    // through unharmed.
    if (fi->hmem) {
        GlobalUnlock(fi->hmem);
        GlobalFree(fi->hmem);
    }
    fi->hmem = 0;
    fi->bufr = nullptr;
    fi->bufr_siz = 0;
}

// The file is loaded into a local record first, so a failed load leaves the target with its old
// path and buffer. Only the bytes are read here; splitting them into names is left to
// setup_wavenames.
int read_waveform_file(HWND owner, const char* path, file_info* target)
{
    // The result of load_file is the index into this table, so the texts must keep the order of
    // its codes. Entry 0 is not shown, as 0 means success.
    static const char* const failure[4] = {"", "Open failed on %s", "No Memory for %s",
                                           "Read Error on %s"};
    file_info fi{};
    int rc;
    if (!path || strlen(path) >= FILEPATH_SIZE) {
        rc = 1;  // a path the record cannot hold names no file we could open
    } else {
        memcpy(fi.filepath, path, strlen(path) + 1);
        rc = load_file(&fi);
    }
    if (rc != 0) {
        char text[FILEPATH_SIZE + 64];
        snprintf(text, sizeof text, failure[rc], path ? path : "");
        windmsg(owner, text);
        return 0;
    }
    // From here on `path` is not read again, so a caller may pass the target's own filepath.
    memcpy(target->filepath, fi.filepath, FILEPATH_SIZE);
    // The old block goes only now that the new one is in. The handle then moves to the target,
    // which owns it from here, so fi must not be freed as well.
    free_file_buffer(target);
    target->hmem = fi.hmem;
    target->bufr = fi.bufr;
    target->bufr_siz = fi.bufr_siz;
    return 1;
}

// ---------------------------------------------------------------- name lists

int setup_wavenames(wavename_list* list, file_info* fi)
{
    // The buffer is split in place: line ends become zeros and the list points at the first
    // character of each name, so the list lives no longer than the block. Blank lines take no
    // number. For example "Ab\r\n\r\nCd" gives name 0 "Ab" and name 1 "Cd".
    list->name_cnt = 0;
    char* b = fi->bufr;
    DWORD n = b ? fi->bufr_siz : 0;
    // The last name may stop at end of file without a line end: it is ended in the spare byte after it,
    // when the block has one; without it that name cannot be ended and is dropped.
    bool spare = b && fi->hmem && GlobalSize(fi->hmem) > n;
    if (spare)
        b[n] = 0;

    bool inside = false;
    DWORD i = 0;
    for (; i < n; i++) {
        char c = b[i];
        if (c == '\r' || c == '\n') {
            b[i] = 0;
            inside = false;
        } else if (c == 0) {
            // A zero already in the data ends a name too, so a buffer split by an earlier call
            // gives the same names again.
            inside = false;
        } else if (!inside) {
            list->names[list->name_cnt++] = &b[i];
            inside = true;
        }
        // Stopping at 256 keeps the next store inside names[]. The loop then leaves with i on the
        // first character of the last name, still without its end.
        if (list->name_cnt >= MAX_WAVENAMES)
            break;
    }
    if (inside) {
        // The last name taken still ends at its own line end.
        while (i < n && b[i] != '\r' && b[i] != '\n' && b[i] != 0)
            i++;
        // With i at n the name ran to the end of the file: the zero in the spare byte ends it, or
        // else it is taken off the count.
        if (i < n)
            b[i] = 0;
        else if (!spare)
            list->name_cnt--;
    }
    // Clears pointers left from an earlier file, and the slot of a last name just dropped.
    for (int k = list->name_cnt; k < MAX_WAVENAMES; k++)
        list->names[k] = nullptr;
    return list->name_cnt;
}

const char* get_waveform_text(const dlg_bearings* tone)
{
    const unsigned char* m = tone->memloc;
    int group = (signed char)m[0];
    // The wave number comes as two 4-bit halves, high half first: 8 and 1 give 8 * 16 + 1 = 129.
    // The masks hold it to 0..255, within names[].
    int index = (m[1] & 0x0F) * 16 + (m[2] & 0x0F);
    static const char* const unnamed[3] = {"INT wave %d", "EXP wave %d", "PCM wave %d"};
    if (group >= 0 && group <= 2) {
        const wavename_list* l = &WaveNames[group];
        // The count decides, not the pointer: with the internal count at 129, wave 129 reads "INT
        // wave 129" although its name is in the list.
        if (index < l->name_cnt && l->names[index])
            return l->names[index];
        snprintf(Str, STR_SIZE, unnamed[group], index);
    } else {
        snprintf(Str, STR_SIZE, "Group %d, wave %d", group, index);
    }
    // Str is a shared buffer, so the text must be used or copied before something else writes
    // there.
    return Str;
}
