// jvmix.cpp — the patch mixer dialog: tables, initialisation, commands, patch name.
#include "editors/jvmix.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/appglobals.h"
#include "config/wavenames.h"
#include "editors/comfort.h"
#include "editors/controls.h"
#include "editors/seldlg.h"
#include "jv/jvparams.h"
#include "jv/jvsysex.h"
#include "settings/settings.h"

// ---------------------------------------------------------------- tables

const char* const Reverb_types[8] = {"ROOM1", "ROOM2", "STAGE1", "STAGE2",
                                     "HALL1", "HALL2", "DELAY",  "PAN-DLY"};
const char* const Chorus_types[3] = {"CHORUS1", "CHORUS2", "CHORUS3"};

// A tone row's controls: four neighbouring IDs from tone 1's, with their value
// texts 100 further on; a common row's control alone.
// clang-format off
#define TN(kind, key, id, text) {BLOCK_TONE, key, kind, id, 0, id + IDC_MIX_TEXT_DELTA, 4, 0, text}
// The value text's ID is worked out from the control's own, so the resource IDs must keep the
// IDC_MIX_TEXT_DELTA distance.
#define CM(kind, key, id, text) {BLOCK_COMMON, key, kind, id, 0, id + IDC_MIX_TEXT_DELTA, 1, 0, text}
// second is the first ID of a pair's other buttons; 0 means that the other button is the next ID.
// label names the caption to hide when the model lacks the parameter.
#define TN_BUTTON(kind, key, id, second, label) {BLOCK_TONE, key, kind, id, second, 0, 4, label, VT_RULE(VT_PLAIN)}
#define CM_BUTTON(kind, key, id) {BLOCK_COMMON, key, kind, id, 0, 0, 1, 0, VT_RULE(VT_PLAIN)}
#define PLAIN VT_RULE(VT_PLAIN)
#define PAN VT_RULE(VT_PAN)
// One row per parameter serves showing, scrolling, clicking and hiding, so a new control needs its
// row here and no code of its own unless its kind is new.
constexpr control_row Mix_controls[N_MIX_CONTROLS] = {
    TN(CTL_FADER, TP_LEVEL, IDC_MIX_LEVEL, PLAIN),
    CM(CTL_FADER, PC_LEVEL, IDC_MIX_MASTER, PLAIN),
    TN(CTL_BAR, TP_PAN, IDC_MIX_PAN, PAN),
    TN(CTL_BAR, TP_CHORUS_SEND, IDC_MIX_CHORUS_SEND, PLAIN),
    TN(CTL_BAR, TP_REVERB_SEND, IDC_MIX_REVERB_SEND, PLAIN),
    TN(CTL_BAR, TP_DRY_LEVEL, IDC_MIX_DRY, PLAIN),
    TN(CTL_BAR, TP_VELOCITY_LOWER, IDC_MIX_VEL_LOWER, PLAIN),
    TN(CTL_BAR, TP_VELOCITY_UPPER, IDC_MIX_VEL_UPPER, PLAIN),
    CM(CTL_BAR, PC_CHORUS_LEVEL, IDC_MIX_CHORUS_LEVEL, PLAIN),
    CM(CTL_BAR, PC_CHORUS_RATE, IDC_MIX_CHORUS_RATE, PLAIN),
    CM(CTL_BAR, PC_CHORUS_DEPTH, IDC_MIX_CHORUS_DEPTH, PLAIN),
    CM(CTL_BAR, PC_CHORUS_FEEDBACK, IDC_MIX_CHORUS_FEEDBACK, PLAIN),
    CM(CTL_BAR, PC_BEND_UP, IDC_MIX_BEND_UP, PLAIN),
    CM(CTL_BAR, PC_BEND_DOWN, IDC_MIX_BEND_DOWN, VT_RULE(VT_CENTRED)),
    CM(CTL_BAR, PC_REVERB_LEVEL, IDC_MIX_REVERB_LEVEL, PLAIN),
    CM(CTL_BAR, PC_REVERB_TIME, IDC_MIX_REVERB_TIME, PLAIN),
    CM(CTL_BAR, PC_REVERB_FEEDBACK, IDC_MIX_REVERB_FEEDBACK, PLAIN),
    CM(CTL_BAR, PC_PORTAMENTO_TIME, IDC_MIX_PORTA_TIME, PLAIN),
    CM(CTL_BAR, PC_PAN, IDC_MIX_PATCH_PAN, PAN),
    CM(CTL_BAR, PC_ANALOG_FEEL, IDC_MIX_ANALOG_FEEL, PLAIN),
    TN(CTL_BAR, TP_FXM_DEPTH, IDC_MIX_FXM_DEPTH, PLAIN),
    TN_BUTTON(CTL_CHECK, TP_TONE_SWITCH, IDC_MIX_TONE_ACTIVE, 0, 0),
    TN_BUTTON(CTL_CHECK, TP_VOLUME_SWITCH, IDC_MIX_MIDI_VOLUME, 0, 0),
    TN_BUTTON(CTL_CHECK, TP_HOLD_SWITCH, IDC_MIX_HOLD, 0, 0),
    TN_BUTTON(CTL_CHECK, TP_REDAMPER, IDC_MIX_REDAMPER, 0, IDC_MIX_REDAMPER_LABEL),
    TN_BUTTON(CTL_CHECK, TP_FXM_SWITCH, IDC_MIX_FXM, 0, 0),
    TN_BUTTON(CTL_PAIR, TP_OUTPUT, IDC_MIX_MAIN, IDC_MIX_SUB, IDC_MIX_OUTBUS_LABEL),
    CM_BUTTON(CTL_PAIR, PC_CHORUS_OUTPUT, IDC_MIX_CHORUS_MIX),
    CM_BUTTON(CTL_CHECK, PC_PORTAMENTO, IDC_MIX_PORTA),
    CM_BUTTON(CTL_PAIR, PC_PORTAMENTO_MODE, IDC_MIX_PORTA_LEGATO),
    CM_BUTTON(CTL_PAIR, PC_PORTAMENTO_TYPE, IDC_MIX_PORTA_TIMETYPE),
    CM_BUTTON(CTL_PAIR, PC_KEY_ASSIGN, IDC_MIX_POLY),
    CM_BUTTON(CTL_CHECK, PC_SOLO_LEGATO, IDC_MIX_LEGATO),
    CM_BUTTON(CTL_CHECK, PC_VELOCITY_SWITCH, IDC_MIX_VEL_RANGE),
    {BLOCK_COMMON, PC_REVERB_TYPE, CTL_LIST, IDC_MIX_REVERB_TYPE, 0, 0, 1, 0, VT_TABLE_OF(Reverb_types)},
    {BLOCK_COMMON, PC_CHORUS_TYPE, CTL_LIST, IDC_MIX_CHORUS_TYPE, 0, 0, 1, 0, VT_TABLE_OF(Chorus_types)},
};
#undef TN
#undef CM
#undef TN_BUTTON
#undef CM_BUTTON
#undef PLAIN
#undef PAN
// clang-format on
static_assert(controls_match(Mix_controls, Mix_ids),
              "each mixer control has its row, each row its control");

