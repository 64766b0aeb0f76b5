// jvmix.cpp — the patch mixer dialog: tables, initialisation, commands, patch name.
#include "editors/jvmix.h"

#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "config/wavenames.h"
#include "editors/comfort.h"
#include "editors/seldlg.h"
#include "jv/jvsysex.h"
#include "settings/settings.h"

// ---------------------------------------------------------------- tables

// Tone k's parameter at offset o: block 7 + k.
// clang-format off
#define T1(o, mn, mx, sz) {Tone_1_buffer + (o), mn, mx, 8, o, sz}
#define T2(o, mn, mx, sz) {Tone_2_buffer + (o), mn, mx, 9, o, sz}
#define T3(o, mn, mx, sz) {Tone_3_buffer + (o), mn, mx, 10, o, sz}
#define T4(o, mn, mx, sz) {Tone_4_buffer + (o), mn, mx, 11, o, sz}
#define TONES(o, mn, mx, sz) T1(o, mn, mx, sz), T2(o, mn, mx, sz), T3(o, mn, mx, sz), T4(o, mn, mx, sz)
#define CM(o, mn, mx) {Voice_common_buffer + (o), mn, mx, 0, o, 1}
// clang-format on

// clang-format off
const vc_scroller Vc_scrollers[N_VC_SCROLLERS] = {
    TONES(92, 0, 127, 1),   // 401-404 tone level (faders)
    CM(24, 0, 127),         // 405 patch level (fader)
    TONES(94, 0, 128, 2),   // 406-409 tone pan, nibble pair
    TONES(114, 0, 127, 1),  // 410-413 chorus send
    TONES(113, 0, 127, 1),  // 414-417 reverb send
    TONES(112, 0, 127, 1),  // 418-421 dry level
    TONES(6, 0, 127, 1),    // 422-425 velocity range lower
    TONES(7, 0, 127, 1),    // 426-429 velocity range upper
    CM(18, 0, 127),         // 430 chorus level
    CM(20, 0, 127),         // 431 chorus rate
    CM(19, 0, 127),         // 432 chorus depth
    CM(21, 0, 127),         // 433 chorus feedback
    CM(27, 0, 12),          // 434 bend range up
    CM(26, 16, 64),         // 435 bend range down
    CM(14, 0, 127),         // 436 reverb level
    CM(15, 0, 127),         // 437 reverb time
    CM(16, 0, 127),         // 438 reverb feedback
    CM(33, 0, 127),         // 439 portamento time
    CM(25, 0, 127),         // 440 patch pan
    CM(23, 0, 127),         // 441 analog feel depth
    TONES(5, 0, 15, 1),     // 442-445 FXM depth
};
// clang-format on

const char* const Reverb_types[8] = {"ROOM1", "ROOM2", "STAGE1", "STAGE2",
                                     "HALL1", "HALL2", "DELAY",  "PAN-DLY"};
const char* const Chorus_types[3] = {"CHORUS1", "CHORUS2", "CHORUS3"};

// Buttons bound to one byte: `count` neighbouring IDs from first_id, one per block
// from `block` on (tones 8..11, or the common block 0 alone). Check boxes toggle;
// radio buttons write `value`.
struct mix_button {
    short first_id;
    short count;
    short block;
    short offset;
    short value;  // -1 for a check box
};

// clang-format off
static const mix_button Mix_buttons[] = {
    {IDC_MIX_TONE_ACTIVE, 4, 8, 3, -1},
    {IDC_MIX_MIDI_VOLUME, 4, 8, 8, -1},
    {IDC_MIX_HOLD, 4, 8, 9, -1},
    {IDC_MIX_REDAMPER, 4, 8, 116, -1},
    {IDC_MIX_FXM, 4, 8, 4, -1},
    {IDC_MIX_MAIN, 4, 8, 115, 0},
    {IDC_MIX_SUB, 4, 8, 115, 1},
    {IDC_MIX_CHORUS_MIX, 1, 0, 22, 0},
    {IDC_MIX_CHORUS_REVERB, 1, 0, 22, 1},
    {IDC_MIX_PORTA, 1, 0, 30, -1},
    {IDC_MIX_PORTA_LEGATO, 1, 0, 31, 0},
    {IDC_MIX_PORTA_NORMAL, 1, 0, 31, 1},
    {IDC_MIX_PORTA_TIMETYPE, 1, 0, 32, 0},
    {IDC_MIX_PORTA_RATETYPE, 1, 0, 32, 1},
    {IDC_MIX_POLY, 1, 0, 28, 0},
    {IDC_MIX_SOLO, 1, 0, 28, 1},
    {IDC_MIX_LEGATO, 1, 0, 29, -1},
    {IDC_MIX_VEL_RANGE, 1, 0, 12, -1},
};
// clang-format on

static unsigned char* block_mem(int block)
{
    return block == 0 ? Voice_common_buffer : Default_patch.pbuf[block - 7].memloc;
}

// ---------------------------------------------------------------- value texts

