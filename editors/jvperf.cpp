// jvperf.cpp — the Performance window. It holds the temporary performance as
// the instrument gave it (or a file held it); every control writes its byte or
// nibble pair there and sends that one data set at once, as the patch editors
// do. Transfers run on the area engine, the window waiting for each in the
// message loop; the mode is read with every Get, never polled.
#include "editors/jvperf.h"
#include "editors/modeask.h"

#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/filedlg.h"
#include "app/keepsound.h"
#include "app/lastxfer.h"
#include "app/waits.h"
#include "app/winplace.h"
#include "editors/comfort.h"
#include "editors/controls.h"
#include "editors/jvlib.h"
#include "editors/jvmix.h"
#include "editors/jvrhythm.h"
#include "editors/partedit.h"
#include "editors/perfdata.h"
#include "jv/jvarea.h"
#include "jv/jvareafile.h"
#include "jv/jvbank.h"
#include "jv/jvsysex.h"
#include "resources/menuids.h"
#include "settings/settings.h"

const char* const Perf_unknown_layout =
    "Performance editing is not available for the %s: its performance layout is not known.";

namespace {

// ---------------------------------------------------------------- tables

const char* const Model_names[4] = {"JV-80", "JV-880", "JV-90", "JV-1000"};
const char* const Key_modes[3] = {"Layer", "Zone", "Single"};
const char* const Patch_groups[4] = {"Internal", "Card", "Preset A", "Preset B"};
const char* const Group_letters = "ICAB";
const char* const Outputs[3] = {"Main", "Sub", "Patch"};

// Value texts of this window beside the shared rules.
enum {
    PT_OFF_ONE = 20,  // 0..127 shown 1..128, 128 "Off" (a program number)
    PT_OFF_PLAIN,     // 128 "Off"
    PT_OFF_PAN,       // the pan rule, 128 "Off"
    PT_SLOT,          // the patch number in its group, "I05"
    PT_VOICES,        // voice reserve: plain
};
#define RULE(r) \
    value_text { (short)(r), nullptr, 0 }

// A part row's control: eight neighbouring IDs, one per part, with their
// value texts IDC_PF_TEXT_DELTA further on; a common row's control alone.
// clang-format off
#define PB(key, id, text) {BLOCK_PERF_PART, key, CTL_BAR, id, 0, id + IDC_PF_TEXT_DELTA, 8, 0, text}
#define PC(key, id) {BLOCK_PERF_PART, key, CTL_CHECK, id, 0, 0, 8, 0, RULE(VT_PLAIN)}
#define CB(key, id) {BLOCK_PERF_COMMON, key, CTL_BAR, id, 0, id + 1, 1, 0, RULE(VT_PLAIN)}
constexpr control_row Perf_controls[] = {
    {BLOCK_PERF_COMMON, PF_KEY_MODE, CTL_LIST, IDC_PF_KEYMODE, 0, 0, 1, IDC_PF_KEYMODE_LABEL, VT_TABLE_OF(Key_modes)},
    {BLOCK_PERF_COMMON, PF_REVERB_TYPE, CTL_LIST, IDC_PF_REV_TYPE, 0, 0, 1, 0, VT_TABLE_OF(Reverb_types)},
    CB(PF_REVERB_LEVEL, IDC_PF_REV_LEVEL),
    CB(PF_REVERB_TIME, IDC_PF_REV_TIME),
    CB(PF_REVERB_FEEDBACK, IDC_PF_REV_FEEDBACK),
    {BLOCK_PERF_COMMON, PF_CHORUS_TYPE, CTL_LIST, IDC_PF_CHO_TYPE, 0, 0, 1, 0, VT_TABLE_OF(Chorus_types)},
    CB(PF_CHORUS_LEVEL, IDC_PF_CHO_LEVEL),
    CB(PF_CHORUS_DEPTH, IDC_PF_CHO_DEPTH),
    CB(PF_CHORUS_RATE, IDC_PF_CHO_RATE),
    CB(PF_CHORUS_FEEDBACK, IDC_PF_CHO_FEEDBACK),
    {BLOCK_PERF_COMMON, PF_CHORUS_OUTPUT, CTL_PAIR, IDC_PF_CHO_MIX, IDC_PF_CHO_REVERB, 0, 1, 0, RULE(VT_PLAIN)},
    // One common byte per part: column k is the row PF_VOICE_RESERVE + k.
    {BLOCK_PERF_COMMON, PF_VOICE_RESERVE, CTL_BAR, IDC_PF_RESERVE, 0, IDC_PF_RESERVE + IDC_PF_TEXT_DELTA, 8, 0, RULE(PT_VOICES)},
    PC(PP_RX_SWITCH, IDC_PF_RX_SWITCH),
    PB(PP_RX_CHANNEL, IDC_PF_RX_CHANNEL, RULE(VT_ONE_BASED)),
    {BLOCK_PERF_PART, PP_PATCH_NUMBER, CTL_LIST, IDC_PF_GROUP, 0, 0, 8, 0, VT_TABLE_OF(Patch_groups)},
    PB(PP_PATCH_NUMBER, IDC_PF_NUMBER, RULE(PT_SLOT)),
    PB(PP_LEVEL, IDC_PF_LEVEL, RULE(VT_PLAIN)),
    PB(PP_PAN, IDC_PF_PAN, RULE(VT_PAN)),
    PB(PP_COARSE_TUNE, IDC_PF_COARSE, RULE(VT_CENTRED)),
    PB(PP_FINE_TUNE, IDC_PF_FINE, RULE(VT_CENTRED)),
    PC(PP_REVERB_SWITCH, IDC_PF_REVERB),
    PC(PP_CHORUS_SWITCH, IDC_PF_CHORUS),
    PC(PP_RX_PROGRAM_CHANGE, IDC_PF_RX_PC),
    PC(PP_RX_VOLUME, IDC_PF_RX_VOLUME),
    PC(PP_RX_HOLD, IDC_PF_RX_HOLD),
    {BLOCK_PERF_PART, PP_OUTPUT_SELECT, CTL_LIST, IDC_PF_OUTPUT, 0, 0, 8, IDC_PF_OUTPUT_LABEL, VT_TABLE_OF(Outputs)},
    // The keyboard zones.
    PC(PP_TX_SWITCH, IDC_PF_TX_SWITCH),
    PB(PP_TX_CHANNEL, IDC_PF_TX_CHANNEL, RULE(VT_ONE_BASED)),
    PB(PP_TX_PROGRAM_CHANGE, IDC_PF_TX_PC, RULE(PT_OFF_ONE)),
    PB(PP_TX_VOLUME, IDC_PF_TX_VOLUME, RULE(PT_OFF_PLAIN)),
    PB(PP_TX_PAN, IDC_PF_TX_PAN, RULE(PT_OFF_PAN)),
    PB(PP_TX_KEY_LOWER, IDC_PF_TX_LOWER, RULE(VT_PLAIN)),
    PB(PP_TX_KEY_UPPER, IDC_PF_TX_UPPER, RULE(VT_PLAIN)),
    PB(PP_TX_TRANSPOSE, IDC_PF_TX_TRANSPOSE, RULE(VT_CENTRED)),
    PB(PP_TX_VELOCITY_SENS, IDC_PF_TX_SENSE, RULE(VT_CENTRED)),
    PB(PP_TX_VELOCITY_MAX, IDC_PF_TX_MAX, RULE(VT_PLAIN)),
    PB(PP_TX_VELOCITY_CURVE, IDC_PF_TX_CURVE, RULE(VT_ONE_BASED)),
    PC(PP_INT_SWITCH, IDC_PF_INT_SWITCH),
    PB(PP_INT_KEY_LOWER, IDC_PF_INT_LOWER, RULE(VT_PLAIN)),
    PB(PP_INT_KEY_UPPER, IDC_PF_INT_UPPER, RULE(VT_PLAIN)),
    PB(PP_INT_TRANSPOSE, IDC_PF_INT_TRANSPOSE, RULE(VT_CENTRED)),
    PB(PP_INT_VELOCITY_SENS, IDC_PF_INT_SENSE, RULE(VT_CENTRED)),
    PB(PP_INT_VELOCITY_MAX, IDC_PF_INT_MAX, RULE(VT_PLAIN)),
    PB(PP_INT_VELOCITY_CURVE, IDC_PF_INT_CURVE, RULE(VT_ONE_BASED)),
};
#undef PB
#undef PC
#undef CB
// clang-format on
constexpr int N_PERF_CONTROLS = int(sizeof Perf_controls / sizeof Perf_controls[0]);

// ---------------------------------------------------------------- the performance

dlg_node Node = {nullptr, nullptr, 0};
bool Asked = false;  // the mode question was asked since the window opened
bool Busy = false;   // a transfer runs
bool patch_mode() { return Area_mode == 1; }
// Whether a change the user makes may go to the instrument.
bool editable() { return perf_layout_known() && !patch_mode() && !Busy; }

// ---------------------------------------------------------------- value texts

void slot_text(char* buf, size_t size, int value)
{
    snprintf(buf, size, "%c%02d", Group_letters[(value >> 6) & 3], (value & 63) + 1);
}

void format_perf(char* buf, size_t size, const value_text& vt, int value)
{
    switch (vt.rule) {
    case PT_OFF_ONE:
        if (value >= 128)
            snprintf(buf, size, "Off");
        else
            snprintf(buf, size, "%d", value + 1);
        return;
    case PT_OFF_PLAIN:
    case PT_OFF_PAN:
        if (value >= 128)
            snprintf(buf, size, "Off");
        else
            format_value(buf, size, vt.rule == PT_OFF_PAN ? VT_PAN : VT_PLAIN, value);
        return;
    case PT_SLOT:
        slot_text(buf, size, value);
        return;
    case PT_VOICES:
        snprintf(buf, size, "%d", value);
        return;
    default:
        format_value(buf, size, vt, value);
    }
}

// ---------------------------------------------------------------- where a control's byte is

// The byte behind control row c's column k: its block's memory, its address,
// its offset and size.
struct place {
    unsigned char* mem;
    jvaddr base;
    int offset;
    int size;
    int min, max;
};

place place_of(const control_row& c, int k)
{
    place pl;
    if (c.block == BLOCK_PERF_COMMON) {
        const param_row& r = param_rows(BLOCK_PERF_COMMON).rows[c.key + (c.columns > 1 ? k : 0)];
        pl.mem = perf_common_mem();
        perf_common_addr(&pl.base);
        pl.offset = r.offset;
        pl.size = r.size;
        pl.min = r.min;
        pl.max = r.max;
    } else {
        const param_row& r = row_of(c);
        pl.mem = perf_part_mem(k);
        perf_part_addr(&pl.base, k);
        pl.offset = r.offset;
        pl.size = r.size;
        pl.min = r.min;
        pl.max = r.max;
    }
    if (c.id == IDC_PF_NUMBER) {  // the number within the group
        pl.min = 0;
        pl.max = 63;
    }
    return pl;
}

int value_at(const control_row& c, const place& pl)
{
    int v = param_read(pl.mem + pl.offset, pl.size);
    return c.id == IDC_PF_NUMBER ? v & 63 : c.id == IDC_PF_GROUP ? (v >> 6) & 3 : v;
}

void show_text(HWND dlg, const control_row& c, int k, const place& pl)
{
    if (c.text_id == 0)
        return;
    char buf[32];
    format_perf(buf, sizeof buf, c.text, param_read(pl.mem + pl.offset, pl.size));
    SetDlgItemText(dlg, c.text_id + k, buf);
}

// The part's patch, named where the Library has read it.
void show_patch_name(HWND dlg, int p)
{
    char buf[32] = "";
    int v = param_read(perf_part_mem(p) + 23, 2);
    if (p < 7) {
        char name[13];
        if (library_patch_name((v >> 6) & 3, v & 63, name))
            snprintf(buf, sizeof buf, "%s", name);
    }
    SetDlgItemText(dlg, IDC_PF_PATCH_NAME + p, buf);
}

void show_reserved(HWND dlg)
{
    int sum = 0;
    for (int p = 0; p < PERF_PARTS; p++)
        sum += perf_common_mem()[23 + p];
    char buf[48];
    snprintf(buf, sizeof buf, "Voices reserved: %d of %d", sum, PERF_VOICES);
    SetDlgItemText(dlg, IDC_PF_RESERVED, buf);
}

void show_name(HWND dlg)
{
    char name[13];
    memcpy(name, perf_common_mem(), 12);
    name[12] = '\0';
    for (int i = 11; i >= 0 && name[i] == ' '; i--)
        name[i] = '\0';
    HWND edit = GetDlgItem(dlg, IDC_PF_NAME);
    SendMessage(edit, EM_LIMITTEXT, 12, 0);
    SetWindowText(edit, name);
    SendMessage(edit, EM_SETMODIFY, FALSE, 0);
}

// Every control shows the performance as the window holds it.
void show_all(HWND dlg)
{
    if (!perf_layout_known())
        return;
    show_name(dlg);
    for (const control_row& c : Perf_controls)
        for (int k = 0; k < c.columns; k++) {
            const place pl = place_of(c, k);
            const int v = value_at(c, pl);
            const int id = c.id + k;
            switch (c.kind) {
            case CTL_BAR: {
                HWND bar = GetDlgItem(dlg, id);
                SetScrollRange(bar, SB_CTL, pl.min, pl.max, FALSE);
                SetScrollPos(bar, SB_CTL, v, TRUE);
                show_text(dlg, c, k, pl);
                break;
            }
            case CTL_CHECK:
                check_init(dlg, id, v);
                break;
            case CTL_PAIR:
                radio_pair_init(dlg, c.id, c.second, v);
                break;
            case CTL_LIST:
                SendDlgItemMessage(dlg, id, CB_SETCURSEL, v < c.text.count ? (WPARAM)v : (WPARAM)-1,
                                   0);
                break;
            default:
                break;
            }
        }
    for (int p = 0; p < PERF_PARTS; p++)
        show_patch_name(dlg, p);
    show_reserved(dlg);
}

// ---------------------------------------------------------------- what the window can do

bool shown_on_model(const control_row& c) { return param_on_model(c.block, c.key, JVType); }

void show_state(HWND dlg)
{
    char line[160];
    if (!perf_layout_known())
        snprintf(line, sizeof line, Perf_unknown_layout, Model_names[JVType - JV80]);
    else if (Busy)
        snprintf(line, sizeof line, "Talking to the JV...");
    else if (patch_mode())
        snprintf(line, sizeof line,
                 "The JV is in patch mode: the performance is shown and nothing is sent.");
    else if (Perf_comparing)
        snprintf(line, sizeof line, "Comparing with the original: edits are off");
    else
        snprintf(line, sizeof line, "%s",
                 Area_mode == 0 ? "The JV is in performance mode." : "The JV's mode is not known.");
    SetDlgItemText(dlg, IDC_PF_STATUS, line);

    const BOOL edit = editable();
    EnableWindow(GetDlgItem(dlg, IDC_PF_NAME), edit);
    for (const control_row& c : Perf_controls) {
        if (!shown_on_model(c))
            continue;
        for (int k = 0; k < c.columns; k++) {
            EnableWindow(GetDlgItem(dlg, c.id + k), edit);
            if (c.kind == CTL_PAIR)
                EnableWindow(GetDlgItem(dlg, c.second + k), edit);
        }
    }
    const BOOL idle = !Busy;
    EnableWindow(GetDlgItem(dlg, IDC_PF_GET), idle);
    // Where the layout is not known only what the instrument or a file gave
    // goes back: the window's own placeholder is never sent there.
    EnableWindow(GetDlgItem(dlg, IDC_PF_PUT),
                 idle && (perf_layout_known() ? !patch_mode() : Perf_have));
    EnableWindow(GetDlgItem(dlg, IDC_PF_READ), idle);
    EnableWindow(GetDlgItem(dlg, IDC_PF_WRITE), idle && (Perf_have || perf_layout_known()));
    for (int p = 0; p < PERF_PARTS; p++)
        EnableWindow(GetDlgItem(dlg, IDC_PF_EDIT + p), idle && perf_layout_known());
}

// Controls of parameters the model does not have are hidden with their
// labels; without the JV-80's zones the window ends above their group.
void fit_to_model(HWND dlg)
{
    for (const control_row& c : Perf_controls) {
        if (perf_layout_known() && shown_on_model(c))
            continue;
        if (c.label != 0)
            hide_ctrl(dlg, c.label);
        for (int k = 0; k < c.columns; k++) {
            hide_ctrl(dlg, c.id + k);
            if (c.text_id != 0)
                hide_ctrl(dlg, c.text_id + k);
            if (c.kind == CTL_PAIR)
                hide_ctrl(dlg, c.second + k);
        }
    }
    if (JVType == JV80)
        return;
    hide_ctrl(dlg, IDC_PF_ZONES);
    // Where nothing can be shown, the window keeps its buttons and the line
    // that says why.
    RECT end, win;
    if (perf_layout_known()) {
        GetWindowRect(GetDlgItem(dlg, IDC_PF_ZONES), &end);
    } else {
        GetWindowRect(GetDlgItem(dlg, IDC_PF_STATUS), &end);
        end.top = end.bottom;
    }
    GetWindowRect(dlg, &win);
    SetWindowPos(dlg, 0, 0, 0, win.right - win.left, end.top - win.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The performance becomes `to`, at the instrument too, and every control shows it.
void change_to(HWND dlg, const perf_bytes& to)
{
    perf_bytes was;
    perf_take_bytes(&was);
    perf_put_bytes(to);
    if (perf_send_changes(was, to) != 0)
        windmsg(dlg, "The JV did not get this step; the window shows it, the instrument does not.");
    show_all(dlg);
}

void refuse(HWND dlg)
{
    windmsg(dlg, Compare_refusal);
    show_all(dlg);
}

void undo_redo(HWND dlg, bool redo)
{
    if (Perf_comparing) {
        refuse(dlg);
        return;
    }
    if (!editable())
        return;
    perf_bytes to;
    if (perf_history_step(redo, &to))
        change_to(dlg, to);
}

void compare(HWND dlg)
{
    if (!editable() && !Perf_comparing)
        return;
    perf_step_close();
    if (!Perf_comparing) {
        perf_take_bytes(&Perf_edited);
        Perf_comparing = TRUE;
        change_to(dlg, Perf_original);
    } else {
        Perf_comparing = FALSE;
        change_to(dlg, Perf_edited);
    }
    show_state(dlg);
}

// ---------------------------------------------------------------- transfers

// Waits in the message loop for the job started; its outcome, or -1 when it
// did not start (the refusal has been shown).
int run_job(HWND dlg, bool started)
{
    if (!started)
        return -1;
    Busy = true;
    show_state(dlg);
    while (area_status() == BANK_RUNNING)
        if (do1msg() == QUIT_CODE) {
            area_cancel();
            break;
        }
    Busy = false;
    int s = area_take_status();
    if (Node.hwnd == dlg)
        show_state(dlg);
    return s;
}

const area_where Temporary = {AREA_KIND_PERFORMANCE, -1, 0};

bool get_performance(HWND dlg);

// In patch mode the window asks, once for each opening, whether to switch.
void ask_mode(HWND dlg)
{
    if (!perf_layout_known() || !patch_mode() || Asked)
        return;
    Asked = true;
    if (!ask_performance_mode(dlg))
        return;
    int s = run_job(dlg, area_start_mode_set(0));
    if (Node.hwnd != dlg)
        return;
    if (s == BANK_FAILED) {
        windmsg(dlg, Area_text);
        return;
    }
    // The instrument now plays its performance: it is read again.
    if (s == BANK_DONE)
        get_performance(dlg);
}

bool get_performance(HWND dlg)
{
    perf_step_close();
    int s = run_job(dlg, area_start_get(Temporary, false, &Perf_got));
    if (Node.hwnd != dlg)
        return false;
    if (s == BANK_FAILED) {
        note_transfer(Area_text);
        windmsg(dlg, Area_text);
        return false;
    }
    if (s != BANK_DONE)
        return false;
    if (!perf_take_got()) {
        windmsg(dlg, "The JV's answer was not a whole performance.");
        return false;
    }
    Perf_have = true;
    perf_history_forget();
    if (perf_layout_known())
        perf_take_bytes(&Perf_original);
    keep_area(&Perf_image, "temporary", "fetch");
    note_transfer("Performance received from JV");
    show_all(dlg);
    show_state(dlg);
    InvalidateRect(App_hwnd, nullptr, TRUE);
    ask_mode(dlg);
    return true;
}

// The whole performance to the instrument, as the window holds it.
bool put_performance(HWND dlg, const char* done_text)
{
    perf_step_close();
    Perf_got = Perf_image;
    int s = run_job(dlg, area_start_put(Temporary, &Perf_got));
    if (Node.hwnd != dlg)
        return false;
    if (s == BANK_FAILED) {
        note_transfer(Area_text);
        windmsg(dlg, Area_text);
        return false;
    }
    if (s != BANK_DONE)
        return false;
    keep_area(&Perf_got, "temporary", "write");
    note_transfer(done_text);
    windmsg(dlg, done_text);
    return true;
}

const char* const Perf_filter = "SYX Performance Files (*.SYX)|*.SYX|";

void read_performance(HWND dlg)
{
    file_dialog d;
    if (!choose_file(&d, dlg, Perf_filter, "Read a performance file",
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, FALSE, FILE_KIND_PERFORMANCE))
        return;
    bool patches = false;
    char text[600];
    int r = read_area_file(d.file, AREA_KIND_PERFORMANCE, &Perf_got, &patches);
    if (r != 0 || !perf_take_got()) {
        snprintf(text, sizeof text, "Error (%d) reading %s", r != 0 ? r : -1, d.file);
        windmsg(dlg, text);
        return;
    }
    keep_file(d.file, "read");
    Perf_have = true;
    perf_history_forget();
    if (perf_layout_known())
        perf_take_bytes(&Perf_original);
    show_all(dlg);
    show_state(dlg);
    InvalidateRect(App_hwnd, nullptr, TRUE);
    if (perf_layout_known() && patch_mode()) {
        windmsg(dlg, "Performance file read, but not sent: the JV is in patch mode");
        return;
    }
    put_performance(dlg, "Performance file read and copied into JV");
}

void write_performance(HWND dlg)
{
    file_dialog d;
    if (!choose_file(&d, dlg, Perf_filter, "Write a performance file",
                     OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TRUE,
                     FILE_KIND_PERFORMANCE))
        return;
    char text[600];
    const bool written = write_area_file(d.file, &Perf_image) == 0;
    if (!written)
        snprintf(text, sizeof text, "Error (%d) writing %s", 1, d.file);
    else
        snprintf(text, sizeof text, "%s  written", d.file);
    if (written)
        keep_file(d.file, "write");
    note_transfer(text);
    windmsg(dlg, text);
}

// ---------------------------------------------------------------- edits

// WM_HSCROLL of a bar of the table: the tone editors' scroll rule (nothing
// sent while the thumb is dragged, nothing again on SB_ENDSCROLL), a part's
// voice reserve kept within what the other parts leave.
void bar_scrolled(HWND dlg, HWND bar, int code, int thumb)
{
    const int id = GetDlgCtrlID(bar);
    int k = 0;
    const control_row* c = control_at(Perf_controls, N_PERF_CONTROLS, id, &k);
    if (c == nullptr || c->kind != CTL_BAR)
        return;
    static HWND refused_bar = 0;
    if (code == SB_ENDSCROLL) {
        refused_bar = 0;
        perf_step_close();
        return;
    }
    if (Perf_comparing) {
        // One box for each drag or press, not one for each of its scroll codes.
        if (bar != refused_bar) {
            refused_bar = bar;
            refuse(dlg);
        }
        return;
    }
    refused_bar = 0;
    if (!editable())
        return;
    perf_step_open(id);
    const place pl = place_of(*c, k);
    const int v = value_at(*c, pl);
    int nv;
    BOOL send;
    if (!scroll_step(code, v, thumb & 0xFF, pl.min, pl.max, &nv, &send))
        return;
    // A raise stops where the parts together reserve 28 voices; a lowering
    // always goes, even below a sum that came over 28 from elsewhere.
    if (c->id == IDC_PF_RESERVE && nv > v) {
        const int room = perf_reserve_room(perf_common_mem(), k);
        if (nv > room)
            nv = v > room ? v : room;
    }
    int stored = nv;
    if (c->id == IDC_PF_NUMBER)
        stored = (param_read(pl.mem + pl.offset, 2) & ~63) | nv;
    param_write(pl.mem + pl.offset, pl.size, stored);
    if (send)
        send_param(&pl.base, pl.mem, pl.offset, pl.size);
    SetScrollPos(bar, SB_CTL, nv, TRUE);
    show_text(dlg, *c, k, pl);
    if (c->id == IDC_PF_RESERVE)
        show_reserved(dlg);
    if (c->id == IDC_PF_NUMBER)
        show_patch_name(dlg, k);
}

// A check box, radio button or list of the table; FALSE for another ID.
BOOL control_command(HWND dlg, int id, int code)
{
    int k = 0;
    const control_row* c = control_at(Perf_controls, N_PERF_CONTROLS, id, &k);
    if (c == nullptr || c->kind == CTL_BAR)
        return FALSE;
    const bool acts = c->kind == CTL_LIST ? code == CBN_SELCHANGE : code == BN_CLICKED;
    if (!acts)
        return TRUE;
    if (Perf_comparing) {
        refuse(dlg);
        return TRUE;
    }
    if (!editable()) {
        show_all(dlg);
        return TRUE;
    }
    const place pl = place_of(*c, k);
    perf_step_open(id);
    switch (c->kind) {
    case CTL_CHECK:
        check_clicked(&pl.base, pl.mem, pl.offset);
        break;
    case CTL_PAIR:
        radio_clicked(&pl.base, pl.mem, pl.offset, id == c->id ? 0 : 1);
        break;
    case CTL_LIST: {
        int sel = (int)SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
        if (sel < 0 || sel >= c->text.count)
            break;
        if (c->id == IDC_PF_GROUP) {
            int v = (param_read(pl.mem + pl.offset, 2) & 63) | sel << 6;
            param_write(pl.mem + pl.offset, 2, v);
            send_param(&pl.base, pl.mem, pl.offset, 2);
            const control_row* n =
                control_at(Perf_controls, N_PERF_CONTROLS, IDC_PF_NUMBER, nullptr);
            show_text(dlg, *n, k, place_of(*n, k));
            show_patch_name(dlg, k);
        } else {
            param_write(pl.mem + pl.offset, 1, sel);
            send_param(&pl.base, pl.mem, pl.offset, 1);
        }
        break;
    }
    default:
        break;
    }
    perf_step_close();
    return TRUE;
}

void name_changed(HWND dlg, int code)
{
    if (code != EN_CHANGE && code != EN_UPDATE && code != EN_KILLFOCUS)
        return;
    HWND edit = GetDlgItem(dlg, IDC_PF_NAME);
    if (!SendMessage(edit, EM_GETMODIFY, 0, 0))
        return;
    if (Perf_comparing) {
        refuse(dlg);
        return;
    }
    if (!editable())
        return;
    jvaddr base;
    perf_common_addr(&base);
    perf_step_open(IDC_PF_NAME);
    // The same name rule as the patch's, sent as one data set of 12 bytes.
    update_patchname(edit, &base, perf_common_mem());
    InvalidateRect(App_hwnd, nullptr, TRUE);
}

// The part whose column holds the focus (0 when none does).
int focused_part(HWND dlg)
{
    HWND f = GetFocus();
    if (f == 0 || GetParent(f) != dlg)
        return 0;
    int k = 0;
    const control_row* c = control_at(Perf_controls, N_PERF_CONTROLS, GetDlgCtrlID(f), &k);
    return c != nullptr && c->columns == PERF_PARTS ? k : 0;
}

void play(int part, bool on)
{
    if (!on) {
        test_note_on_channel(FALSE, 0);
        return;
    }
    const int channel = perf_layout_known() ? perf_part_mem(part)[22] % 16 + 1 : part + 1;
    test_note_on_channel(TRUE, channel);
}

BOOL command(HWND dlg, int id, int code, LPARAM lp)
{
    // The keys every editor window offers, for this window's performance.
    if (lp == 0 && (code == ACCEL_PRESSED || code == ACCEL_RELEASED)) {
        switch (id) {
        case IDM_UNDO:
        case IDM_REDO:
            if (code == ACCEL_PRESSED)
                undo_redo(dlg, id == IDM_REDO);
            return TRUE;
        case IDM_COMPARE:
            if (code == ACCEL_PRESSED)
                compare(dlg);
            return TRUE;
        case IDA_TEST_NOTE:
            play(focused_part(dlg), code == ACCEL_PRESSED);
            return TRUE;
        default:
            return TRUE;
        }
    }
    if (id >= IDC_PF_PLAY && id < IDC_PF_PLAY + PERF_PARTS) {
        if (code == BN_PUSHED)
            play(id - IDC_PF_PLAY, true);
        if (code == BN_UNPUSHED)
            play(id - IDC_PF_PLAY, false);
        return TRUE;
    }
    if (id >= IDC_PF_EDIT && id < IDC_PF_EDIT + PERF_PARTS) {
        if (code != BN_CLICKED)
            return TRUE;
        const int part = id - IDC_PF_EDIT;
        if (part < 7)
            edit_part_patch(dlg, part + 1);
        else
            rhythm_open(dlg);
        return TRUE;
    }
    switch (id) {
    case IDOK:  // Enter ends a name, never the window
        perf_step_close();
        return TRUE;
    case IDCANCEL:  // Escape: as the close box
        DestroyWindow(dlg);
        return TRUE;
    case IDC_PF_NAME:
        name_changed(dlg, code);
        if (code == EN_KILLFOCUS)
            perf_step_close();
        return TRUE;
    case IDC_PF_GET:
        if (code == BN_CLICKED && !Busy)
            get_performance(dlg);
        return TRUE;
    case IDC_PF_PUT:
        if (code == BN_CLICKED && !Busy)
            put_performance(dlg, "Performance sent to JV");
        return TRUE;
    case IDC_PF_READ:
        if (code == BN_CLICKED && !Busy)
            read_performance(dlg);
        return TRUE;
    case IDC_PF_WRITE:
        if (code == BN_CLICKED && !Busy)
            write_performance(dlg);
        return TRUE;
    default:
        return control_command(dlg, id, code);
    }
}

void fill_lists(HWND dlg)
{
    for (const control_row& c : Perf_controls)
        if (c.kind == CTL_LIST)
            for (int k = 0; k < c.columns; k++)
                for (int i = 0; i < c.text.count; i++)
                    SendDlgItemMessage(dlg, c.id + k, CB_ADDSTRING, 0, (LPARAM)c.text.table[i]);
}

// A performance the Library loaded into the instrument: the window holds it
// as a Get would have brought it.
void library_loaded(const area_image* img)
{
    if (img == nullptr)
        return;
    Perf_got = *img;
    if (!perf_take_got())
        return;
    Perf_have = true;
    perf_history_forget();
    if (perf_layout_known())
        perf_take_bytes(&Perf_original);
    if (Node.hwnd != 0) {
        show_all(Node.hwnd);
        show_state(Node.hwnd);
    }
    InvalidateRect(App_hwnd, nullptr, TRUE);
}

// Posted once the window shows: the mode and the performance are read then.
const UINT WM_PERF_OPENED = WM_USER + 41;

}  // namespace

// ---------------------------------------------------------------- the window

HWND perf_window() { return Node.hwnd; }

const char* perf_explore_take(area_image* img)
{
    if (Node.hwnd == 0)
        return "Open the Performance window first: it holds the performance to change.";
    if (Perf_comparing)
        return Compare_refusal;
    if (!perf_layout_known())
        return "The performance of this model cannot be changed here.";
    if (!editable() || !Perf_have || Perf_image.n < 1 + PERF_PARTS)
        return "The Performance window holds no performance it can change now: none got yet, "
               "a transfer running, or the instrument in patch mode.";
    *img = Perf_image;
    return nullptr;
}

void perf_explore_put(const area_image& img)
{
    if (Node.hwnd == 0 || img.n < 1 + PERF_PARTS)
        return;
    perf_bytes to;
    std::memcpy(to.common, img.set[0].data, PERF_COMMON_SIZE);
    for (int p = 0; p < PERF_PARTS; p++)
        std::memcpy(to.part[p], img.set[1 + p].data, (size_t)Perf_part_size);
    // One step of the window's own history, whatever the action changed.
    perf_step_open(IDM_EXPLORE);
    change_to(Node.hwnd, to);
    perf_step_close();
}

void perf_enable(BOOL on)
{
    if (Node.hwnd != 0)
        EnableWindow(Node.hwnd, on);
}

BOOL perf_name_text(char* buf, int size)
{
    if (!Perf_have || !perf_layout_known() || Perf_image.n < 1 + PERF_PARTS) {
        if (size > 0)
            buf[0] = '\0';
        return FALSE;
    }
    char name[13];
    patch_name_text(perf_common_mem(), name);
    snprintf(buf, (size_t)size, "%s", name);
    return TRUE;
}

void perf_open(HWND owner)
{
    if (Node.hwnd != 0) {
        BringWindowToTop(Node.hwnd);
        return;
    }
    activate(&Node);
    HWND w = CreateDialogParam(AppHInstance, "JVperf", owner, PERFDLGPROC, 0);
    if (w == 0 || !IsWindow(w)) {
        Node.hwnd = 0;
        deactivate(&Node);
        return;
    }
    place_window(w, owner, nullptr, 0, 0);
}

INT_PTR PERFDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        Node.hwnd = dlg;
        SetWindowAccelerators(dlg, comfort_accelerators());
        set_mixer_companion(perf_enable);
        library_on_perf_load(library_loaded);
        Asked = false;
        // What the window held last stays, unless the model changed under it.
        const int want = JVType == JV80 ? PERF_PART_SIZE_JV80 : PERF_PART_SIZE_JV880;
        if (!Perf_have || !perf_layout_known() || Perf_image.n < 1 + PERF_PARTS ||
            Perf_part_size != want) {
            Perf_have = false;
            perf_history_forget();
            perf_default_image();
            if (perf_layout_known())
                perf_take_bytes(&Perf_original);
        }
        fill_lists(dlg);
        fit_to_model(dlg);
        show_all(dlg);
        // Nothing is edited before the instrument has been asked.
        Busy = true;
        show_state(dlg);
        PostMessage(dlg, WM_PERF_OPENED, 0, 0);
        return TRUE;
    }
    case WM_PERF_OPENED:
        Busy = false;
        if (!perf_layout_known()) {
            snprintf(Str, STR_SIZE, Perf_unknown_layout, Model_names[JVType - JV80]);
            windmsg(dlg, Str);
        }
        if (Node.hwnd == dlg)
            get_performance(dlg);
        return TRUE;
    case WM_ACTIVATE:
        // The Library may have read the parts' patches meanwhile.
        if (LOWORD(wp) != WA_INACTIVE && perf_layout_known())
            for (int p = 0; p < PERF_PARTS; p++)
                show_patch_name(dlg, p);
        return FALSE;
    case WM_HSCROLL:
        bar_scrolled(dlg, (HWND)lp, scroll_code(wp, lp), scroll_thumb(wp, lp));
        return TRUE;
    case WM_COMMAND:
        return command(dlg, LOWORD(wp), HIWORD(wp), lp);
    case WM_CLOSE:
        // A transfer under way is cancelled with the window; its wait sees
        // the window gone and touches nothing of it.
        DestroyWindow(dlg);
        return TRUE;
    case WM_DESTROY:
        perf_step_close();
        test_note_on_channel(FALSE, 0);
        if (Busy)
            area_cancel();
        deactivate(&Node);
        Node.hwnd = 0;
        return TRUE;
    }
    return FALSE;
}