// The block number of a control's column: 0 common, 8..11 tones 1..4.
static int control_block(const control_row& c, int column)
{
    // Column 2 of a tone row gives block 10, which is tone 3.
    return c.block == BLOCK_COMMON ? 0 : 8 + column;
}

static unsigned char* block_mem(int block)
{
    // The tone blocks 8..11 map to pbuf[1..4]: block 10 gives pbuf[3]. Other numbers from 1 to 7
    // would index wrongly, so pass only what control_block returns.
    return block == 0 ? Voice_common_buffer : Default_patch.pbuf[block - 7].memloc;
}

// Ties a control to its byte in the patch image, its range, and the block and offset of the same
// parameter in the instrument. Showing and scrolling both use this record, so they cannot disagree
// about the range.
static vc_scroller mixer_scroller(const control_row& c, int column)
{
    const param_row& r = row_of(c);
    int block = control_block(c, column);
    return vc_scroller{block_mem(block) + r.offset, r.min,    r.max,
                       (unsigned char)block,        r.offset, r.size};
}

// ---------------------------------------------------------------- value texts

void vc_load_text(char* buf, size_t size, int id, int value)
{
    // Passed as a callback when a scroller is set up and when it is moved, so a value reads the
    // same in both cases.
    control_text(buf, size, Mix_controls, N_MIX_CONTROLS, id, value);
}