// Text rule of each bar, by record (bar 401 + record), in Vc_scrollers' order.
#define PLAIN VT_RULE(VT_PLAIN)
#define PLAIN4 PLAIN, PLAIN, PLAIN, PLAIN
#define PAN VT_RULE(VT_PAN)
// clang-format off
static const value_text Vc_rules[] = {
    PLAIN4, PLAIN,           // 401-405 levels
    PAN, PAN, PAN, PAN,      // 406-409 tone pan
    PLAIN4, PLAIN4, PLAIN4,  // 410-421 chorus send, reverb send, dry level
    PLAIN4, PLAIN4,          // 422-429 velocity range
    PLAIN4, PLAIN,           // 430-434 chorus, bend range up
    VT_RULE(VT_CENTRED),     // 435 bend range down
    PLAIN4,                  // 436-439 reverb, portamento time
    PAN,                     // 440 patch pan
    PLAIN,                   // 441 analog feel depth
    PLAIN4,                  // 442-445 FXM depth
};
static_assert(sizeof Vc_rules / sizeof Vc_rules[0] == N_VC_SCROLLERS, "one rule per bar");
// clang-format on
#undef PLAIN
#undef PLAIN4
#undef PAN

void vc_load_text(char* buf, size_t size, int id, int value)
{
    rule_text(buf, size, Vc_rules, N_VC_SCROLLERS, id - IDC_MIX_FIRST_BAR, value);
}

// ---------------------------------------------------------------- scrolling

int do_vc_hscroll(HWND dlg, int code, int thumb, HWND bar)
{
    return vc_scroll(dlg, code, thumb, bar, Vc_scrollers + N_VC_FADERS,
                     N_VC_SCROLLERS - N_VC_FADERS, IDC_MIX_FIRST_BAR + N_VC_FADERS, FALSE,
                     vc_load_text);
}

int do_vc_vscroll(HWND dlg, int code, int thumb, HWND bar)
{
    return vc_scroll(dlg, code, thumb, bar, Vc_scrollers, N_VC_FADERS, IDC_MIX_FIRST_BAR, TRUE,
                     vc_load_text);
}

// ---------------------------------------------------------------- initialisation

void hide_ctrl(HWND dlg, int id)
{
    HWND h = GetDlgItem(dlg, id);
    if (h == 0)
        return;
    EnableWindow(h, FALSE);
    ShowWindow(h, SW_HIDE);
    UpdateWindow(h);
}

void refresh_waveforms(HWND dlg, const patchref* patch)
{
    char shown[32];
    for (int tone = 1; tone <= 4; tone++) {
        GetDlgItemText(dlg, IDC_MIX_WAVE - 1 + tone, shown, sizeof shown);
        const char* text = get_waveform_text(&patch->pbuf[tone]);
        if (text != nullptr && strcmp(shown, text) != 0)
            SetDlgItemText(dlg, IDC_MIX_WAVE - 1 + tone, text);
    }
}

static void show_patchname(HWND dlg, const unsigned char* common)
{
    SendDlgItemMessage(dlg, IDC_MIX_NAME, EM_LIMITTEXT, PATCH_NAME_LEN, 0);
    memcpy(Str, common, PATCH_NAME_LEN);
    Str[PATCH_NAME_LEN] = '\0';
    for (int i = PATCH_NAME_LEN - 1; i >= 0 && Str[i] == ' '; i--)
        Str[i] = '\0';
    SetDlgItemText(dlg, IDC_MIX_NAME, Str);
}

HWND Mixer_hwnd = 0;

