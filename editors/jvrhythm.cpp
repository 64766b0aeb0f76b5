// jvrhythm.cpp — the Rhythm Set window. It holds the set it last got or read;
// each control of the chosen note writes its byte and sends it at once, as the
// tone editors do, through the same control rows; whole notes (a paste, a swap,
// an undo) go out through the area engine, paced as writes to memory are.
#include "editors/jvrhythm.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <strings.h>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/filedlg.h"
#include "app/keepsound.h"
#include "app/mmtimer.h"
#include "app/winplace.h"
#include "config/wavenames.h"
#include "editors/comfort.h"
#include "editors/controls.h"
#include "editors/envpic.h"
#include "editors/jvtva.h"
#include "editors/modeask.h"
#include "editors/perfdata.h"
#include "editors/seldlg.h"
#include "jv/jvarea.h"
#include "jv/jvareafile.h"
#include "jv/jvsysex.h"
#include "jv/sysexown.h"
#include "midi/mmmidi.h"
#include "platform/mmsystem.h"
#include "resources/menuids.h"
#include "resources/rhythmids.h"
#include "settings/settings.h"

namespace {

// Random pitch depth in cents, one per step.
// clang-format off
const char* const Random_cents[16] = {
    "0", "5", "10", "20", "30", "40", "50", "70", "100", "200", "300", "400", "500", "600", "800",
    "1200",
};
// clang-format on

#define BAR(key, id, text)                                            \
    {                                                                 \
        BLOCK_RHYTHM_NOTE, key, CTL_BAR, id, 0, id##_TEXT, 1, 0, text \
    }
// clang-format off
constexpr control_row Rhythm_controls[] = {
    {BLOCK_RHYTHM_NOTE, RN_WAVE_GROUP, CTL_RADIO, IDC_RHY_INTERNAL, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_RHYTHM_NOTE, RN_WAVE_NUMBER, CTL_LIST, IDC_RHY_WAVE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_RHYTHM_NOTE, RN_TONE_SWITCH, CTL_CHECK, IDC_RHY_SWITCH, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    BAR(RN_COARSE_TUNE, IDC_RHY_SOURCE, VT_RULE(VT_PLAIN)),
    BAR(RN_FINE_TUNE, IDC_RHY_FINE, VT_RULE(VT_CENTRED)),
    BAR(RN_MUTE_GROUP, IDC_RHY_MUTE, VT_RULE(VT_PLAIN)),
    BAR(RN_RANDOM_PITCH, IDC_RHY_RANDOM, VT_TABLE_OF(Random_cents)),
    BAR(RN_BEND_RANGE, IDC_RHY_BEND, VT_RULE(VT_PLAIN)),
    {BLOCK_RHYTHM_NOTE, RN_ENV_MODE, CTL_PAIR, IDC_RHY_NO_SUSTAIN, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    BAR(RN_PENV_VELOCITY_SENS, IDC_RHY_P_VEL, VT_RULE(VT_CENTRED)),
    BAR(RN_PENV_VELOCITY_TIME, IDC_RHY_P_VTIME, VT_TABLE_OF(Tva_text1)),
    BAR(RN_PENV_DEPTH, IDC_RHY_P_DEPTH, VT_RULE(VT_CENTRED)),
    BAR(RN_PENV_T1, IDC_RHY_P_T1, VT_RULE(VT_PLAIN)),
    BAR(RN_PENV_L1, IDC_RHY_P_L1, VT_RULE(VT_CENTRED)),
    BAR(RN_PENV_T2, IDC_RHY_P_T2, VT_RULE(VT_PLAIN)),
    BAR(RN_PENV_L2, IDC_RHY_P_L2, VT_RULE(VT_CENTRED)),
    BAR(RN_PENV_T3, IDC_RHY_P_T3, VT_RULE(VT_PLAIN)),
    BAR(RN_PENV_L3, IDC_RHY_P_L3, VT_RULE(VT_CENTRED)),
    BAR(RN_PENV_T4, IDC_RHY_P_T4, VT_RULE(VT_PLAIN)),
    BAR(RN_PENV_L4, IDC_RHY_P_L4, VT_RULE(VT_CENTRED)),
    {BLOCK_RHYTHM_NOTE, RN_FILTER_MODE, CTL_RADIO, IDC_RHY_F_OFF, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    BAR(RN_CUTOFF, IDC_RHY_CUTOFF, VT_RULE(VT_PLAIN)),
    BAR(RN_RESONANCE, IDC_RHY_RESONANCE, VT_RULE(VT_PLAIN)),
    {BLOCK_RHYTHM_NOTE, RN_RESONANCE_MODE, CTL_PAIR, IDC_RHY_SOFT, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    BAR(RN_TVF_VELOCITY_SENS, IDC_RHY_F_VEL, VT_RULE(VT_CENTRED)),
    BAR(RN_TVF_VELOCITY_TIME, IDC_RHY_F_VTIME, VT_TABLE_OF(Tva_text1)),
    BAR(RN_TVF_ENV_DEPTH, IDC_RHY_F_DEPTH, VT_RULE(VT_CENTRED)),
    BAR(RN_TVF_T1, IDC_RHY_F_T1, VT_RULE(VT_PLAIN)),
    BAR(RN_TVF_L1, IDC_RHY_F_L1, VT_RULE(VT_PLAIN)),
    BAR(RN_TVF_T2, IDC_RHY_F_T2, VT_RULE(VT_PLAIN)),
    BAR(RN_TVF_L2, IDC_RHY_F_L2, VT_RULE(VT_PLAIN)),
    BAR(RN_TVF_T3, IDC_RHY_F_T3, VT_RULE(VT_PLAIN)),
    BAR(RN_TVF_L3, IDC_RHY_F_L3, VT_RULE(VT_PLAIN)),
    BAR(RN_TVF_T4, IDC_RHY_F_T4, VT_RULE(VT_PLAIN)),
    BAR(RN_TVF_L4, IDC_RHY_F_L4, VT_RULE(VT_PLAIN)),
    BAR(RN_LEVEL, IDC_RHY_LEVEL, VT_RULE(VT_PLAIN)),
    BAR(RN_PAN, IDC_RHY_PAN, VT_RULE(VT_PAN)),
    BAR(RN_TVA_VELOCITY_SENS, IDC_RHY_A_VEL, VT_RULE(VT_CENTRED)),
    BAR(RN_TVA_VELOCITY_TIME, IDC_RHY_A_VTIME, VT_TABLE_OF(Tva_text1)),
    BAR(RN_TVA_T1, IDC_RHY_A_T1, VT_RULE(VT_PLAIN)),
    BAR(RN_TVA_L1, IDC_RHY_A_L1, VT_RULE(VT_PLAIN)),
    BAR(RN_TVA_T2, IDC_RHY_A_T2, VT_RULE(VT_PLAIN)),
    BAR(RN_TVA_L2, IDC_RHY_A_L2, VT_RULE(VT_PLAIN)),
    BAR(RN_TVA_T3, IDC_RHY_A_T3, VT_RULE(VT_PLAIN)),
    BAR(RN_TVA_L3, IDC_RHY_A_L3, VT_RULE(VT_PLAIN)),
    BAR(RN_TVA_T4, IDC_RHY_A_T4, VT_RULE(VT_PLAIN)),
    BAR(RN_DRY_LEVEL, IDC_RHY_DRY, VT_RULE(VT_PLAIN)),
    BAR(RN_REVERB_SEND, IDC_RHY_REVERB, VT_RULE(VT_PLAIN)),
    BAR(RN_CHORUS_SEND, IDC_RHY_CHORUS, VT_RULE(VT_PLAIN)),
    {BLOCK_RHYTHM_NOTE, RN_OUTPUT_SELECT, CTL_PAIR, IDC_RHY_MAIN, 0, 0, 1, IDC_RHY_OUTPUT_LABEL,
     VT_RULE(VT_PLAIN)},
};
// clang-format on
#undef BAR
constexpr int N_CONTROLS = int(sizeof Rhythm_controls / sizeof Rhythm_controls[0]);
static_assert(controls_match(Rhythm_controls, Rhythm_ids),
              "each template control has its row, each row its control");

// Posted when an area job has ended, so that boxes open from the window's own
// message and never inside a timeout.
const UINT WM_RHY_ENDED = WM_USER + 41;
// A poll re-arms itself while the engine is still running, so this is also the longest a finished
// job waits, give or take the timer, before its end is noticed.
const WORD POLL_MS = 10;

// What the running job was started for, kept in St.action so that ended knows what comes next.
// Opening the window goes through ACT_MODE_READ, then ACT_MODE_SET if the user agrees to change
// mode, then ACT_GET. ACT_NOTES, the sending of changed notes, needs nothing more once it is done.
enum pending { ACT_NONE, ACT_MODE_READ, ACT_MODE_SET, ACT_GET, ACT_PUT, ACT_READ_PUT, ACT_NOTES };

// Room for one note at its full size. Sends, comparisons and files use the first St.size bytes of
// it, while copies between sets move the whole array.
typedef unsigned char note_bytes[RHYTHM_NOTE_SIZE];

// One undoable change, held as two whole copies of the set. Undo puts back before and redo puts
// back after, so neither needs to know which control or command made the change.
struct rhythm_step {
    std::vector<unsigned char> before, after;  // the whole set, RHYTHM_NOTES x RHYTHM_NOTE_SIZE
};
// The oldest step is dropped beyond this number; each one costs two copies of all 61 notes.
#define RHYTHM_MAX_STEPS 200

// The window's whole state. It is static, so the set, the clip and the history outlive the window
// and are there when it opens again. St.notes is the working copy that the controls, pictures and
// keyboard read.
struct rhythm_state {
    // Indexed from 0 for note 36, so note 38 is notes[2] and the last, note 96, is notes[60].
    note_bytes notes[RHYTHM_NOTES];     // what the window shows and the instrument was told
    note_bytes original[RHYTHM_NOTES];  // as last got or read, for Compare
    note_bytes edited[RHYTHM_NOTES];    // the edits, while the original is compared
    bool held = false;                  // a set has been got or read
    int size = RHYTHM_NOTE_SIZE_JV880;  // bytes of a note as got or read
    int chosen = 2;                     // note 38, the snare of most sets
    int copied = -1;                    // the note copied, -1 for none
    // A copy of the bytes as they were at the Copy, so later edits of the copied note do not
    // change what a paste brings.
    note_bytes clip;
    bool comparing = false;
    // Its memloc points into notes, so a control that writes through it changes the set itself.
    // show_note must point it anew whenever another note is chosen.
    dlg_bearings note{};  // the chosen note, as the controls and the pictures find it
    int action = ACT_NONE;
    // Shared by Get and Put: a Get fills it while the job runs and ended reads it afterwards.
    // can_send_notes keeps a second transfer from starting over it.
    area_image img;
    // The history: the step open, and those taken.
    bool step_open = false;
    // The control or command the open step belongs to. Further changes from the same one join the
    // step; another one closes it.
    int step_ctl = 0;
    note_bytes step_before[RHYTHM_NOTES];
    std::vector<rhythm_step> undo, redo;
    int channel = 10;
    int sounding = -1;  // the note the keyboard sounds, -1 none
    // Remembered from the note-on, because the channel may be changed in the Performance window
    // before the key is released.
    int sounding_channel = 10;
};
rhythm_state St;
// hwnd is set in WM_INITDIALOG and cleared in WM_DESTROY, so 0 means the window is closed.
dlg_node Node = {nullptr, nullptr, 0};

HWND dlg_of() { return Node.hwnd; }

// The models whose note layout the window can edit; rhythm_open refuses the others before creating
// anything.
bool model_known() { return JVType == JV80 || JVType == JV880; }

const char* model_name()
{
    return JVType == JV80    ? "JV-80"
           : JVType == JV880 ? "JV-880"
           : JVType == JV90  ? "JV-90"
                             : "JV-1000";
}

// The address of note k, counted from 0, in the temporary rhythm set. The second address byte
// selects the note: k = 2 (note 38) gives 42h and k = 60 (note 96) gives 7Ch. take_image reverses
// this to place what arrives.
void note_addr(int k, jvaddr* a)
{
    area_where w = {AREA_KIND_RHYTHM, -1, 0, k};
    area_base(w, a);
    a->adr_bytes[1] = (unsigned char)(0x40 + k);  // area_base leaves note 0 at 40h too
}

void status(const char* text)
{
    if (HWND d = dlg_of())
        SetDlgItemText(d, IDC_RHY_STATUS, text);
}

// ---------------------------------------------------------------- texts

void rhy_text(char* buf, size_t size, int id, int value)
{
    if (id == IDC_RHY_SOURCE) {
        // The source key is shown as a key name, so 38 reads "D2".
        rhythm_note_name(value, buf, (int)size);
    } else if (id == IDC_RHY_MUTE && value == 0) {
        snprintf(buf, size, "Off");
    } else if (id == IDC_RHY_PAN && value >= 128) {
        snprintf(buf, size, "Rnd");
    } else {
        control_text(buf, size, Rhythm_controls, N_CONTROLS, id, value);
    }
}

// The wave's name as the waveform selector lists it, or "" where the group's
// list is not configured or has no such wave.
const char* wave_name(int group, int number)
{
    if (group < 0 || group > 2)
        return "";
    const wavename_list& l = WaveNames[group];
    // Three limits apply: the names loaded, the size of the array, and entries left null. The
    // result is then a usable string, and callers test its first character to see whether there is
    // a name.
    if (number < 0 || number >= l.name_cnt || number >= MAX_WAVENAMES || l.names[number] == nullptr)
        return "";
    return l.names[number];
}

const char* const Group_names[3] = {"internal", "board", "card"};

// "D2 (38): internal wave 12, Snare 1"
void describe_key(int k, char* buf, size_t size)
{
    const unsigned char* n = St.notes[k];
    char name[8];
    rhythm_note_name(RHYTHM_FIRST_NOTE + k, name, sizeof name);
    if (!St.held) {
        snprintf(buf, size, "%s (%d)", name, RHYTHM_FIRST_NOTE + k);
        return;
    }
    // A group byte above 2 is treated as internal, which keeps the index inside Group_names.
    int g = n[0] <= 2 ? n[0] : 0;
    int w = nibble_read(n + 1);
    const char* wn = wave_name(g, w);
    // Waves are stored from 0 and shown from 1, so a stored 11 reads "wave 12". The comma appears
    // only when there is a name to follow it.
    snprintf(buf, size, "%s (%d): %s wave %d%s%s%s", name, RHYTHM_FIRST_NOTE + k, Group_names[g],
             w + 1, *wn ? ", " : "", wn, n[3] == 0 ? " (tone off)" : "");
}

// ---------------------------------------------------------------- showing

void fill_wave_list(HWND dlg)
{
    const unsigned char* n = St.notes[St.chosen];
    int g = n[0] <= 2 ? n[0] : 0;
    HWND list = GetDlgItem(dlg, IDC_RHY_WAVE);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    // All the numbers up to the parameter's maximum are listed, named or not, so that the list
    // index is the stored wave number. The selection code in command relies on that.
    const int max = param_rows(BLOCK_RHYTHM_NOTE).rows[RN_WAVE_NUMBER].max;
    for (int i = 0; i <= max; i++) {
        char item[64];
        const char* wn = wave_name(g, i);
        snprintf(item, sizeof item, "%d%s%s", i + 1, *wn ? " " : "", wn);
        SendMessage(list, CB_ADDSTRING, 0, (LPARAM)item);
    }
    SendMessage(list, CB_SETCURSEL, (WPARAM)nibble_read(n + 1), 0);
}

void redraw(HWND dlg, int id)
{
    if (HWND w = GetDlgItem(dlg, id)) {
        // Invalidates without erasing and paints at once, so a picture keeps up with a dragged
        // scroll bar instead of waiting for the queue to empty.
        InvalidateRect(w, nullptr, FALSE);
        UpdateWindow(w);
    }
}

void redraw_pictures(HWND dlg)
{
    redraw(dlg, IDC_RHY_PITCH_PIC);
    redraw(dlg, IDC_RHY_TVF_PIC);
    redraw(dlg, IDC_RHY_TVA_PIC);
}

// Rows a model lacks, or a set read without, are hidden with their labels.
bool row_shown(const control_row& c)
{
    const param_row& r = row_of(c);
    // Both tests are needed: the model may have the parameter while the set held has notes too
    // short to contain it.
    return param_on_model(BLOCK_RHYTHM_NOTE, c.key, JVType) && r.offset < St.size;
}

// Shows or hides each row by model and note size, and enables or greys it by whether a set is
// held. The history and clipboard buttons follow their own state on top of that, so it is also
// called when just the history has changed.
void show_controls(HWND dlg, bool enable)
{
    for (const control_row& c : Rhythm_controls) {
        const param_row& r = row_of(c);
        // The number of dialog controls one row stands for: a radio row has one button per value,
        // so a range of 0 to 2 gives three with consecutive ids, and a pair has two.
        int span = c.kind == CTL_RADIO ? r.max - r.min + 1 : c.kind == CTL_PAIR ? 2 : 1;
        bool shown = row_shown(c);
        for (int i = 0; i < span; i++) {
            // The second button of a pair has its own id when the row names one, otherwise the id
            // after the first.
            int id = c.kind == CTL_PAIR && i == 1 ? (c.second ? c.second : c.id + 1) : c.id + i;
            ShowWindow(GetDlgItem(dlg, id), shown ? SW_SHOW : SW_HIDE);
            EnableWindow(GetDlgItem(dlg, id), enable);
        }
        if (c.text_id)
            ShowWindow(GetDlgItem(dlg, c.text_id), shown ? SW_SHOW : SW_HIDE);
        if (c.label)
            ShowWindow(GetDlgItem(dlg, c.label), shown ? SW_SHOW : SW_HIDE);
    }
    static const int needs_set[] = {IDC_RHY_COPY,        IDC_RHY_PASTE, IDC_RHY_SWAP,
                                    IDC_RHY_PASTE_RANGE, IDC_RHY_PUT,   IDC_RHY_WRITE,
                                    IDC_RHY_UNDO,        IDC_RHY_REDO,  IDC_RHY_COMPARE};
    for (int id : needs_set)
        EnableWindow(GetDlgItem(dlg, id), enable);
    // Narrows what the loop above enabled: Undo and Redo need a step to take, and the paste and
    // swap buttons need a copied note.
    if (enable) {
        EnableWindow(GetDlgItem(dlg, IDC_RHY_UNDO), !St.undo.empty());
        EnableWindow(GetDlgItem(dlg, IDC_RHY_REDO), !St.redo.empty());
        EnableWindow(GetDlgItem(dlg, IDC_RHY_PASTE), St.copied >= 0);
        EnableWindow(GetDlgItem(dlg, IDC_RHY_SWAP), St.copied >= 0);
        EnableWindow(GetDlgItem(dlg, IDC_RHY_PASTE_RANGE), St.copied >= 0);
    }
}

// The chosen note, its controls and pictures, the keyboard: all as held now.
void show_note(HWND dlg)
{
    // The bearings must point at the chosen note before tone_init_controls uses them to load the
    // controls.
    note_addr(St.chosen, &St.note.jvloc);
    St.note.memloc = St.notes[St.chosen];
    St.note.count = (short)St.size;
    char line[96], name[8];
    rhythm_note_name(RHYTHM_FIRST_NOTE + St.chosen, name, sizeof name);
    // Without a set the line tells the user how to get one, as the controls below are greyed.
    snprintf(line, sizeof line, "Note %s (%d)%s", name, RHYTHM_FIRST_NOTE + St.chosen,
             St.held ? "" : ": get the rhythm set from the JV, or read a file");
    SetDlgItemText(dlg, IDC_RHY_NOTE, line);
    tone_init_controls(dlg, &St.note, Rhythm_controls, N_CONTROLS, rhy_text);
    fill_wave_list(dlg);
    show_controls(dlg, St.held);
    if (St.copied >= 0) {
        rhythm_note_name(RHYTHM_FIRST_NOTE + St.copied, name, sizeof name);
        snprintf(line, sizeof line, "Copied: %s (%d)", name, RHYTHM_FIRST_NOTE + St.copied);
    } else {
        snprintf(line, sizeof line, "Nothing copied");
    }
    SetDlgItemText(dlg, IDC_RHY_CLIP, line);
    CheckDlgButton(dlg, IDC_RHY_COMPARE, St.comparing ? BST_CHECKED : BST_UNCHECKED);
    redraw(dlg, IDC_RHY_KEYS);
    redraw_pictures(dlg);
}

// An index outside the set or the note already chosen is ignored, which spares refilling all the
// controls and the wave list.
void choose(HWND dlg, int k)
{
    if (k < 0 || k >= RHYTHM_NOTES || k == St.chosen)
        return;
    St.chosen = k;
    show_note(dlg);
}

// ---------------------------------------------------------------- sending whole notes

// The notes that differ from `than` go out, one data set each: one at once, more
// through the area engine. FALSE (nothing sent) when the engine is busy.
bool send_changed(const note_bytes* than)
{
    int changed[RHYTHM_NOTES], n = 0;
    for (int k = 0; k < RHYTHM_NOTES; k++)
        if (memcmp(St.notes[k], than[k], (size_t)St.size) != 0)
            changed[n++] = k;
    // Nothing differs, which counts as success: callers go on to record or show the result.
    if (n == 0)
        return true;
    if (n == 1) {
        jvaddr a;
        note_addr(changed[0], &a);
        // A single note goes straight out and starts no area job, so callers look at the engine's
        // status before they call watch.
        jv_send(&a, St.notes[changed[0]], (short)St.size);
        return true;
    }
    St.img.n = 0;
    for (int i = 0; i < n; i++) {
        area_set& s = St.img.set[St.img.n++];
        note_addr(changed[i], &s.addr);
        s.size = (short)St.size;
        memcpy(s.data, St.notes[changed[i]], (size_t)St.size);
    }
    area_where w = {AREA_KIND_RHYTHM, -1, 0, -1};
    return area_start_put(w, &St.img);
}

void ended(HWND dlg);

// Whether a transfer of the window's can start now: none of its own runs.
bool can_send_notes()
{
    // A job over but not yet reported is reported first.
    if (St.action != ACT_NONE && area_status() != BANK_RUNNING && dlg_of())
        ended(dlg_of());
    // Tested again because ended can itself start a follow-up job, such as the Get after the mode
    // was read.
    if (area_status() == BANK_RUNNING || St.action != ACT_NONE) {
        status(TRANSFER_BUSY_TEXT);
        return false;
    }
    return true;
}

// Runs from the timer while a job is under way. It touches no controls and posts a message for the
// window to act on; with the window closed it simply stops.
void poll(DWORD_PTR)
{
    if (area_status() == BANK_RUNNING) {
        // One-shot, so each check arms the next and calls cannot pile up.
        timeoutSet(POLL_MS, 1, poll, 0, TIME_ONESHOT);
        return;
    }
    if (HWND d = dlg_of())
        PostMessage(d, WM_RHY_ENDED, 0, 0);
}

// Call it just after a job has been started. It records what the job is for and begins polling for
// its end.
void watch(int action)
{
    St.action = action;
    timeoutSet(POLL_MS, 1, poll, 0, TIME_ONESHOT);
}

// ---------------------------------------------------------------- history

void buttons_follow(HWND dlg) { show_controls(dlg, St.held); }

void step_end(HWND dlg);

// Opens a step for control ctl with a copy of the set before the change, so call it before writing
// to St.notes. A drag calls it for each scroll message; the repeats return early and the first
// copy stays as the step's starting point.
void step_begin(HWND dlg, int ctl)
{
    if (St.step_open && St.step_ctl == ctl)
        return;
    step_end(dlg);
    memcpy(St.step_before, St.notes, sizeof St.notes);
    St.step_open = true;
    St.step_ctl = ctl;
}

// Closes the open step and puts it in the history if the set really changed. It does nothing when
// no step is open, so commands call it first without checking. dlg may be 0 while the window is
// being destroyed, and the buttons are then left alone.
void step_end(HWND dlg)
{
    if (!St.step_open)
        return;
    St.step_open = false;
    // A bar moved and brought back, or a click on the value already set, leaves no empty step for
    // undo to walk through.
    if (memcmp(St.step_before, St.notes, sizeof St.notes) == 0)
        return;
    rhythm_step s;
    s.before.assign((const unsigned char*)St.step_before,
                    (const unsigned char*)St.step_before + sizeof St.step_before);
    s.after.assign((const unsigned char*)St.notes,
                   (const unsigned char*)St.notes + sizeof St.notes);
    St.undo.push_back(std::move(s));
    if (St.undo.size() > RHYTHM_MAX_STEPS)
        St.undo.erase(St.undo.begin());
    // A new change starts another line of history, so the steps undone before it can no longer be
    // redone.
    St.redo.clear();
    if (dlg)
        buttons_follow(dlg);
}

// Undo (back) or redo: the set becomes the step's other side and what changed goes out.
void undo_redo(HWND dlg, bool back)
{
    // Comes before the lists are looked at: an edit still open becomes the newest step, which undo
    // then takes back, and it empties the redo list.
    step_end(dlg);
    std::vector<rhythm_step>& from = back ? St.undo : St.redo;
    std::vector<rhythm_step>& to = back ? St.redo : St.undo;
    if (from.empty() || St.comparing || !can_send_notes())
        return;
    // What the instrument holds at this moment. send_changed measures the new set against it, and
    // it is put back if the sending is refused.
    note_bytes now[RHYTHM_NOTES];
    memcpy(now, St.notes, sizeof now);
    const rhythm_step& s = from.back();
    memcpy(St.notes, (back ? s.before : s.after).data(), sizeof St.notes);
    if (!send_changed(now)) {
        memcpy(St.notes, now, sizeof now);
        return;
    }
    // Holds when several notes went out as a job; a single note is already sent and has no end to
    // wait for.
    if (area_status() == BANK_RUNNING)
        watch(ACT_NOTES);
    // The step moves to the other list only after the sending was accepted, so a refusal leaves
    // the history as it was.
    to.push_back(from.back());
    from.pop_back();
    show_note(dlg);
}

// Refuses an edit while the original is shown; TRUE when it may go ahead.
bool may_edit(HWND dlg)
{
    if (!St.comparing)
        return true;
    windmsg(dlg, Compare_refusal);
    // The control may already show the refused value, so all of them are loaded again from the
    // set.
    show_note(dlg);
    return false;
}

// Switches between the edits and the set as last got or read. The edits are parked in St.edited,
// the other side is put into St.notes, and the notes that differ are sent so that the instrument
// plays what is shown. No history step is made.
void compare(HWND dlg)
{
    step_end(dlg);
    if (!can_send_notes()) {
        // The click may have changed the box already, so it is set back to the state that still
        // holds.
        CheckDlgButton(dlg, IDC_RHY_COMPARE, St.comparing ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    note_bytes now[RHYTHM_NOTES];
    memcpy(now, St.notes, sizeof now);
    if (!St.comparing) {
        memcpy(St.edited, St.notes, sizeof St.notes);
        memcpy(St.notes, St.original, sizeof St.notes);
    } else {
        memcpy(St.notes, St.edited, sizeof St.notes);
    }
    if (!send_changed(now)) {
        memcpy(St.notes, now, sizeof now);
        CheckDlgButton(dlg, IDC_RHY_COMPARE, St.comparing ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    if (area_status() == BANK_RUNNING)
        watch(ACT_NOTES);
    // Flipped once the sending is accepted; until then a failure can put back St.notes and leave
    // the mode untouched.
    St.comparing = !St.comparing;
    status(St.comparing ? "Comparing: the rhythm set as it was got or read" : "");
    show_note(dlg);
}

// ---------------------------------------------------------------- copy, paste, swap

// A key typed as a note number (36..96) or a name ("C2", "F#3"); -1 for neither.
int parse_key(const char* text)
{
    while (*text == ' ')
        text++;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    // Taken as a number only if the whole text is digits; otherwise it is tried as a name.
    if (end != text && *end == '\0')
        return v >= RHYTHM_FIRST_NOTE && v < RHYTHM_FIRST_NOTE + RHYTHM_NOTES ? (int)v : -1;
    // Compares with the names the window itself shows, ignoring case, so names are accepted with
    // sharps and not flats.
    for (int n = RHYTHM_FIRST_NOTE; n < RHYTHM_FIRST_NOTE + RHYTHM_NOTES; n++) {
        char name[8];
        rhythm_note_name(n, name, sizeof name);
        if (strcasecmp(name, text) == 0)
            return n;
    }
    return -1;
}

// Changes the set by `edit`, as one step, and sends the notes it changed.
template <typename F>
void whole_notes_edit(HWND dlg, int ctl, F edit)
{
    if (!may_edit(dlg) || !can_send_notes())
        return;
    // An edit still open is closed first, so that this change is undone by itself.
    step_end(dlg);
    note_bytes before[RHYTHM_NOTES];
    memcpy(before, St.notes, sizeof before);
    edit();
    if (!send_changed(before)) {
        memcpy(St.notes, before, sizeof before);
        return;
    }
    if (area_status() == BANK_RUNNING)
        watch(ACT_NOTES);
    // The step is built by hand after the sending, with the earlier copy as its before side, and
    // closed at once. If edit changed nothing, step_end drops it.
    memcpy(St.step_before, before, sizeof before);
    St.step_open = true;
    St.step_ctl = ctl;
    step_end(dlg);
    show_note(dlg);
}

void paste_range(HWND dlg)
{
    char a[16] = "", b[16] = "";
    GetDlgItemText(dlg, IDC_RHY_FROM, a, sizeof a);
    GetDlgItemText(dlg, IDC_RHY_TO, b, sizeof b);
    int lo = parse_key(a), hi = parse_key(b);
    if (lo < 0 || hi < 0) {
        windmsg(dlg, "Type the range's keys as note numbers 36 to 96 or names C2 to C7.");
        return;
    }
    // The ends may be typed in either order: "C3" to "C2" becomes 36 to 48.
    if (lo > hi) {
        int t = lo;
        lo = hi;
        hi = t;
    }
    // Each key keeps what makes it its own drum: its wave and its source key.
    const param_table& t = param_rows(BLOCK_RHYTHM_NOTE);
    // Copies parameter by parameter instead of the whole note, so that the three skipped ones keep
    // each key's own values.
    whole_notes_edit(dlg, IDC_RHY_PASTE_RANGE, [&] {
        for (int n = lo; n <= hi; n++) {
            unsigned char* to = St.notes[n - RHYTHM_FIRST_NOTE];
            for (int key = 0; key < t.count; key++) {
                if (key == RN_WAVE_GROUP || key == RN_WAVE_NUMBER || key == RN_COARSE_TUNE)
                    continue;
                const param_row& r = t.rows[key];
                // Leaves out parameters that lie beyond the notes of the set held.
                if (r.offset + r.size <= St.size)
                    memcpy(to + r.offset, St.clip + r.offset, (size_t)r.size);
            }
        }
    });
}

// ---------------------------------------------------------------- transfers

void start_get(HWND dlg)
{
    step_end(dlg);
    if (!can_send_notes())
        return;
    area_where w = {AREA_KIND_RHYTHM, -1, 0, -1};
    if (area_start_get(w, false, &St.img)) {
        status("Getting the rhythm set...");
        watch(ACT_GET);
    }
}

// Sends all 61 notes whether or not they were changed. action tells ended which message to give:
// ACT_PUT for the Put button, ACT_READ_PUT after a file.
void start_put(HWND dlg, int action)
{
    step_end(dlg);
    if (!can_send_notes())
        return;
    St.img.n = 0;
    for (int k = 0; k < RHYTHM_NOTES; k++) {
        area_set& s = St.img.set[St.img.n++];
        note_addr(k, &s.addr);
        s.size = (short)St.size;
        memcpy(s.data, St.notes[k], (size_t)St.size);
    }
    area_where w = {AREA_KIND_RHYTHM, -1, 0, -1};
    if (area_start_put(w, &St.img)) {
        status("Sending the rhythm set...");
        watch(action);
    }
}

// A whole set came (a Get or a file): it is what the window holds and the
// original Compare goes back to. The change is one step of the history.
bool take_image(HWND dlg, const area_image& img)
{
    // Collected apart from the set, so an incomplete image leaves everything as it was.
    note_bytes got[RHYTHM_NOTES];
    memset(got, 0, sizeof got);
    bool seen[RHYTHM_NOTES] = {};
    int size = 0;
    for (int i = 0; i < img.n; i++) {
        const area_set& s = img.set[i];
        // The reverse of note_addr: an address byte of 42h is note index 2. Data sets for other
        // addresses, or too long for a note, are passed over and do not count as seen.
        int k = s.addr.adr_bytes[1] - 0x40;
        if (k < 0 || k >= RHYTHM_NOTES || s.size > RHYTHM_NOTE_SIZE)
            continue;
        memcpy(got[k], s.data, (size_t)s.size);
        seen[k] = true;
        size = s.size;
    }
    for (bool s : seen)
        if (!s) {
            windmsg(dlg, "The rhythm set came without all of its 61 notes: nothing was changed.");
            return false;
        }
    step_end(dlg);
    bool had = St.held;
    memcpy(St.step_before, St.notes, sizeof St.notes);
    memcpy(St.notes, got, sizeof got);
    memcpy(St.original, got, sizeof got);
    St.size = size;
    St.comparing = false;
    St.held = true;
    // The first set ever held makes no step, as there is nothing meaningful to go back to. Later
    // ones do, so undo can take back a Get or a file.
    if (had) {
        St.step_open = true;
        // No control has this id, so the step cannot be joined by an edit.
        St.step_ctl = -1;
        step_end(dlg);
    }
    show_note(dlg);
    return true;
}

// The file replaces the set in the window first and is then sent to the instrument. A file that
// cannot be read, or that lacks some notes, changes and sends nothing.
void read_file(HWND dlg)
{
    step_end(dlg);
    if (!may_edit(dlg) || !can_send_notes())
        return;
    file_dialog d;
    if (!choose_file(&d, dlg, "SYX Rhythm Files (*.SYX)|*.SYX|", "Read Rhythm Set",
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, FALSE, FILE_KIND_RHYTHM))
        return;
    static area_image file;
    bool with_patches = false;
    int r = read_area_file(d.file, AREA_KIND_RHYTHM, &file, &with_patches);
    if (r != 0) {
        char text[CHOSEN_FILE_SIZE + 64];
        snprintf(text, sizeof text, "Error (%d) reading %s: not a rhythm set file", r, d.file);
        windmsg(dlg, text);
        return;
    }
    keep_file(d.file, "read");
    if (take_image(dlg, file))
        start_put(dlg, ACT_READ_PUT);
}

// Builds the same image a Put would send, in its own buffer, so writing a file does not wait for a
// transfer or disturb the one under way.
void write_file(HWND dlg)
{
    step_end(dlg);
    file_dialog d;
    if (!choose_file(&d, dlg, "SYX Rhythm Files (*.SYX)|*.SYX|", "Write Rhythm Set",
                     OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, TRUE, FILE_KIND_RHYTHM))
        return;
    static area_image out;
    out.n = 0;
    for (int k = 0; k < RHYTHM_NOTES; k++) {
        area_set& s = out.set[out.n++];
        note_addr(k, &s.addr);
        s.size = (short)St.size;
        memcpy(s.data, St.notes[k], (size_t)St.size);
    }
    if (write_area_file(d.file, &out) != 0) {
        char text[CHOSEN_FILE_SIZE + 96];
        snprintf(text, sizeof text, "Error writing %s: %s", d.file, strerror(errno));
        windmsg(dlg, text);
        return;
    }
    keep_file(d.file, "write");
    char text[CHOSEN_FILE_SIZE + 32];
    snprintf(text, sizeof text, "Rhythm set written to %s", d.file);
    status(text);
}

// Deals with the end of a job: reports a failure, takes over what came, or starts the next job of
// the chain. It runs from the posted message or, when the user is quicker, from can_send_notes.
void ended(HWND dlg)
{
    const int action = St.action;
    // Cleared before anything else, because start_get below goes through can_send_notes, which
    // refuses while an action is pending.
    St.action = ACT_NONE;
    const int s = area_take_status();
    if (s == BANK_FAILED) {
        status("");
        windmsg(dlg, Area_text);
        return;
    }
    if (s != BANK_DONE)
        return;
    switch (action) {
    case ACT_MODE_READ:
        // Mode 1 is patch mode. If the user agrees, the instrument is switched first and the Get
        // follows under ACT_MODE_SET; if not, the set is got all the same, though it is not heard.
        if (Area_mode == 1) {
            if (ask_performance_mode(dlg)) {
                if (area_start_mode_set(0))
                    watch(ACT_MODE_SET);
                return;
            }
        }
        start_get(dlg);
        break;
    case ACT_MODE_SET:
        start_get(dlg);
        break;
    case ACT_GET:
        if (take_image(dlg, St.img)) {
            keep_area(&St.img, "temporary", "fetch");
            status(Area_mode == 1 ? "Rhythm set got from the JV; in patch mode it is not heard."
                                  : "Rhythm set got from the JV");
        }
        break;
    case ACT_PUT:
        keep_area(&St.img, "temporary", "write");
        status("Rhythm set sent to the JV");
        windmsg(dlg, "Rhythm set sent to JV");
        break;
    case ACT_READ_PUT:
        keep_area(&St.img, "temporary", "write");
        status("Rhythm file read and sent to the JV");
        windmsg(dlg, "Rhythm file read and copied into JV");
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the keyboard

// Part 8's receive channel (1..16): the performance's, as the Performance
// window last got or read it, or else the one told.
int part8_channel()
{
    if (Perf_have && perf_layout_known()) {
        // Parts count from 0, so 7 is part 8. The stored channel is 0 to 15, and a stored 9 gives
        // channel 10.
        int ch = perf_part_mem(7)[param_rows(BLOCK_PERF_PART).rows[PP_RX_CHANNEL].offset];
        if (ch >= 0 && ch <= 15)
            return ch + 1;
    }
    return St.channel;
}

// Plays a note or stops the one playing; one sounds at a time. When on is FALSE the note argument
// is ignored and the remembered note is stopped, so callers pass 0. Stopping with nothing sounding
// does nothing.
void sound(int note, bool on)
{
    if (on) {
        if (St.sounding >= 0)
            return;
        test_note_settings t = read_test_note_settings();
        St.sounding = note;
        St.sounding_channel = part8_channel();
        // A short message packs status, note and velocity from the low byte up: note 38 on channel
        // 10 gives 99h, then 26h, then the velocity.
        if (midiOutShortMsg(hMidiOut, (DWORD)(0x90 | (St.sounding_channel - 1)) | (DWORD)note << 8 |
                                          (DWORD)t.velocity << 16) == MMSYSERR_NOERROR)
            midi_out_told();
    } else if (St.sounding >= 0) {
        if (midiOutShortMsg(hMidiOut, (DWORD)(0x80 | (St.sounding_channel - 1)) |
                                          (DWORD)St.sounding << 8 | (DWORD)0x40 << 16) ==
            MMSYSERR_NOERROR)
            midi_out_told();
        St.sounding = -1;
    }
}

// For each of the 12 semitones, the white key it is, or the white key to its left when it is
// black. C and C# both give 0, D and D# both give 1.
const int White_of[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
const bool Black[12] = {false, true,  false, true,  false, false,
                        true,  false, true,  false, true,  false};
// Five octaves of 7 white keys and the C at the top.
const int N_WHITE = 36;

// A white key's left edge, or a black key's, in pixels.
int white_left(int white, int w) { return white * w / N_WHITE; }

// The one source of key geometry for both painting and hit testing. A black key is centred on the
// line between two white ones, at three fifths of the width and height. For C#2 in a 720 by 100
// window the line is at 20 and the key is 12 wide, so it runs from 14 to 26 and down to 60.
RECT key_rect(int note, int w, int h)
{
    int k = note - RHYTHM_FIRST_NOTE;
    int white = k / 12 * 7 + White_of[k % 12];
    RECT r;
    if (Black[k % 12]) {
        int edge = white_left(white + 1, w);
        int bw = w / N_WHITE * 3 / 5;
        r = {edge - bw / 2, 0, edge - bw / 2 + bw, h * 3 / 5};
    } else {
        r = {white_left(white, w), 0, white_left(white + 1, w), h};
    }
    return r;
}

// The window procedure of the keyboard control: it paints the keys, names the one under the mouse,
// and chooses a note by click or arrow key. It changes no note data; choices go through choose and
// sounds through sound.
LRESULT CALLBACK keys_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND dlg = GetParent(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    switch (msg) {
    case WM_GETDLGCODE:
        // Without this the dialog would use the arrow keys to move the focus between controls.
        return DLGC_WANTARROWS;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        FillRect(dc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
        HBRUSH chosen = CreateSolidBrush(RGB(70, 110, 220));
        HBRUSH off = CreateSolidBrush(RGB(200, 200, 200));
        SetBkMode(dc, TRANSPARENT);
        // White keys first and black keys second, since the black ones overlap them.
        for (int pass = 0; pass < 2; pass++)
            for (int k = 0; k < RHYTHM_NOTES; k++) {
                if (Black[k % 12] != (pass == 1))
                    continue;
                RECT r = key_rect(RHYTHM_FIRST_NOTE + k, rc.right, rc.bottom);
                // The chosen key comes first, so it stays marked even when its tone is off; grey
                // marks keys whose tone switch is 0.
                HBRUSH b = k == St.chosen                   ? chosen
                           : St.held && St.notes[k][3] == 0 ? off
                           : Black[k % 12]                  ? (HBRUSH)GetStockObject(BLACK_BRUSH)
                                                            : (HBRUSH)GetStockObject(WHITE_BRUSH);
                SelectObject(dc, b);
                SelectObject(dc, GetStockObject(BLACK_PEN));
                // Rectangle leaves out its right edge, so one more pixel makes neighbouring keys
                // share a border line.
                Rectangle(dc, r.left, r.top, r.right + 1, r.bottom);
                if (k % 12 == 0) {
                    char name[8];
                    rhythm_note_name(RHYTHM_FIRST_NOTE + k, name, sizeof name);
                    SetTextColor(dc, k == St.chosen ? RGB(255, 255, 255) : RGB(0, 0, 0));
                    TextOut(dc, r.left + 2, r.bottom - 14, name, (int)strlen(name));
                }
            }
        DeleteObject(chosen);
        DeleteObject(off);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEMOVE: {
        int note = rhythm_key_at(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), rc.right, rc.bottom);
        char line[128] = "";
        // Off the keys the line stays empty, which clears the previous description.
        if (note >= 0)
            describe_key(note - RHYTHM_FIRST_NOTE, line, sizeof line);
        SetDlgItemText(dlg, IDC_RHY_HOVER, line);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        int note = rhythm_key_at(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), rc.right, rc.bottom);
        if (note < 0)
            return 0;
        SetFocus(hwnd);
        choose(dlg, note - RHYTHM_FIRST_NOTE);
        // With Ctrl held the key also sounds. The capture brings the button's release here even if
        // the mouse has left the keyboard, so the note gets its note-off.
        if (wp & MK_CONTROL) {
            sound(note, true);
            SetCapture(hwnd);
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        // A plain click made no sound and took no capture, so there is nothing to end.
        if (St.sounding >= 0) {
            sound(0, false);
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_KEYDOWN: {
        int k = St.chosen;
        switch (wp) {
        case VK_LEFT:
            k--;
            break;
        case VK_RIGHT:
            k++;
            break;
        case VK_DOWN:
            // An octave down or up; the result is held within the set, so Down from index 2
            // chooses index 0.
            k -= 12;
            break;
        case VK_UP:
            k += 12;
            break;
        default:
            return 0;
        }
        choose(dlg, k < 0 ? 0 : k >= RHYTHM_NOTES ? RHYTHM_NOTES - 1 : k);
        return 0;
    }
    case WM_DESTROY:
        sound(0, false);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

void register_keys_class()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASS wc = {};
    wc.lpfnWndProc = keys_proc;
    wc.hInstance = AppHInstance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "RhythmKeys";
    // Stays false if the registration fails, so the next opening tries again.
    done = RegisterClass(&wc) != 0;
}

// ---------------------------------------------------------------- the pictures' hooks

const control_row* pic_controls(int, int* n)
{
    *n = N_CONTROLS;
    return Rhythm_controls;
}
value_text_fn pic_text(int) { return rhy_text; }
// Called before a drag in an envelope picture changes anything. FALSE refuses the drag, because no
// set is held or the original is being compared. One step id serves all three pictures, as
// pic_ends closes the step after each drag.
BOOL pic_begins(HWND dlg)
{
    if (!St.held || !may_edit(dlg))
        return FALSE;
    step_begin(dlg, IDC_RHY_PITCH_PIC);
    return TRUE;
}
void pic_ends(HWND dlg) { step_end(dlg); }

// ---------------------------------------------------------------- the procedure

const ACCEL Rhythm_keys[] = {
    {FVIRTKEY | FCONTROL, 'Z', IDC_RHY_UNDO},
    {FVIRTKEY | FCONTROL, 'Y', IDC_RHY_REDO},
    {FVIRTKEY | FCONTROL, 'K', IDC_RHY_COMPARE},
};

// Handles buttons, the wave list and accelerators. The wave list is dealt with first, because it
// has a row in the control table too and would otherwise be taken as an ordinary control.
void command(HWND dlg, int id, int code, LPARAM lp)
{
    // An accelerator arrives with lp 0 and reports both press and release; acting on the release
    // as well would run the command twice.
    if (lp == 0 && code == ACCEL_RELEASED)
        return;
    const bool click = code == BN_CLICKED || (lp == 0 && code == ACCEL_PRESSED);
    if (id == IDC_RHY_WAVE) {
        if (code != CBN_SELCHANGE || !may_edit(dlg))
            return;
        // The index is the wave number, as fill_wave_list adds them in order. With nothing
        // selected it is CB_ERR (-1), which the range check turns away.
        int sel = (int)SendDlgItemMessage(dlg, IDC_RHY_WAVE, CB_GETCURSEL, 0, 0);
        const param_row& r = param_rows(BLOCK_RHYTHM_NOTE).rows[RN_WAVE_NUMBER];
        if (sel < r.min || sel > r.max)
            return;
        // The order matters: the step copies the set before the write, the byte is sent after it,
        // and closing the step compares the two.
        step_begin(dlg, id);
        param_write(St.note.memloc + r.offset, r.size, sel);
        send_param(&St.note.jvloc, St.note.memloc, r.offset, r.size);
        step_end(dlg);
        redraw(dlg, IDC_RHY_KEYS);
        return;
    }
    if (control_at(Rhythm_controls, N_CONTROLS, id, nullptr) != nullptr) {
        if (!click)
            return;
        if (!may_edit(dlg))
            return;
        step_begin(dlg, id);
        tone_controls_command(dlg, id, code, &St.note, Rhythm_controls, N_CONTROLS);
        step_end(dlg);
        // The wave names belong to the group, so a change of group needs the list filled again.
        if (id >= IDC_RHY_INTERNAL && id <= IDC_RHY_CARD)
            fill_wave_list(dlg);
        redraw(dlg, IDC_RHY_KEYS);
        return;
    }
    if (!click)
        return;
    switch (id) {
    case IDC_RHY_COPY:
        // Copying changes neither the set nor the instrument, so it needs no step and is allowed
        // during a compare.
        memcpy(St.clip, St.notes[St.chosen], sizeof St.clip);
        St.copied = St.chosen;
        show_note(dlg);
        break;
    case IDC_RHY_PASTE:
        whole_notes_edit(dlg, id, [] { memcpy(St.notes[St.chosen], St.clip, sizeof St.clip); });
        break;
    case IDC_RHY_SWAP:
        // Swapping a note with itself would change nothing. The exchange uses both notes as they
        // are now, not the clip taken earlier.
        if (St.copied >= 0 && St.copied != St.chosen)
            whole_notes_edit(dlg, id, [] {
                note_bytes t;
                memcpy(t, St.notes[St.chosen], sizeof t);
                memcpy(St.notes[St.chosen], St.notes[St.copied], sizeof t);
                memcpy(St.notes[St.copied], t, sizeof t);
                // The clip follows the note now in the copied place, so it still matches the
                // "Copied" line. With A copied from index 0 and B chosen at 5, index 0 and the
                // clip end up as B and index 5 as A.
                memcpy(St.clip, St.notes[St.copied], sizeof t);
            });
        break;
    case IDC_RHY_PASTE_RANGE:
        paste_range(dlg);
        break;
    case IDC_RHY_GET:
        // What comes replaces both sides of a comparison: the edits stay in
        // the history, where the Get's own step can take them back.
        if (St.comparing) {
            memcpy(St.notes, St.edited, sizeof St.notes);
            St.comparing = false;
            show_note(dlg);
        }
        start_get(dlg);
        break;
    case IDC_RHY_PUT:
        start_put(dlg, ACT_PUT);
        break;
    case IDC_RHY_READ:
        read_file(dlg);
        break;
    case IDC_RHY_WRITE:
        write_file(dlg);
        break;
    case IDC_RHY_UNDO:
    case IDC_RHY_REDO:
        undo_redo(dlg, id == IDC_RHY_UNDO);
        break;
    case IDC_RHY_COMPARE:
        if (St.held)
            compare(dlg);
        break;
    case IDCANCEL:
        DestroyWindow(dlg);
        break;
    }
}

// Applies one scroll message to the control it belongs to. The step stays open until SB_ENDSCROLL,
// so a whole drag is sent as it moves but undone in one go.
void hscroll(HWND dlg, WPARAM wp, LPARAM lp)
{
    HWND bar = scroll_bar(wp, lp);
    int code = scroll_code(wp, lp);
    if (!St.held)
        return;
    if (St.comparing) {
        // One box for a drag, not one per scroll code.
        static HWND refused = 0;
        // The end of the scroll forgets the bar, so the next attempt on it is refused with a box
        // again.
        if (code == SB_ENDSCROLL) {
            refused = 0;
        } else if (bar != refused) {
            refused = bar;
            may_edit(dlg);
        }
        return;
    }
    step_begin(dlg, GetDlgCtrlID(bar));
    tone_controls_hscroll(dlg, code, scroll_thumb(wp, lp), bar, &St.note, Rhythm_controls,
                          N_CONTROLS, rhy_text);
    if (code == SB_ENDSCROLL)
        step_end(dlg);
    redraw_pictures(dlg);
}

}  // namespace

// What the envelope pictures need from this window: its control rows, its value texts, and the
// calls that open and close a history step around a drag.
const env_family Rhythm_envelopes = {BLOCK_RHYTHM_NOTE, pic_controls, pic_text, pic_begins,
                                     pic_ends};

// Names a MIDI note with C-1 as note 0, so 36 is "C2", 38 is "D2" and 96 is "C7". A number outside
// 0 to 127 is named as note 0. The longest name, "C#-1", fits the 8-byte buffers used here.
void rhythm_note_name(int note, char* buf, int size)
{
    static const char* const names[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
    if (note < 0 || note > 127)
        note = 0;
    snprintf(buf, (size_t)size, "%s%d", names[note % 12], note / 12 - 1);
}

// The MIDI note under a point of a keyboard w by h, or -1 outside it. Black keys are tried first,
// so a point in the overlap belongs to them.
int rhythm_key_at(int x, int y, int w, int h)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return -1;
    // Black keys lie over the white ones.
    for (int pass = 0; pass < 2; pass++)
        for (int k = 0; k < RHYTHM_NOTES; k++) {
            if (Black[k % 12] != (pass == 0))
                continue;
            RECT r = key_rect(RHYTHM_FIRST_NOTE + k, w, h);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return RHYTHM_FIRST_NOTE + k;
        }
    return -1;
}

// A point that rhythm_key_at maps back to the same note. For a white key it lies below the black
// ones, at 80 in a height of 100; the plain centre could fall on a black key. note must be in the
// set.
POINT rhythm_key_middle(int note, int w, int h)
{
    RECT r = key_rect(note, w, h);
    POINT p = {(r.left + r.right) / 2, Black[(note - RHYTHM_FIRST_NOTE) % 12]
                                           ? (r.top + r.bottom) / 2
                                           : (h * 3 / 5 + h) / 2};
    return p;
}

// Points into the live set, so the bytes change with later edits; a null pointer is returned for
// an index outside it.
const unsigned char* rhythm_note_bytes(int k)
{
    return k >= 0 && k < RHYTHM_NOTES ? St.notes[k] : nullptr;
}

// The channel used for sounding keys while the Performance window holds no performance to take
// part 8's channel from. Numbers outside 1 to 16 are ignored.
void rhythm_set_channel(int channel)
{
    if (channel >= 1 && channel <= 16)
        St.channel = channel;
}

HWND rhythm_window() { return Node.hwnd; }

// Copies the whole set into img and the chosen index into note. Returns null on success, otherwise
// the text to show the user, with img and note left untouched.
const char* rhythm_explore_take(area_image* img, int* note)
{
    if (Node.hwnd == 0)
        return "Open the Rhythm Set window first: its chosen note is the one to change.";
    if (St.comparing)
        return Compare_refusal;
    if (!St.held)
        return "The Rhythm Set window holds no rhythm set to change yet.";
    img->n = RHYTHM_NOTES;
    for (int k = 0; k < RHYTHM_NOTES; k++) {
        area_set& s = img->set[k];
        note_addr(k, &s.addr);
        s.size = (short)St.size;
        memcpy(s.data, St.notes[k], (size_t)St.size);
    }
    *note = St.chosen;
    return nullptr;
}

// Takes back one note of an image made by rhythm_explore_take. It is dropped without a message if
// the window has closed or the note size no longer matches, since the bytes would then not fit the
// set held.
void rhythm_explore_put(const area_image& img, int note)
{
    if (Node.hwnd == 0 || note < 0 || note >= RHYTHM_NOTES || img.n != RHYTHM_NOTES ||
        img.set[note].size != St.size)
        return;
    // As a paste onto the note: one step, the note sent whole.
    whole_notes_edit(Node.hwnd, IDM_EXPLORE,
                     [&] { memcpy(St.notes[note], img.set[note].data, (size_t)St.size); });
}

// Refuses unknown models, raises a window already open, or creates one and starts the chain that
// reads the mode and then gets the set. The results come later, through poll and ended.
void rhythm_open(HWND owner)
{
    if (!model_known()) {
        char text[160];
        snprintf(text, sizeof text,
                 "Rhythm set editing is not available for the %s: its rhythm set layout is not "
                 "known.",
                 model_name());
        windmsg(owner, text);
        return;
    }
    if (Node.hwnd != 0) {
        BringWindowToTop(Node.hwnd);
        return;
    }
    register_keys_class();
    register_envelope_class(AppHInstance);
    activate(&Node);
    // WM_INITDIALOG runs inside this call and sets Node.hwnd, so the failure branch has to clear
    // it again.
    HWND w = CreateDialogParam(AppHInstance, "JVrhythm", owner, RHYTHMDLGPROC, 0);
    if (w == 0 || !IsWindow(w)) {
        Node.hwnd = 0;
        deactivate(&Node);
        return;
    }
    place_window(w, owner, nullptr, 0, 0);
    // The instrument's mode first: the set is heard in performance mode only.
    if (area_start_mode_read())
        watch(ACT_MODE_READ);
}

// The dialog procedure. St is kept between openings, so the start decides what of it still applies
// and the end leaves it in order for the next time.
INT_PTR RHYTHMDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        Node.hwnd = dlg;
        // A set held from a model since changed is not this model's.
        if (St.held && St.size != (JVType == JV80 ? RHYTHM_NOTE_SIZE_JV80 : RHYTHM_NOTE_SIZE_JV880))
            St.held = false;
        // Without a set nothing old may remain: history and clip hold notes of another size, so
        // they go too.
        if (!St.held) {
            St.size = JVType == JV80 ? RHYTHM_NOTE_SIZE_JV80 : RHYTHM_NOTE_SIZE_JV880;
            St.undo.clear();
            St.redo.clear();
            St.copied = -1;
            St.comparing = false;
        }
        // Closed while comparing: the edits are what the window holds again
        // (the Get that follows is a step, which undo takes back to them).
        if (St.comparing) {
            memcpy(St.notes, St.edited, sizeof St.notes);
            St.comparing = false;
        }
        St.action = ACT_NONE;
        St.step_open = false;
        // Gives the shared editor code the chosen note. The address of St.note stays the same, so
        // show_note can change its contents without setting it again.
        set_editor_bearings(dlg, (LPARAM)&St.note);
        static HACCEL keys =
            CreateAcceleratorTable(Rhythm_keys, int(sizeof Rhythm_keys / sizeof Rhythm_keys[0]));
        SetWindowAccelerators(dlg, keys);
        show_note(dlg);
        return TRUE;
    }
    case WM_COMMAND:
        command(dlg, LOWORD(wp), HIWORD(wp), lp);
        return TRUE;
    case WM_HSCROLL:
        hscroll(dlg, wp, lp);
        return TRUE;
    case WM_RHY_ENDED:
        ended(dlg);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_DESTROY:
        // An edit still open goes into the history, which outlives the window; 0 is passed because
        // the buttons need no update now.
        step_end(0);
        sound(0, false);
        // A transfer under way stops; its end finds no window to tell.
        if (St.action != ACT_NONE)
            area_cancel();
        St.action = ACT_NONE;
        deactivate(&Node);
        Node.hwnd = 0;
        return TRUE;
    }
    return FALSE;
}