// ---------------------------------------------------------------- scrolling

// A bar or fader of the table: its row and column give the record.
static int mixer_scroll(HWND dlg, int code, int thumb, HWND bar, int kind)
{
    // Windows passes no control handle when the message comes from a window's own scroll bar,
    // which has no row in the table.
    if (bar == 0)
        return 0;
    int id = GetDlgCtrlID(bar), column = 0;
    const control_row* c = control_at(Mix_controls, N_MIX_CONTROLS, id, &column);
    // The kind must match the message: a horizontal one is taken for a bar and a vertical one for
    // a fader. Other controls are left alone.
    if (c == nullptr || c->kind != kind)
        return 0;
    return vc_scroll(dlg, id, c->text_id + column, code, thumb, bar, mixer_scroller(*c, column),
                     kind == CTL_FADER, vc_load_text);
}

int do_vc_hscroll(HWND dlg, int code, int thumb, HWND bar)
{
    return mixer_scroll(dlg, code, thumb, bar, CTL_BAR);
}

int do_vc_vscroll(HWND dlg, int code, int thumb, HWND bar)
{
    return mixer_scroll(dlg, code, thumb, bar, CTL_FADER);
}

// ---------------------------------------------------------------- initialisation

void hide_ctrl(HWND dlg, int id)
{
    HWND h = GetDlgItem(dlg, id);
    // An ID that the dialog does not have is passed over, so callers need not check first.
    if (h == 0)
        return;
    // Disabled as well as hidden, so that it takes no mouse or keyboard input.
    EnableWindow(h, FALSE);
    ShowWindow(h, SW_HIDE);
    UpdateWindow(h);
}

void refresh_waveforms(HWND dlg, const patchref* patch)
{
    char shown[32];
    for (int tone = 1; tone <= 4; tone++) {
        // Tones count from 1 and the IDs from IDC_MIX_WAVE, hence the - 1: tone 1 uses
        // IDC_MIX_WAVE itself.
        GetDlgItemText(dlg, IDC_MIX_WAVE - 1 + tone, shown, sizeof shown);
        const char* text = get_waveform_text(&patch->pbuf[tone]);
        // Written only when it differs, which avoids needless repainting, as this runs each time
        // the mixer is activated. A null text leaves the old one standing.
        if (text != nullptr && strcmp(shown, text) != 0)
            SetDlgItemText(dlg, IDC_MIX_WAVE - 1 + tone, text);
    }
}

static void show_patchname(HWND dlg, const unsigned char* common)
{
    // Limits typing to the length of the name field in the block.
    SendDlgItemMessage(dlg, IDC_MIX_NAME, EM_LIMITTEXT, PATCH_NAME_LEN, 0);
    // The name in the block is padded with blanks and has no terminator, so it is copied to Str, a
    // shared buffer, and ended there.
    memcpy(Str, common, PATCH_NAME_LEN);
    Str[PATCH_NAME_LEN] = '\0';
    // Strips the padding so that the user can type on straight after the name: "PIANO" and seven
    // blanks shows as "PIANO". A name of blanks shows as an empty edit.
    for (int i = PATCH_NAME_LEN - 1; i >= 0 && Str[i] == ' '; i--)
        Str[i] = '\0';
    SetDlgItemText(dlg, IDC_MIX_NAME, Str);
}

