// controls.h — the controls' columns of the parameter rows: which control of which
// window shows a row, of what kind, with which value text. Each window keeps one
// table of these; what a control writes, sends, clamps to and hides on is read
// from its row (jv/jvparams.h), so a fact of a parameter is written once.
#pragma once

#include <cstddef>

#include "editors/params.h"
#include "jv/jvarearows.h"
#include "jv/jvparams.h"
#include "jv/jvrows.h"

enum control_kind {
    CTL_BAR,    // horizontal scroll bar with a value text
    CTL_FADER,  // the mixer's vertical level faders: position 127 - value
    CTL_RADIO,  // buttons id, id + 1, ... for the values min .. max
    CTL_PAIR,   // two buttons: the first for 0, `second` for any other value
    CTL_CHECK,  // check box: any value but 0 checks it
    CTL_LIST,   // drop-down list of the names of `text`; list position = value
};

struct control_row {
    short block;    // param_block of the row
    short key;      // the row in its block's table
    short kind;     // control_kind
    short id;       // the control (a group's first button; the mixer: tone 1's)
    short second;   // CTL_PAIR: the second button (tone 1's); 0 for id + 1
    short text_id;  // its value text, 0 for none
    short columns;  // the mixer's tone rows: 4 neighbouring IDs, one per tone; else 1
    short label;    // a label hidden with it on a model without the row, 0 for none
    value_text text;
};

// The row behind a control row, through param_rows().
const param_row& row_of(const control_row& c);

// The control row showing control `id` in a table of n, with the column (tone 0..3
// in the mixer, else 0) it is for; nullptr for an ID the table does not have.
const control_row* control_at(const control_row* t, int n, int id, int* column);

// The text of control `id`'s value by its rule (plain for an ID not in the table).
void control_text(char* buf, size_t size, const control_row* t, int n, int id, int value);

// A bar's record, from its row.
tone_scroller scroller_of(const control_row& c);

// Tone editors: every control of the table set from the tone block, unsent.
void tone_init_controls(HWND dlg, const dlg_bearings* tone, const control_row* t, int n,
                        value_text_fn text);
// WM_HSCROLL of a tone editor's bar in the table (the scroll rule of params.h);
// 0 for a bar outside it.
int tone_controls_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone,
                          const control_row* t, int n, value_text_fn text);
// WM_COMMAND of a radio button, pair, check box or list in the table: stored and
// sent. FALSE for another ID.
BOOL tone_controls_command(HWND dlg, int id, int code, const dlg_bearings* tone,
                           const control_row* t, int n);
// The first checked button of the table's groups, in table order, or 0.
HWND first_checked(HWND dlg, const control_row* t, int n);

// ---------------------------------------------------------------- compile-time tie

// The program's row behind a control, for constant expressions.
constexpr const param_row& program_row(const control_row& c)
{
    return c.block == BLOCK_COMMON        ? Common_rows[c.key]
           : c.block == BLOCK_SYSTEM      ? Sys_rows[c.key]
           : c.block == BLOCK_RHYTHM_NOTE ? Rhythm_note[c.key]
                                          : Tone_rows[c.key];
}

// Whether control row c claims `id`: its control in each column, its value text,
// every button of its radio group, the second button of its pair.
constexpr bool claims(const control_row& c, int id)
{
    if (c.kind == CTL_RADIO) {
        const param_row& r = program_row(c);
        return id >= c.id && id <= c.id + (r.max - r.min);
    }
    for (int k = 0; k < c.columns; k++) {
        if (id == c.id + k || (c.text_id != 0 && id == c.text_id + k))
            return true;
        if (c.kind == CTL_PAIR && id == (c.second != 0 ? c.second : c.id + 1) + k)
            return true;
    }
    return false;
}

// Ties a window's table to the IDs its template gives (the list of its header
// under resources/, which the template checks it uses whole): every ID is claimed
// by exactly one control row, and no row claims an ID the template lacks.
template <size_t N, size_t M>
constexpr bool controls_match(const control_row (&t)[N], const int (&ids)[M])
{
    for (int id : ids) {
        int by = 0;
        for (const control_row& c : t)
            by += claims(c, id) ? 1 : 0;
        if (by != 1)
            return false;
    }
    for (const control_row& c : t) {
        int span = c.kind == CTL_RADIO ? program_row(c).max - program_row(c).min + 1 : c.columns;
        int claimed = 0;
        for (int id : ids)
            claimed += claims(c, id) ? 1 : 0;
        int want = span * (c.kind == CTL_PAIR ? 2 : 1) + (c.text_id != 0 ? c.columns : 0);
        if (claimed != want)
            return false;
    }
    return true;
}