// What every control shows, from the image; run at opening and whenever the
// image changes under the open mixer (undo, compare).
static void show_jvmix_values(HWND dlg, unsigned char* common)
{
    show_patchname(dlg, common);

    for (const mix_button& b : Mix_buttons) {
        for (int i = 0; i < b.count; i++) {
            int v = block_mem(b.block + i)[b.offset];
            if (b.value < 0)
                check_init(dlg, b.first_id + i, v);
            else  // every pair of the mixer: first button for 0, second for the rest
                CheckDlgButton(dlg, b.first_id + i,
                               (b.value == 0) == (v == 0) ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    for (int i = 0; i < N_VC_SCROLLERS; i++)
        vc_init_scroller(dlg, IDC_MIX_FIRST_BAR + i, Vc_scrollers[i], i < N_VC_FADERS,
                         vc_load_text);

    refresh_waveforms(dlg, &Default_patch);
}

void refresh_jvmix_dlg(HWND dlg)
{
    show_jvmix_values(dlg, Voice_common_buffer);
    const unsigned char* c = Voice_common_buffer;
    // The lists are filled already: only their choice follows the image.
    SendDlgItemMessage(dlg, IDC_MIX_REVERB_TYPE, CB_SETCURSEL,
                       c[13] < 8 ? (WPARAM)c[13] : (WPARAM)-1, 0);
    SendDlgItemMessage(dlg, IDC_MIX_CHORUS_TYPE, CB_SETCURSEL,
                       c[17] < 3 ? (WPARAM)c[17] : (WPARAM)-1, 0);
}

void init_jvmix_dlg(HWND dlg, unsigned char* common)
{
    Mixer_entered = 1;
    combo_init(dlg, IDC_MIX_REVERB_TYPE, Reverb_types, 8, common[13]);
    combo_init(dlg, IDC_MIX_CHORUS_TYPE, Chorus_types, 3, common[17]);
    show_jvmix_values(dlg, common);
    compare_signs();

    // The JV-80 and JV-880 have no re-damper; the JV-80 has no output bus either.
    if (JVType < JV90) {
        hide_ctrl(dlg, IDC_MIX_REDAMPER_LABEL);
        for (int i = 0; i < 4; i++)
            hide_ctrl(dlg, IDC_MIX_REDAMPER + i);
    }
    if (JVType < JV880) {
        hide_ctrl(dlg, IDC_MIX_OUTBUS_LABEL);
        for (int i = 0; i < 8; i++)
            hide_ctrl(dlg, IDC_MIX_MAIN + i);
    }
    SetFocus(GetDlgItem(dlg, IDC_MIX_NAME));
}

// ---------------------------------------------------------------- patch name

static bool name_char_allowed(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '*' && c <= '9') || c == ' ' ||
           c == '!' || c == '#';
}

// Length in bytes of the character that starts at p: the edit hands its text over
// as UTF-8, and one typed character outside ASCII must become one "*".
static int char_len(const unsigned char* p)
{
    int n = 1;
    if (p[0] >= 0xC0)
        while (n < 4 && (p[n] & 0xC0) == 0x80)
            n++;
    return n;
}

void update_patchname(HWND edit, const jvaddr* addr, unsigned char* common)
{
    if (!SendMessage(edit, EM_GETMODIFY, 0, 0))
        return;

    // Room for 12 characters of up to four bytes each.
    unsigned char text[4 * PATCH_NAME_LEN + 1];
    GetWindowText(edit, (char*)text, sizeof text);
    char name[PATCH_NAME_LEN + 1];
    bool corrected = false;
    int n = 0;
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
    for (int i = n; i < PATCH_NAME_LEN; i++)
        name[i] = ' ';
    name[PATCH_NAME_LEN] = '\0';

    memcpy(common, name, PATCH_NAME_LEN);
    jv_send(addr, common, PATCH_NAME_LEN);

    int shown = n;
    // A twelfth blank stays in the block but not in the edit.
    if (n == PATCH_NAME_LEN && name[PATCH_NAME_LEN - 1] == ' ') {
        shown = PATCH_NAME_LEN - 1;
        corrected = true;
    }
    if (corrected) {
        LRESULT sel = SendMessage(edit, EM_GETSEL, 0, 0);
        name[shown] = '\0';
        // Cleared first, so the notifications of our own correction send nothing.
        SendMessage(edit, EM_SETMODIFY, FALSE, 0);
        SetWindowText(edit, name);
        SendMessage(edit, EM_SETSEL, LOWORD(sel), HIWORD(sel));
    }
    SendMessage(edit, EM_SETMODIFY, FALSE, 0);
}

// ---------------------------------------------------------------- commands

static BOOL mix_button_clicked(int id)
{
    for (const mix_button& b : Mix_buttons) {
        if (id < b.first_id || id >= b.first_id + b.count)
            continue;
        int block = b.block + (id - b.first_id);
        jvaddr base;
        block_addr(&base, block, 0);
        if (b.value < 0)
            check_clicked(&base, block_mem(block), b.offset);
        else
            radio_clicked(&base, block_mem(block), b.offset, b.value);
        return TRUE;
    }
    return FALSE;
}

static BOOL mix_command(HWND dlg, int id, int code)
{
    jvaddr common_base;
    block_addr(&common_base, 0, 0);
    if (id >= IDC_EDIT_FIRST && id <= IDC_EDIT_LAST) {
        do_edit(dlg, id);
        return TRUE;
    }
    switch (id) {
    case IDOK:  // Enter must not close the mixer
        return TRUE;
    case IDCANCEL:
    case IDC_MIX_DONE:
        EndDialog(dlg, 1);
        return TRUE;
    case IDC_MIX_CHORUS_TYPE:
        return combo_notified(dlg, id, code, &common_base, Voice_common_buffer, 17);
    case IDC_MIX_REVERB_TYPE:
        return combo_notified(dlg, id, code, &common_base, Voice_common_buffer, 13);
    case IDC_MIX_NAME:
        if (code == EN_KILLFOCUS || code == EN_CHANGE || code == EN_UPDATE)
            update_patchname(GetDlgItem(dlg, IDC_MIX_NAME), &Default_patch.pbuf[0].jvloc,
                             Voice_common_buffer);
        return TRUE;
    default:
        return mix_button_clicked(id);
    }
}

static INT_PTR mixer_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

INT_PTR JVMIXDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        Mixer_hwnd = dlg;
        SetWindowAccelerators(dlg, comfort_accelerators());
    }
    INT_PTR r;
    if (comfort_message(dlg, msg, wp, lp, mixer_proc, &r))
        return r;
    r = mixer_proc(dlg, msg, wp, lp);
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