// The open mixer's window, else 0: set as WM_INITDIALOG arrives and cleared at WM_NCDESTROY.
HWND Mixer_hwnd = 0;

// What every control shows, from the image; run at opening and whenever the
// image changes under the open mixer (undo, compare).
// Names the performance part whose patch the mixer edits; empty for the temporary patch.
static void show_part_line(HWND dlg)
{
    // Starts empty so that, for the temporary patch, the line of an earlier part is wiped.
    char text[64] = "";
    if (Edited_part != 0)
        snprintf(text, sizeof text, "Editing the patch of performance part %d", Edited_part);
    SetDlgItemText(dlg, IDC_MIX_PART_LINE, text);
}

// common supplies the name alone; the controls read through block_mem. Pass Voice_common_buffer,
// or the name and the controls would show different patches.
static void show_jvmix_values(HWND dlg, unsigned char* common)
{
    show_patchname(dlg, common);
    show_part_line(dlg);

    for (const control_row& c : Mix_controls) {
        for (int k = 0; k < c.columns; k++) {
            int v = block_mem(control_block(c, k))[row_of(c).offset];
            switch (c.kind) {
            case CTL_CHECK:
                check_init(dlg, c.id + k, v);
                break;
            case CTL_PAIR:  // every pair of the mixer: first button for 0, second for the rest
                // The second button's ID is taken from the row, or is the one after the first, and
                // the column is added to either. In column 1, TP_OUTPUT pairs IDC_MIX_MAIN + 1
                // with IDC_MIX_SUB + 1.
                radio_pair_init(dlg, c.id + k, (c.second != 0 ? c.second : c.id + 1) + k, v);
                break;
            case CTL_BAR:
            case CTL_FADER:
                vc_init_scroller(dlg, c.id + k, c.text_id + k, mixer_scroller(c, k),
                                 c.kind == CTL_FADER, vc_load_text);
                break;
            // Lists are left to the callers: opening has to fill them, while a refresh only moves
            // their choice.
            default:
                break;
            }
        }
    }

    refresh_waveforms(dlg, &Default_patch);
}

void refresh_jvmix_dlg(HWND dlg)
{
    show_jvmix_values(dlg, Voice_common_buffer);
    const unsigned char* c = Voice_common_buffer;
    // The lists are filled already: only their choice follows the image.
    for (const control_row& l : Mix_controls)
        if (l.kind == CTL_LIST) {
            int v = c[row_of(l).offset];
            // A value beyond the table gives -1, which clears the choice: with three chorus types,
            // 2 picks CHORUS3 and 3 picks nothing.
            SendDlgItemMessage(dlg, l.id, CB_SETCURSEL, v < l.text.count ? (WPARAM)v : (WPARAM)-1,
                               0);
        }
}

void init_jvmix_dlg(HWND dlg, unsigned char* common)
{
    Mixer_entered = 1;
    for (const control_row& l : Mix_controls)
        if (l.kind == CTL_LIST)
            combo_init(dlg, l.id, l.text.table, l.text.count, common[row_of(l).offset]);
    show_jvmix_values(dlg, common);
    compare_signs();

    // Controls of parameters the model does not have (the JV-80 and JV-880 have
    // no re-damper, the JV-80 no output bus) are hidden with their labels.
    for (const control_row& m : Mix_controls) {
        // Judged by the parameter and the model in JVType, so a row needs no model list of its
        // own.
        if (param_on_model(m.block, m.key, JVType))
            continue;
        if (m.label != 0)
            hide_ctrl(dlg, m.label);
        for (int k = 0; k < m.columns; k++) {
            hide_ctrl(dlg, m.id + k);
            // A pair has two buttons per column but one row, so the second must be hidden by
            // itself, found by the same rule as in show_jvmix_values.
            if (m.kind == CTL_PAIR)
                hide_ctrl(dlg, (m.second != 0 ? m.second : m.id + 1) + k);
        }
    }
    SetFocus(GetDlgItem(dlg, IDC_MIX_NAME));
}

