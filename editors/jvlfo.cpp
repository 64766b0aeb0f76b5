// jvlfo.cpp — the LFO editor: rate, delay, synchro, waveform, offset, fade and depths of both LFOs.
#include "editors/jvlfo.h"

#include "editors/seldlg.h"

// The window lists TVA depth above TVF depth; the block holds TVF first.
// clang-format off
const tone_scroller Lfo_scrollers[LFO_NSCROLLERS] = {
    {37, 1, 0, 127},  // 100 LFO 1 rate
    {38, 2, 0, 128},  // 102 LFO 1 delay, two nibbles; 128 means Key-Off
    {41, 1, 0, 127},  // 104 LFO 1 fade time
    {42, 1, 1, 127},  // 106 LFO 1 pitch depth
    {44, 1, 1, 127},  // 108 LFO 1 TVA depth
    {43, 1, 1, 127},  // 110 LFO 1 TVF depth
    {48, 1, 0, 127},  // 112 LFO 2 rate
    {49, 2, 0, 128},  // 114 LFO 2 delay
    {52, 1, 0, 127},  // 116 LFO 2 fade time
    {53, 1, 1, 127},  // 118 LFO 2 pitch depth
    {55, 1, 1, 127},  // 120 LFO 2 TVA depth
    {54, 1, 1, 127},  // 122 LFO 2 TVF depth
};
// clang-format on

// A radio group of n buttons from first_id, for the values 0 .. n-1 of one byte;
// listed in the window's order, which is also the order the focus looks for a
// checked button.
struct lfo_group {
    short first_id;
    short n;
    short offset;
};
// clang-format off
static const lfo_group Lfo_groups[] = {
    {IDC_LFO1_WAVE, 6, 34},   {IDC_LFO1_OFFSET, 5, 35}, {IDC_LFO1_FADE, 2, 40},
    {IDC_LFO2_WAVE, 6, 45},   {IDC_LFO2_OFFSET, 5, 46}, {IDC_LFO2_FADE, 2, 51},
};
// clang-format on
#define LFO_NGROUPS (int)(sizeof Lfo_groups / sizeof Lfo_groups[0])
#define LFO1_SYNC_OFFSET 36
#define LFO2_SYNC_OFFSET 47

// Text rule of each bar, by record.
// clang-format off
static const value_text Lfo_rules[] = {
    VT_RULE(VT_PLAIN),   VT_RULE(VT_KEYOFF),  VT_RULE(VT_PLAIN),    // 100-104 LFO 1 rate, delay, fade
    VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED),  // 106-110 LFO 1 depths
    VT_RULE(VT_PLAIN),   VT_RULE(VT_KEYOFF),  VT_RULE(VT_PLAIN),    // 112-116 LFO 2 rate, delay, fade
    VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED),  // 118-122 LFO 2 depths
};
static_assert(sizeof Lfo_rules / sizeof Lfo_rules[0] == LFO_NSCROLLERS, "one rule per bar");
// clang-format on

void lfo_load_text(char* buf, size_t size, int id, int value)
{
    rule_text(buf, size, Lfo_rules, LFO_NSCROLLERS, tone_record(id, LFO_NSCROLLERS), value);
}

void init_lfo_dlg(HWND dlg, const dlg_bearings* tone)
{
    for (const lfo_group& g : Lfo_groups)
        radio_init(dlg, g.first_id, g.n, tone->memloc[g.offset]);
    check_init(dlg, IDC_LFO1_SYNC, tone->memloc[LFO1_SYNC_OFFSET]);
    check_init(dlg, IDC_LFO2_SYNC, tone->memloc[LFO2_SYNC_OFFSET]);
    tone_init_scrollers(dlg, tone, Lfo_scrollers, LFO_NSCROLLERS, lfo_load_text);

    // The first checked button takes the focus, else the first bar.
    for (const lfo_group& g : Lfo_groups)
        if (HWND b = checked_button(dlg, g.first_id, g.first_id + g.n - 1)) {
            SetFocus(b);
            return;
        }
    SetFocus(GetDlgItem(dlg, TONE_BAR_FIRST));
}

int do_lfo_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_hscroll(dlg, code, thumb, bar, tone, Lfo_scrollers, LFO_NSCROLLERS, lfo_load_text);
}

int do_lfo_vscroll(HWND, int, int, HWND, const dlg_bearings*) { return 0; }

// A click on any of the buttons 130..157; FALSE for another ID.
static BOOL lfo_command(const dlg_bearings* tone, int id)
{
    if (id == IDC_LFO1_SYNC) {
        tone_check_clicked(tone, LFO1_SYNC_OFFSET);
        return TRUE;
    }
    if (id == IDC_LFO2_SYNC) {
        tone_check_clicked(tone, LFO2_SYNC_OFFSET);
        return TRUE;
    }
    for (const lfo_group& g : Lfo_groups)
        if (id >= g.first_id && id < g.first_id + g.n) {
            tone_radio_clicked(tone, g.offset, id - g.first_id);
            return TRUE;
        }
    return FALSE;
}

INT_PTR LFODLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        set_editor_bearings(dlg, lp);
        if (editor_bearings(dlg) != nullptr)
            init_lfo_dlg(dlg, editor_bearings(dlg));
        return FALSE;  // the focus is set already
    case WM_COMMAND: {
        // The notification code does not matter: buttons only report clicks.
        dlg_bearings* tone = editor_bearings(dlg);
        return tone != nullptr && lfo_command(tone, LOWORD(wp));
    }
    case WM_HSCROLL:
        return do_lfo_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_VSCROLL:
        return do_lfo_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_NCDESTROY:
        undo_edit(dlg, ED_LFO);
        return FALSE;
    }
    return FALSE;
}
