// seldlg.cpp — opening, raising and forgetting the tone editor windows.
#include "editors/seldlg.h"

#include <cstdio>

#include "app/appglobals.h"

dlg_node Voice_dialogs[N_EDITOR_KINDS][N_TONES];

// clang-format off
const char* const Captions[N_EDITOR_KINDS] = {
    "Volume (TVA) Editor", "Filter (TVF) Editor", "Pitch Editor",
    "LFO Editor",          "Waveform Selector",   "Expressivity Editor",
};
// clang-format on

struct editor_kind {
    const char* tmpl;
    DLGPROC proc;
};

// clang-format off
static const editor_kind Editor_kinds[N_EDITOR_KINDS] = {
    {"JVtva", TVADLGPROC}, {"JVtvf", TVFDLGPROC},  {"JVpit", PITDLGPROC},
    {"JVlfo", LFODLGPROC}, {"JVwave", WaveDlgProc}, {"JVxpr", XPRDLGPROC},
};
// clang-format on

// ---------------------------------------------------------------- creation parameter

// Each editor window keeps the tone it edits in its own dialog slot, so the
// window and what it edits come and go together.
void set_editor_bearings(HWND dlg, LPARAM create_param) {
    SetWindowLongPtr(dlg, DWLP_USER, (LONG_PTR)create_param);
}

dlg_bearings* editor_bearings(HWND dlg) {
    if (dlg == 0 || !IsWindow(dlg)) return nullptr;
    return (dlg_bearings*)GetWindowLongPtr(dlg, DWLP_USER);
}

// ---------------------------------------------------------------- opening and closing

void do_edit(HWND owner, int id) {
    if (id < IDC_EDIT_FIRST || id > IDC_EDIT_LAST) return;
    int tone = (id - IDC_EDIT_FIRST) / 6 + 1;
    int kind = id - IDC_EDIT_FIRST - 6 * (tone - 1);
    dlg_node* entry = &Voice_dialogs[kind][tone - 1];

    if (entry->hwnd != 0) {
        BringWindowToTop(entry->hwnd);
        return;
    }
    const editor_kind& k = Editor_kinds[kind];

    activate(entry);
    HWND w = CreateDialogParam(AppHInstance, k.tmpl, owner, k.proc,
                               (LPARAM)&Default_patch.pbuf[tone]);
    if (w == 0 || !IsWindow(w)) {
        // Leave the entry closed so that a later click tries again.
        deactivate(entry);
        return;
    }
    entry->hwnd = w;
    char title[64];
    snprintf(title, sizeof title, "Tone %d, %s", tone, Captions[kind]);
    SetWindowText(w, title);
}

void undo_edit(HWND hwnd, int kind) {
    if (kind < 0 || kind >= N_EDITOR_KINDS || hwnd == 0) return;
    for (dlg_node& entry : Voice_dialogs[kind]) {
        if (entry.hwnd == hwnd) {
            entry.hwnd = 0;
            deactivate(&entry);
        }
    }
}