// ---------------------------------------------------------------- patch name

static bool name_char_allowed(unsigned char c)
{
    // In ASCII the span from '*' to '9' takes in * + , - . / and the digits. Characters such as &
    // or ( fall outside it and become "*".
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '*' && c <= '9') || c == ' ' ||
           c == '!' || c == '#';
}

// Length in bytes of the character that starts at p: the edit hands its text over
// as UTF-8, and one typed character outside ASCII must become one "*".
static int char_len(const unsigned char* p)
{
    int n = 1;
    // A lead byte of 0xC0 or more is followed by bytes of the form 10xxxxxx: C3 A9 gives 2. The
    // terminator does not have that form, so the count cannot run past the end of the text. A
    // stray following byte counts as 1 and is then refused as a name character.
    if (p[0] >= 0xC0)
        while (n < 4 && (p[n] & 0xC0) == 0x80)
            n++;
    return n;
}

// Turns the typed text into a blank-padded name, stores it in common, sends it to addr, and
// rewrites the edit only if what it shows must change. Runs on each change of the edit as well as
// on leaving it.
void update_patchname(HWND edit, const jvaddr* addr, unsigned char* common)
{
    // The edit reports one change by several notifications. The first one handled clears the flag
    // at the end, so the later ones stop here and the name is sent once.
    if (!SendMessage(edit, EM_GETMODIFY, 0, 0))
        return;

    // Room for 12 characters of up to four bytes each.
    unsigned char text[4 * PATCH_NAME_LEN + 1];
    GetWindowText(edit, (char*)text, sizeof text);
    char name[PATCH_NAME_LEN + 1];
    bool corrected = false;
    int n = 0;
    // p moves by bytes and n by characters, so a two-byte letter uses up one place of the name:
    // "A", é, "B" gives "A*B".
    for (const unsigned char* p = text; *p != '\0' && n < PATCH_NAME_LEN; n++) {
        int len = char_len(p);
        if (len == 1 && name_char_allowed(*p)) {
            name[n] = (char)*p;
        } else {
            name[n] = '*';
            corrected = true;
        }
        for (int i = 0; i < len && *p != '\0'; i++)
            p++;
    }
    // The field has a fixed length, so blanks must overwrite what is left of a longer old name.
    for (int i = n; i < PATCH_NAME_LEN; i++)
        name[i] = ' ';
    name[PATCH_NAME_LEN] = '\0';

    // Stored before sending, because jv_send is given the block and not the local name.
    memcpy(common, name, PATCH_NAME_LEN);
    jv_send(addr, common, PATCH_NAME_LEN);

    int shown = n;
    // A twelfth blank stays in the block but not in the edit.
    if (n == PATCH_NAME_LEN && name[PATCH_NAME_LEN - 1] == ' ') {
        // Shows eleven characters, which keeps the edit below its limit so that another one can
        // still be typed after the blank.
        shown = PATCH_NAME_LEN - 1;
        corrected = true;
    }
    if (corrected) {
        // Setting the text moves the caret to the start, so the selection is saved here and put
        // back below; otherwise the next letter typed would land in front of the name.
        LRESULT sel = SendMessage(edit, EM_GETSEL, 0, 0);
        // Cuts the local copy only; the block already has its full twelve characters.
        name[shown] = '\0';
        // Cleared first, so the notifications of our own correction send nothing.
        SendMessage(edit, EM_SETMODIFY, FALSE, 0);
        SetWindowText(edit, name);
        SendMessage(edit, EM_SETSEL, LOWORD(sel), HIWORD(sel));
    }
    // Marks the text as dealt with, so that leaving the edit unchanged sends nothing.
    SendMessage(edit, EM_SETMODIFY, FALSE, 0);
}

