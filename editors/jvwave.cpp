// jvwave.cpp — the Waveform selector: a tone's wave group by button, its waveform by name.
#include "editors/jvwave.h"

#include "editors/jvmix.h"

#include "editors/controls.h"

#include "app/appglobals.h"
#include "editors/params.h"
#include "editors/seldlg.h"
#include "jv/jvparams.h"
#include "jv/jvsysex.h"
#include "resources/waveids.h"
#include "settings/settings.h"

// The selector's controls: a button for each wave group (internal waves 0,
// board 1, card 2) and the list of the group's waveforms, whose position is the
// wave number (a nibble pair). Both rows go out in one data set, and a group
// button starts the number again at 0, so the window handles them itself; the
// IDs, the buttons' span and the bytes they write are the rows'.
// clang-format off
static constexpr control_row Wave_controls[] = {
    {BLOCK_TONE, TP_WAVE_GROUP, CTL_RADIO, IDC_WAVE_INTERNAL, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_TONE, TP_WAVE_NUMBER, CTL_LIST, IDC_WAVE_LIST, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
};
// clang-format on
static constexpr int N_WAVE_CONTROLS = int(sizeof Wave_controls / sizeof Wave_controls[0]);
static_assert(controls_match(Wave_controls, Wave_ids),
              "each control of the Waveform selector has one row, and each row its controls");

static const control_row& group_control() { return Wave_controls[0]; }
static const control_row& list_control() { return Wave_controls[1]; }
static int group_at() { return row_of(group_control()).offset; }
static int number_at() { return row_of(list_control()).offset; }
// The groups, and their buttons: the first is group 0's.
static int group_count() { return row_of(group_control()).max - row_of(group_control()).min + 1; }
static int first_group_id() { return group_control().id; }
static int last_group_id() { return group_control().id + group_count() - 1; }

// clang-format off
static const char* const Not_configured[3] = {
    nullptr,
    "No Expansion board has been configured",
    "No PCM card has been configured",
};
// clang-format on

int load_wavegroup_cs(HWND hDlg, const wavename_list* pwl)
{
    HWND hwndCtrl = GetDlgItem(hDlg, list_control().id);
    SendMessage(hwndCtrl, CB_RESETCONTENT, 0, 0);
    int n = pwl->name_cnt < 0 ? 0 : pwl->name_cnt > MAX_WAVENAMES ? MAX_WAVENAMES : pwl->name_cnt;
    // Appended in order, so the list index is the wave number.
    for (int i = 0; i < n; i++)
        SendMessage(hwndCtrl, CB_INSERTSTRING, (WPARAM)-1,
                    (LPARAM)(pwl->names[i] != nullptr ? pwl->names[i] : ""));
    return 0;
}

// The group the window shows for a group byte: one outside the row's range shows
// as internal.
static int shown_group(int wg) { return wg < 0 || wg >= group_count() ? 0 : wg; }

void init_wave_dlg(HWND hDlg, const dlg_bearings* pdb)
{
    const unsigned char* m = pdb->memloc;
    int wg = shown_group((signed char)m[group_at()]);
    int wn = nibble_read(m + number_at());
    const wavename_list* pwl = &WaveNames[wg];
    if (pwl->name_cnt <= 0) {
        wg = 0;
        wn = 0;
        pwl = &WaveNames[0];
    } else if (wn >= pwl->name_cnt) {
        wn = 0;
    }
    // What the window shows only: the tone block is left as it is.
    CheckRadioButton(hDlg, first_group_id(), last_group_id(), first_group_id() + wg);
    load_wavegroup_cs(hDlg, pwl);
    SendDlgItemMessage(hDlg, list_control().id, CB_SETCURSEL, (WPARAM)wn, 0);
}

// The mixer names each tone's waveform: it follows the choice at once.
static void send_wave(const dlg_bearings* pdb)
{
    int first, size;
    param_unit(group_control().block, group_control().key, &first, &size);
    send_param(&pdb->jvloc, pdb->memloc, first, size);
    if (Mixer_hwnd != 0)
        refresh_waveforms(Mixer_hwnd, &Default_patch);
}

// A wave group button: the number starts again at 0 when the group changes.
static void group_clicked(HWND hDlg, dlg_bearings* pdb, int group)
{
    unsigned char* m = pdb->memloc;
    const wavename_list* pwl = &WaveNames[group];
    if (group != 0 && pwl->name_cnt <= 0) {
        windmsg(hDlg, Not_configured[group]);
        int id_prev_rb = first_group_id() + shown_group((signed char)m[group_at()]);
        CheckRadioButton(hDlg, first_group_id(), last_group_id(), id_prev_rb);
        SetFocus(GetDlgItem(hDlg, id_prev_rb));
        return;
    }
    if (m[group_at()] != group) {
        nibble_write(m + number_at(), 0);
        load_wavegroup_cs(hDlg, pwl);
        SendDlgItemMessage(hDlg, list_control().id, CB_SETCURSEL, 0, 0);
    }
    m[group_at()] = (unsigned char)group;
    send_wave(pdb);
}

static void wave_chosen(HWND hDlg, dlg_bearings* pdb)
{
    unsigned char* m = pdb->memloc;
    int group = -1;
    for (int g = 0; g < group_count() && group < 0; g++)
        if (IsDlgButtonChecked(hDlg, first_group_id() + g))
            group = g;
    if (group < 0) {
        group = 0;
        load_wavegroup_cs(hDlg, &WaveNames[0]);
        SendDlgItemMessage(hDlg, list_control().id, CB_SETCURSEL, 0, 0);
    }
    LRESULT wn = SendDlgItemMessage(hDlg, list_control().id, CB_GETCURSEL, 0, 0);
    if (wn < 0)
        return;  // no entry selected: nothing to store
    m[group_at()] = (unsigned char)group;
    nibble_write(m + number_at(), (int)wn);
    send_wave(pdb);
}

INT_PTR WaveDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // The synthesizer type may have changed since the last opening.
        WaveNames[0].name_cnt =
            (JVType == JV80 || JVType == JV880) ? INTERNAL_WAVES_JV880 : INTERNAL_WAVES_JV1000;
        set_editor_bearings(hDlg, lParam);
        const dlg_bearings* pdb = editor_bearings(hDlg);
        if (pdb == nullptr)
            return TRUE;
        init_wave_dlg(hDlg, pdb);
        if (HWND b = checked_button(hDlg, first_group_id(), last_group_id()))
            SetFocus(b);
        return FALSE;  // the focus is set already
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        dlg_bearings* pdb = editor_bearings(hDlg);
        if (pdb == nullptr)
            return FALSE;
        const control_row* c = control_at(Wave_controls, N_WAVE_CONTROLS, id, nullptr);
        if (c == &group_control()) {
            group_clicked(hDlg, pdb, id - first_group_id());
            return TRUE;
        }
        if (c == &list_control()) {
            if (HIWORD(wParam) == CBN_SELCHANGE)
                wave_chosen(hDlg, pdb);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE:
        DestroyWindow(hDlg);
        return TRUE;
    case WM_NCDESTROY:
        undo_edit(hDlg, ED_WAVE);
        return FALSE;
    }
    return FALSE;
}
