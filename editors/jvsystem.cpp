// jvsystem.cpp — the System window. It holds the system area as last got; each
// control writes its byte and sends it at once through the control rows, as the
// tone editors' controls do. The mode (byte 0) is shown, never written here.
#include "editors/jvsystem.h"

#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/mmtimer.h"
#include "app/winplace.h"
#include "editors/controls.h"
#include "jv/jvarea.h"
#include "jv/jvareafile.h"
#include "jv/jvsysex.h"
#include "platform/mmsystem.h"
#include "resources/systemids.h"
#include "settings/settings.h"

namespace {

// The position in this table is the byte's value: show_rows fills each mode list from it and
// selects by the stored byte, so 2 picks "MIDI". Reordering the strings would change what is shown
// for the same byte.
const char* const Control_modes[4] = {"Off", "Int", "MIDI", "Int+MIDI"};

// Pastes _TEXT onto the bar's id to find its value field, so a bar added with this macro also
// needs an id of that name, or the table does not compile.
#define BAR(key, id, label, text)                                    \
    {                                                                \
        BLOCK_SYSTEM, key, CTL_BAR, id, 0, id##_TEXT, 1, label, text \
    }
// clang-format off
constexpr control_row Sys_controls[] = {
    BAR(SY_MASTER_TUNE, IDC_SYS_TUNE, IDC_SYS_TUNE_LABEL, VT_RULE(VT_PLAIN)),
    BAR(SY_PATCH_RX_CHANNEL, IDC_SYS_RX_CH, IDC_SYS_RX_CH_LABEL, VT_RULE(VT_ONE_BASED)),
    BAR(SY_PATCH_TX_CHANNEL, IDC_SYS_TX_CH, IDC_SYS_TX_CH_LABEL, VT_RULE(VT_ONE_BASED)),
    BAR(SY_CONTROL_CHANNEL, IDC_SYS_CTRL_CH, IDC_SYS_CTRL_CH_LABEL, VT_RULE(VT_ONE_BASED)),
    {BLOCK_SYSTEM, SY_REVERB_SWITCH, CTL_CHECK, IDC_SYS_REVERB, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_CHORUS_SWITCH, CTL_CHECK, IDC_SYS_CHORUS, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_RX_VOLUME, CTL_CHECK, IDC_SYS_RX_VOLUME, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_TX_VOLUME, CTL_CHECK, IDC_SYS_TX_VOLUME, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_RX_CONTROL_CHANGE, CTL_CHECK, IDC_SYS_RX_CONTROL_CHANGE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_TX_CONTROL_CHANGE, CTL_CHECK, IDC_SYS_TX_CONTROL_CHANGE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_RX_AFTERTOUCH, CTL_CHECK, IDC_SYS_RX_AFTERTOUCH, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_TX_AFTERTOUCH, CTL_CHECK, IDC_SYS_TX_AFTERTOUCH, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_RX_MODULATION, CTL_CHECK, IDC_SYS_RX_MODULATION, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_TX_MODULATION, CTL_CHECK, IDC_SYS_TX_MODULATION, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_RX_BEND, CTL_CHECK, IDC_SYS_RX_BEND, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_TX_BEND, CTL_CHECK, IDC_SYS_TX_BEND, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_RX_PROGRAM_CHANGE, CTL_CHECK, IDC_SYS_RX_PROGRAM_CHANGE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_TX_PROGRAM_CHANGE, CTL_CHECK, IDC_SYS_TX_PROGRAM_CHANGE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_RX_BANK_SELECT, CTL_CHECK, IDC_SYS_RX_BANK_SELECT, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_TX_BANK_SELECT, CTL_CHECK, IDC_SYS_TX_BANK_SELECT, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    BAR(SY_KEY_TRANSPOSE, IDC_SYS_TRANSPOSE, IDC_SYS_TRANSPOSE_LABEL, VT_RULE(VT_CENTRED)),
    {BLOCK_SYSTEM, SY_TRANSPOSE_SWITCH, CTL_CHECK, IDC_SYS_TRANSPOSE_ON, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_HOLD_POLARITY, CTL_PAIR, IDC_SYS_HOLD_STD, 0, 0, 1, IDC_SYS_HOLD_STD_LABEL, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_PEDAL1_POLARITY, CTL_PAIR, IDC_SYS_P1_STD, 0, 0, 1, IDC_SYS_P1_STD_LABEL, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_PEDAL1_MODE, CTL_LIST, IDC_SYS_P1_MODE, 0, 0, 1, IDC_SYS_P1_MODE_LABEL, VT_TABLE_OF(Control_modes)},
    BAR(SY_PEDAL1_ASSIGN, IDC_SYS_P1_ASSIGN, IDC_SYS_P1_ASSIGN_LABEL, VT_RULE(VT_PLAIN)),
    {BLOCK_SYSTEM, SY_PEDAL2_POLARITY, CTL_PAIR, IDC_SYS_P2_STD, 0, 0, 1, IDC_SYS_P2_STD_LABEL, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_PEDAL2_MODE, CTL_LIST, IDC_SYS_P2_MODE, 0, 0, 1, IDC_SYS_P2_MODE_LABEL, VT_TABLE_OF(Control_modes)},
    BAR(SY_PEDAL2_ASSIGN, IDC_SYS_P2_ASSIGN, IDC_SYS_P2_ASSIGN_LABEL, VT_RULE(VT_PLAIN)),
    {BLOCK_SYSTEM, SY_C1_MODE, CTL_LIST, IDC_SYS_C1_MODE, 0, 0, 1, IDC_SYS_C1_MODE_LABEL, VT_TABLE_OF(Control_modes)},
    BAR(SY_C1_ASSIGN, IDC_SYS_C1_ASSIGN, IDC_SYS_C1_ASSIGN_LABEL, VT_RULE(VT_PLAIN)),
    BAR(SY_AFTERTOUCH_THRESHOLD, IDC_SYS_AT_THRESHOLD, IDC_SYS_AT_THRESHOLD_LABEL, VT_RULE(VT_PLAIN)),
    {BLOCK_SYSTEM, SY_OUTPUT_MODE, CTL_PAIR, IDC_SYS_OUT2, 0, 0, 1, IDC_SYS_OUT2_LABEL, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_RHYTHM_EDIT_KEY, CTL_PAIR, IDC_SYS_EDIT_MIDI, 0, 0, 1, IDC_SYS_EDIT_MIDI_LABEL, VT_RULE(VT_PLAIN)},
    {BLOCK_SYSTEM, SY_SCALE_TUNE_SWITCH, CTL_CHECK, IDC_SYS_SCALE_ON, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
};
// The grid's bars are part 1's rows; the window moves the block under them to
// the part chosen, twelve bytes a part.
constexpr control_row Scale_controls[] = {
    BAR(SY_SCALE_TUNE + 0, IDC_SYS_ST_0, IDC_SYS_ST_0_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 1, IDC_SYS_ST_1, IDC_SYS_ST_1_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 2, IDC_SYS_ST_2, IDC_SYS_ST_2_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 3, IDC_SYS_ST_3, IDC_SYS_ST_3_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 4, IDC_SYS_ST_4, IDC_SYS_ST_4_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 5, IDC_SYS_ST_5, IDC_SYS_ST_5_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 6, IDC_SYS_ST_6, IDC_SYS_ST_6_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 7, IDC_SYS_ST_7, IDC_SYS_ST_7_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 8, IDC_SYS_ST_8, IDC_SYS_ST_8_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 9, IDC_SYS_ST_9, IDC_SYS_ST_9_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 10, IDC_SYS_ST_10, IDC_SYS_ST_10_LABEL, VT_RULE(VT_CENTRED)),
    BAR(SY_SCALE_TUNE + 11, IDC_SYS_ST_11, IDC_SYS_ST_11_LABEL, VT_RULE(VT_CENTRED)),
};
// clang-format on
#undef BAR
constexpr int N_SYS = int(sizeof Sys_controls / sizeof Sys_controls[0]);
constexpr int N_SCALE = int(sizeof Scale_controls / sizeof Scale_controls[0]);
// Checked while compiling: a control added to the id list without a row here, or the other way
// round, stops the build instead of leaving a dead control.
static_assert(controls_match(Sys_controls, System_ids), "each control has its row");
static_assert(controls_match(Scale_controls, Scale_ids), "each grid bar has its row");

// Posted by poll so that ended runs from the dialog's own message handling and not inside the
// timer callback.
const UINT WM_SYS_ENDED = WM_USER + 42;
const WORD POLL_MS = 10;
const int SCALE_PARTS = 9;  // parts 1 .. 8, then patch mode

// The transfer under way. Anything but ACT_NONE makes start refuse, so one get or put runs at a
// time, and ended reads it to know which of the two has finished.
enum pending { ACT_NONE, ACT_GET, ACT_PUT };

// One static instance that outlives the window: closing and reopening keeps the bytes and the
// chosen part, as long as the model still has the same layout size. The buffer has room for
// SYSTEM_SIZE bytes, and size says how many of them are in use.
struct system_state {
    unsigned char bytes[SYSTEM_SIZE];
    int size = SYSTEM_SIZE_JV880;
    // Set only by a completed get. Until then bytes holds zeros, the controls stay disabled, and
    // edits and scrolls are ignored, so the zeros are not taken for settings.
    bool held = false;
    int part = 0;          // the grid's part, 0 .. 8 (8 patch mode)
    // Both bearings point into bytes, so an edit through either one lands in the buffer that a put
    // sends.
    dlg_bearings all{};    // the whole area
    dlg_bearings scale{};  // the grid's part
    int action = ACT_NONE;
    // The transfer's own buffer, apart from bytes: a get that fails leaves the settings on show as
    // they were.
    area_image img;
};
system_state St;
// hwnd doubles as the open flag: system_open tests it before creating a window, and poll before
// posting to one.
dlg_node Node = {nullptr, nullptr, 0};

bool model_known() { return JVType == JV80 || JVType == JV880; }

void status(HWND dlg, const char* text) { SetDlgItemText(dlg, IDC_SYS_STATUS, text); }

// Values 96 to 100 are the five sources that are not controllers, so 98 reads special[2], "Bend
// down". The values on either side keep their number, as in "CC95" and "CC101".
void assign_text(char* buf, size_t size, int v)
{
    static const char* const special[5] = {"Aftertouch", "Bend up", "Bend down", "Prog up",
                                           "Prog down"};
    if (v >= 96 && v <= 100)
        snprintf(buf, size, "%s", special[v - 96]);
    else
        snprintf(buf, size, "CC%d", v);
}

// Handed to the tone control routines as the text callback for both tables. A case that returns
// has written its own text; one that breaks, such as a transmit channel below 16, falls to the
// rule in the control's row. The tuning byte is worked out directly: 0 gives 427.2 Hz and 100
// gives 447.2 Hz.
void sys_text(char* buf, size_t size, int id, int value)
{
    switch (id) {
    case IDC_SYS_TUNE:
        // 64 is 440.0 Hz, a step a fifth of a hertz.
        snprintf(buf, size, "%.1f Hz", 427.2 + 0.2 * value);
        return;
    case IDC_SYS_TX_CH:
        // Past the sixteen channels, 16 means following the receive channel and anything higher
        // means off.
        if (value >= 16) {
            snprintf(buf, size, value == 16 ? "Rx ch." : "Off");
            return;
        }
        break;
    case IDC_SYS_CTRL_CH:
        // Unlike the transmit channel, this one has no "Rx ch." choice, so 16 already reads "Off".
        if (value >= 16) {
            snprintf(buf, size, "Off");
            return;
        }
        break;
    case IDC_SYS_P1_ASSIGN:
    case IDC_SYS_P2_ASSIGN:
    case IDC_SYS_C1_ASSIGN:
        assign_text(buf, size, value);
        return;
    }
    // Both tables share this callback, so the id decides which one supplies the rule. The null
    // argument makes this a plain membership test.
    if (control_at(Scale_controls, N_SCALE, id, nullptr))
        control_text(buf, size, Scale_controls, N_SCALE, id, value);
    else
        control_text(buf, size, Sys_controls, N_SYS, id, value);
}

// Runs after tone_init_controls, on opening and again after each get, to fit the controls to the
// model and to whether settings are held.
void show_rows(HWND dlg, const control_row* t, int n)
{
    for (int i = 0; i < n; i++) {
        const control_row& c = t[i];
        const param_row& r = row_of(c);
        // A row must belong to the model and also lie inside the bytes in use. Hiding covers the
        // value field and the label too, or they would be left standing alone.
        bool shown = param_on_model(BLOCK_SYSTEM, c.key, JVType) && r.offset < St.size;
        // A pair is two buttons with consecutive ids, c.id and c.id + 1, so those resource ids
        // must stay adjacent.
        int span = c.kind == CTL_PAIR ? 2 : 1;
        for (int k = 0; k < span; k++) {
            HWND w = GetDlgItem(dlg, c.id + k);
            ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
            EnableWindow(w, St.held);
        }
        if (c.text_id)
            ShowWindow(GetDlgItem(dlg, c.text_id), shown ? SW_SHOW : SW_HIDE);
        if (c.label)
            ShowWindow(GetDlgItem(dlg, c.label), shown ? SW_SHOW : SW_HIDE);
        if (c.kind == CTL_LIST) {
            // The list was filled the last time round, so it is emptied before the entries go in
            // again.
            SendDlgItemMessage(dlg, c.id, CB_RESETCONTENT, 0, 0);
            combo_init(dlg, c.id, c.text.table, c.text.count, St.bytes[r.offset]);
        }
    }
}

// Aims the twelve bars at the chosen part by moving the address and the memory pointer by the same
// amount. With part 2 (the third entry) both move 24 bytes, so the row for the first note reaches
// that part's first byte. The two must move together, or the window would change one byte and send
// another. It starts from St.all.jvloc, so show sets that first.
void show_scale(HWND dlg)
{
    const jvaddr base = St.all.jvloc;
    jvaddr_add(&St.scale.jvloc, &base, (short)(12 * St.part));
    St.scale.memloc = St.bytes + 12 * St.part;
    St.scale.count = 12;
    tone_init_controls(dlg, &St.scale, Scale_controls, N_SCALE, sys_text);
    show_rows(dlg, Scale_controls, N_SCALE);
}

// Redraws the whole dialog from St. The bearings of the full area come first, because the controls
// and then show_scale work from them.
void show(HWND dlg)
{
    St.all.jvloc = jvaddr{};
    St.all.memloc = St.bytes;
    St.all.count = (short)St.size;
    tone_init_controls(dlg, &St.all, Sys_controls, N_SYS, sys_text);
    show_rows(dlg, Sys_controls, N_SYS);
    // The longer layout is told by the size in use. It swaps the JV-80's keyboard box for the
    // JV-880's box and scale grid, which share the dialog.
    const bool jv880 = St.size > SYSTEM_SIZE_JV80;
    ShowWindow(GetDlgItem(dlg, IDC_SYS_KEYBOARD_BOX), jv880 ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(dlg, IDC_SYS_TX_LABEL), jv880 ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(dlg, IDC_SYS_JV880_BOX), jv880 ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dlg, IDC_SYS_SCALE_LABEL), jv880 ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dlg, IDC_SYS_SCALE_PART), jv880 ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(dlg, IDC_SYS_SCALE_PART), St.held);
    EnableWindow(GetDlgItem(dlg, IDC_SYS_PUT), St.held);
    show_scale(dlg);
    char line[96];
    // Before a get, byte 0 is just a cleared zero and would read as "performance", so the mode
    // known to the rest of the program is used instead.
    const int mode = St.held ? St.bytes[0] : Area_mode;
    snprintf(line, sizeof line, "Mode: %s (the Performance window changes it)",
             mode == 0   ? "performance"
             : mode == 1 ? "patch"
                         : "not known");
    SetDlgItemText(dlg, IDC_SYS_MODE, line);
}

// A one-shot timer that arms itself again while the transfer runs. It leaves St alone and only
// posts a message; if the window has closed meanwhile, the chain ends here without posting.
void poll(DWORD_PTR)
{
    if (area_status() == BANK_RUNNING) {
        timeoutSet(POLL_MS, 1, poll, 0, TIME_ONESHOT);
        return;
    }
    if (Node.hwnd)
        PostMessage(Node.hwnd, WM_SYS_ENDED, 0, 0);
}

// Begins a get or a put and returns at once; poll and then ended carry it to its finish. A request
// made during another transfer is dropped.
void start(HWND dlg, int action)
{
    if (St.action != ACT_NONE)
        return;
    const area_where w = {AREA_KIND_SYSTEM, -1, 0};
    bool ok;
    if (action == ACT_GET) {
        ok = area_start_get(w, false, &St.img);
    } else {
        // A put is a single set from the start of the area, St.size bytes long. It is copied out
        // of bytes, so a control moved during the transfer does not alter the image.
        St.img.n = 1;
        St.img.set[0].addr = jvaddr{};
        St.img.set[0].size = (short)St.size;
        memcpy(St.img.set[0].data, St.bytes, (size_t)St.size);
        ok = area_start_put(w, &St.img);
    }
    // A refused start leaves action at ACT_NONE, so the button can simply be pressed again.
    if (!ok)
        return;
    status(dlg,
           action == ACT_GET ? "Getting the system settings..." : "Sending the system settings...");
    // Set before the timer is armed, so that ended finds it however soon the transfer finishes.
    St.action = action;
    timeoutSet(POLL_MS, 1, poll, 0, TIME_ONESHOT);
}

// Finishes what start began. The action is cleared before the result is looked at, so each early
// return leaves the window ready for another transfer.
void ended(HWND dlg)
{
    const int action = St.action;
    St.action = ACT_NONE;
    const int s = area_take_status();
    if (s == BANK_FAILED) {
        status(dlg, "");
        windmsg(dlg, Area_text);
        return;
    }
    if (s != BANK_DONE)
        return;
    if (action == ACT_GET) {
        const area_set& got = St.img.set[0];
        if (St.img.n < 1 || got.size > SYSTEM_SIZE) {
            windmsg(dlg, "The system settings did not come whole: nothing was changed.");
            return;
        }
        // St is first touched here, after the checks. The size received becomes the size in use,
        // and show then reveals or hides rows by it.
        memcpy(St.bytes, got.data, (size_t)got.size);
        St.size = got.size;
        St.held = true;
        // Byte 0 is the mode, passed on to the value the rest of the program shares.
        Area_mode = St.bytes[0];
        keep_area(&St.img, "temporary", "fetch");
        show(dlg);
        status(dlg, "System settings got from the JV");
    } else if (action == ACT_PUT) {
        keep_area(&St.img, "temporary", "write");
        status(dlg, "System settings sent to the JV");
    }
}

// Sorts commands three ways: the part list, the controls that have rows, and the plain buttons.
// Choosing a part sends nothing; it only re-aims the grid.
void command(HWND dlg, int id, int code)
{
    if (id == IDC_SYS_SCALE_PART) {
        if (code == CBN_SELCHANGE) {
            int sel = (int)SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected, which must not become a part number.
            if (sel >= 0 && sel < SCALE_PARTS) {
                St.part = sel;
                show_scale(dlg);
            }
        }
        return;
    }
    if (control_at(Sys_controls, N_SYS, id, nullptr)) {
        if (St.held && (code == BN_CLICKED || code == CBN_SELCHANGE))
            tone_controls_command(dlg, id, code, &St.all, Sys_controls, N_SYS);
        return;
    }
    if (code != BN_CLICKED)
        return;
    switch (id) {
    case IDC_SYS_GET:
        start(dlg, ACT_GET);
        break;
    case IDC_SYS_PUT:
        start(dlg, ACT_PUT);
        break;
    case IDCANCEL:
        DestroyWindow(dlg);
        break;
    }
}

// A scroll message does not say which table its bar belongs to, so the grid is tried first and the
// main table gets what the grid does not claim. Before a get it does nothing, since moving a bar
// would send a value built on cleared bytes.
void hscroll(HWND dlg, WPARAM wp, LPARAM lp)
{
    if (!St.held)
        return;
    HWND bar = scroll_bar(wp, lp);
    int code = scroll_code(wp, lp), thumb = scroll_thumb(wp, lp);
    if (!tone_controls_hscroll(dlg, code, thumb, bar, &St.scale, Scale_controls, N_SCALE, sys_text))
        tone_controls_hscroll(dlg, code, thumb, bar, &St.all, Sys_controls, N_SYS, sys_text);
}

}  // namespace

