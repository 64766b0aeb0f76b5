// seldlg.cpp — opening, raising and forgetting the tone editor windows.
#include "editors/seldlg.h"

#include <cstdio>

#include "app/appglobals.h"

dlg_node Voice_dialogs[N_EDITOR_KINDS][N_TONES];

const char* const Captions[N_EDITOR_KINDS] = {
    "Volume (TVA) Editor", "Filter (TVF) Editor", "Pitch Editor",
    "LFO Editor",          "Waveform Selector",   "Expressivity Editor",
};

struct editor_kind {
    const char* tmpl;
    DLGPROC proc;
};

static const editor_kind Editor_kinds[N_EDITOR_KINDS] = {
    {"JVtva", TVADLGPROC}, {"JVtvf", TVFDLGPROC},  {"JVpit", PITDLGPROC},
    {"JVlfo", LFODLGPROC}, {"JVwave", WaveDlgProc}, {"JVxpr", XPRDLGPROC},
};

// ---------------------------------------------------------------- creation parameter

// Which tone each editor window edits. There is at most one window per tone and
// kind, so 24 live windows; a few spare slots absorb windows that were destroyed
// without passing undo_edit (their handles are no longer valid).
#define BEARING_SLOTS 32
struct bearing_slot {
    HWND hwnd;
    dlg_bearings* tone;
};
static bearing_slot Bearings[BEARING_SLOTS];

void set_editor_bearings(HWND dlg, LPARAM create_param) {
    bearing_slot* free_slot = nullptr;
    for (bearing_slot& s : Bearings) {
        if (s.hwnd == dlg) {
            s.tone = (dlg_bearings*)create_param;
            return;
        }
        if (free_slot == nullptr && (s.hwnd == 0 || !IsWindow(s.hwnd))) free_slot = &s;
    }
    if (free_slot != nullptr) *free_slot = {dlg, (dlg_bearings*)create_param};
}

dlg_bearings* editor_bearings(HWND dlg) {
    if (dlg == 0) return nullptr;
    for (const bearing_slot& s : Bearings)
        if (s.hwnd == dlg) return s.tone;
    return nullptr;
}

static void forget_bearings(HWND dlg) {
    for (bearing_slot& s : Bearings)
        if (s.hwnd == dlg) s = {0, nullptr};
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
    forget_bearings(hwnd);
    for (dlg_node& entry : Voice_dialogs[kind]) {
        if (entry.hwnd == hwnd) {
            entry.hwnd = 0;
            deactivate(&entry);
        }
    }
}