// ---------------------------------------------------------------- commands

static BOOL mix_button_clicked(HWND dlg, int id, int code)
{
    int column = 0;
    const control_row* c = control_at(Mix_controls, N_MIX_CONTROLS, id, &column);
    if (c == nullptr)
        return FALSE;
    int block = control_block(*c, column);
    int offset = row_of(*c).offset;
    jvaddr base;
    // The address of the block's start; the parameter's offset goes separately to the handlers,
    // which need it for the image as well.
    block_addr(&base, block, 0);
    switch (c->kind) {
    case CTL_CHECK:
        check_clicked(&base, block_mem(block), offset);
        return TRUE;
    case CTL_PAIR:
        // The row's first button stands for 0 and the other for 1, matching the way
        // show_jvmix_values sets the pair.
        radio_clicked(&base, block_mem(block), offset, id == c->id + column ? 0 : 1);
        return TRUE;
    case CTL_LIST:
        // The code is passed on too, since a list sends several kinds of notification; for checks
        // and pairs it is not looked at.
        return combo_notified(dlg, id, code, &base, block_mem(block), offset);
    default:
        return FALSE;
    }
}

static BOOL mix_command(HWND dlg, int id, int code)
{
    // The shared edit commands are a range of IDs, taken before the mixer's own controls are
    // searched.
    if (id >= IDC_EDIT_FIRST && id <= IDC_EDIT_LAST) {
        do_edit(dlg, id);
        return TRUE;
    }
    switch (id) {
    case IDOK:  // Enter must not close the mixer
        return TRUE;
    case IDCANCEL:
    case IDC_MIX_DONE:
        // Done and Cancel end alike, with the same result, so the caller cannot tell them apart.
        EndDialog(dlg, 1);
        return TRUE;
    case IDC_MIX_NAME:
        // Three notifications lead to one routine; its modify flag decides which of them sends.
        // The address comes from pbuf[0] and the bytes from Voice_common_buffer, the common block
        // that the controls also use.
        if (code == EN_KILLFOCUS || code == EN_CHANGE || code == EN_UPDATE)
            update_patchname(GetDlgItem(dlg, IDC_MIX_NAME), &Default_patch.pbuf[0].jvloc,
                             Voice_common_buffer);
        return TRUE;
    default:
        return mix_button_clicked(dlg, id, code);
    }
}

static INT_PTR mixer_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The outer procedure: comfort_message sees each message first and may answer it; the rest goes to
// mixer_proc.
INT_PTR JVMIXDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        // Set before the message is passed on, so that code run during initialisation already
        // finds the window.
        Mixer_hwnd = dlg;
        SetWindowAccelerators(dlg, comfort_accelerators());
    }
    INT_PTR r;
    if (comfort_message(dlg, msg, wp, lp, mixer_proc, &r))
        return r;
    r = mixer_proc(dlg, msg, wp, lp);
    // Compared with dlg so that the end of one mixer window does not wipe the handle of another.
    if (msg == WM_NCDESTROY && Mixer_hwnd == dlg)
        Mixer_hwnd = 0;
    return r;
}

static INT_PTR mixer_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        init_jvmix_dlg(dlg, Voice_common_buffer);
        return FALSE;  // the focus is already on the patch name
    case WM_ACTIVATE:
        // The waveform texts are looked up again on coming to the front, as they may have changed
        // while another window was active.
        if (LOWORD(wp) != WA_INACTIVE)
            refresh_waveforms(dlg, &Default_patch);
        return FALSE;
    case WM_COMMAND:
        return mix_command(dlg, command_id(wp, lp), command_code(wp, lp));
    case WM_HSCROLL:
        return do_vc_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp));
    case WM_VSCROLL:
        return do_vc_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp));
    default:
        return FALSE;
    }
}