HWND system_window() { return Node.hwnd; }

// Checks the model first, then brings an open window forward, and only then creates one. A new
// window starts a get at once; settings held from an earlier opening stay on show until it
// completes.
void system_open(HWND owner)
{
    if (!model_known()) {
        char text[160];
        snprintf(text, sizeof text,
                 "System settings editing is not available for the %s: its system layout is not "
                 "known.",
                 JVType == JV90 ? "JV-90" : "JV-1000");
        windmsg(owner, text);
        return;
    }
    if (Node.hwnd != 0) {
        BringWindowToTop(Node.hwnd);
        return;
    }
    activate(&Node);
    HWND w = CreateDialogParam(AppHInstance, "JVsystem", owner, SYSTEMDLGPROC, 0);
    if (w == 0 || !IsWindow(w)) {
        // WM_INITDIALOG may have stored a handle before creation failed, so it is cleared, and the
        // activate above is undone.
        Node.hwnd = 0;
        deactivate(&Node);
        return;
    }
    place_window(w, owner, nullptr, 0, 0);
    start(w, ACT_GET);
}

INT_PTR SYSTEMDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        Node.hwnd = dlg;
        const int size = JVType == JV80 ? SYSTEM_SIZE_JV80 : SYSTEM_SIZE_JV880;
        // Bytes kept from a model with another layout size cannot be read by this one's offsets,
        // so they are dropped and cleared. With the same size they are kept.
        if (St.size != size)
            St.held = false;
        if (!St.held) {
            memset(St.bytes, 0, sizeof St.bytes);
            St.size = size;
        }
        St.action = ACT_NONE;
        static const char* const parts[SCALE_PARTS] = {"Part 1", "Part 2", "Part 3",
                                                       "Part 4", "Part 5", "Part 6",
                                                       "Part 7", "Part 8", "Patch mode"};
        combo_init(dlg, IDC_SYS_SCALE_PART, parts, SCALE_PARTS, St.part);
        show(dlg);
        return TRUE;
    }
    case WM_COMMAND:
        command(dlg, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_HSCROLL:
        hscroll(dlg, wp, lp);
        return TRUE;
    case WM_SYS_ENDED:
        ended(dlg);
        return TRUE;
    case WM_CLOSE:
        // The dialog is modeless, made by CreateDialogParam, so it is closed with DestroyWindow
        // and not EndDialog.
        DestroyWindow(dlg);
        return TRUE;
    case WM_DESTROY:
        // A transfer still running is cancelled, as no window is left to take its result. Clearing
        // Node.hwnd below also stops a late poll from posting to the destroyed window.
        if (St.action != ACT_NONE)
            area_cancel();
        St.action = ACT_NONE;
        deactivate(&Node);
        Node.hwnd = 0;
        return TRUE;
    }
    return FALSE;
}
