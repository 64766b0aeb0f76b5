// seldlg.cpp — opening, raising and forgetting the tone editor windows.
#include "editors/seldlg.h"

#include <cstdio>

#include "app/appglobals.h"
#include "app/winplace.h"
#include "editors/comfort.h"
#include "editors/envpic.h"
#include "editors/jvlfo.h"
#include "editors/jvpit.h"
#include "editors/jvtva.h"
#include "editors/jvtvf.h"
#include "editors/jvwave.h"
#include "editors/jvxpr.h"

dlg_node Voice_dialogs[N_EDITOR_KINDS][N_TONES];

// clang-format off
const char* const Captions[N_EDITOR_KINDS] = {
    "Volume (TVA) Editor", "Filter (TVF) Editor", "Pitch Editor",
    "LFO Editor",          "Waveform Selector",   "Expressivity Editor",
};
// clang-format on

// Its template, its procedure, and how an open one shows the image again.
struct editor_kind {
    const char* tmpl;
    DLGPROC proc;
    void (*refresh)(HWND dlg, const dlg_bearings* tone);
};

// clang-format off
// Every editor's procedure behind the frame that adds undo, compare and the test
// note to each of them alike.
template <DLGPROC Proc>
static INT_PTR framed(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    INT_PTR r;
    if (comfort_message(dlg, msg, wp, lp, Proc, &r)) return r;
    r = Proc(dlg, msg, wp, lp);
    if (msg == WM_INITDIALOG) SetWindowAccelerators(dlg, comfort_accelerators());
    return r;
}

static const editor_kind Editor_kinds[N_EDITOR_KINDS] = {
    {"JVtva", framed<TVADLGPROC>, init_tva_dlg},   {"JVtvf", framed<TVFDLGPROC>, init_tvf_dlg},
    {"JVpit", framed<PITDLGPROC>, init_pit_dlg},   {"JVlfo", framed<LFODLGPROC>, init_lfo_dlg},
    {"JVwave", framed<WaveDlgProc>, init_wave_dlg}, {"JVxpr", framed<XPRDLGPROC>, refresh_xpr_dlg},
};
// clang-format on

void refresh_editor_window(HWND dlg, int kind)
{
    const dlg_bearings* t = editor_bearings(dlg);
    if (t != nullptr && kind >= 0 && kind < N_EDITOR_KINDS)
        Editor_kinds[kind].refresh(dlg, t);
}

// ---------------------------------------------------------------- creation parameter

// Each editor window keeps the tone it edits in its own dialog slot, so the
// window and what it edits come and go together.
void set_editor_bearings(HWND dlg, LPARAM create_param)
{
    SetWindowLongPtr(dlg, DWLP_USER, (LONG_PTR)create_param);
}

dlg_bearings* editor_bearings(HWND dlg)
{
    if (dlg == 0 || !IsWindow(dlg))
        return nullptr;
    return (dlg_bearings*)GetWindowLongPtr(dlg, DWLP_USER);
}

// ---------------------------------------------------------------- placement

// A new editor opens beside the mixer by the program's placement rule, clear of
// every editor open; when a cascade is all that is left, it goes on from the
// one opened last. The templates' own x and y are not used.
static HWND Last_opened;

static void place_editor(HWND w, HWND owner)
{
    HWND open[N_EDITOR_KINDS * N_TONES];
    int n = 0;
    for (const auto& row : Voice_dialogs)
        for (const dlg_node& e : row)
            open[n++] = e.hwnd;
    place_window(w, owner, open, n, Last_opened);
    Last_opened = w;
}

// ---------------------------------------------------------------- opening and closing

void do_edit(HWND owner, int id)
{
    if (id < IDC_EDIT_FIRST || id > IDC_EDIT_LAST)
        return;
    int tone = (id - IDC_EDIT_FIRST) / 6 + 1;
    int kind = id - IDC_EDIT_FIRST - 6 * (tone - 1);
    dlg_node* entry = &Voice_dialogs[kind][tone - 1];

    if (entry->hwnd != 0) {
        BringWindowToTop(entry->hwnd);
        return;
    }
    const editor_kind& k = Editor_kinds[kind];

    register_envelope_class(AppHInstance);
    activate(entry);
    HWND w =
        CreateDialogParam(AppHInstance, k.tmpl, owner, k.proc, (LPARAM)&Default_patch.pbuf[tone]);
    if (w == 0 || !IsWindow(w)) {
        // Leave the entry closed so that a later click tries again.
        deactivate(entry);
        return;
    }
    entry->hwnd = w;
    place_editor(w, owner);
    char title[64];
    snprintf(title, sizeof title, "Tone %d, %s", tone, Captions[kind]);
    SetWindowText(w, title);
}

void undo_edit(HWND hwnd, int kind)
{
    if (kind < 0 || kind >= N_EDITOR_KINDS || hwnd == 0)
        return;
    for (dlg_node& entry : Voice_dialogs[kind]) {
        if (entry.hwnd == hwnd) {
            entry.hwnd = 0;
            deactivate(&entry);
        }
    }
}
