// controls.cpp — the tone editors' controls, driven by their tables and the rows.
#include "editors/controls.h"

// Ties the controls of a dialog to the bytes of a tone record. Each control row names a parameter
// row by block and key, and that row gives the offset, size and range. Setting up walks the table
// and shows the tone's values; a scroll or command message goes the other way, from control ID
// through control_at to the row, and then to the helper for that kind of control. Nothing is kept
// here between calls: the caller passes the dialog, tone and table each time.
const param_row& row_of(const control_row& c) { return param_rows(c.block).rows[c.key]; }

const control_row* control_at(const control_row* t, int n, int id, int* column)
{
    for (int i = 0; i < n; i++) {
        const control_row& c = t[i];
        // A radio group owns one ID per value: a range of 0 to 3 takes four IDs from c.id on.
        // Other kinds own one ID per column.
        int span = c.kind == CTL_RADIO ? row_of(c).max - row_of(c).min + 1 : c.columns;
        if (id >= c.id && id < c.id + span) {
            if (column)
                *column = c.kind == CTL_RADIO ? 0 : id - c.id;
            return &c;
        }
        if (c.kind == CTL_PAIR) {
            // A second ID of 0 means the button right after the first.
            int second = c.second != 0 ? c.second : c.id + 1;
            if (id >= second && id < second + c.columns) {
                if (column)
                    *column = id - second;
                return &c;
            }
        }
    }
    return nullptr;
}

void control_text(char* buf, size_t size, const control_row* t, int n, int id, int value)
{
    int column = 0;
    const control_row* c = control_at(t, n, id, &column);
    // An ID that no row owns is still shown, by the plain rule.
    format_value(buf, size, c != nullptr ? c->text : VT_RULE(VT_PLAIN), value);
}

tone_scroller scroller_of(const control_row& c)
{
    const param_row& r = row_of(c);
    return tone_scroller{r.offset, r.size, r.min, r.max};
}

void tone_init_controls(HWND dlg, const dlg_bearings* tone, const control_row* t, int n,
                        value_text_fn text)
{
    for (int i = 0; i < n; i++) {
        const control_row& c = t[i];
        const param_row& r = row_of(c);
        int v = tone->memloc[r.offset];
        switch (c.kind) {
        case CTL_BAR:
            tone_init_scroller(dlg, c.id, c.text_id, tone, scroller_of(c), text);
            break;
        case CTL_RADIO:
            // Button positions count from 0, values from the row's minimum: with a minimum of 1,
            // value 3 is position 2.
            radio_init(dlg, c.id, r.max - r.min + 1, v - r.min);
            break;
        case CTL_PAIR:
            radio_pair_init(dlg, c.id, c.second != 0 ? c.second : c.id + 1, v);
            break;
        case CTL_CHECK:
            check_init(dlg, c.id, v);
            break;
        default:
            break;
        }
    }
}

int tone_controls_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone,
                          const control_row* t, int n, value_text_fn text)
{
    // A window's own scroll bar sends no control handle, so there is no ID to look up.
    if (tone == nullptr || bar == 0)
        return 0;
    int id = GetDlgCtrlID(bar);
    const control_row* c = control_at(t, n, id, nullptr);
    if (c == nullptr || c->kind != CTL_BAR)
        return 0;
    return tone_scroll_record(dlg, id, c->text_id, code, thumb, bar, tone, scroller_of(*c), text);
}

BOOL tone_controls_command(HWND dlg, int id, int code, const dlg_bearings* tone,
                           const control_row* t, int n)
{
    const control_row* c = control_at(t, n, id, nullptr);
    if (c == nullptr || tone == nullptr)
        return FALSE;
    const param_row& r = row_of(*c);
    switch (c->kind) {
    case CTL_RADIO:
        // The reverse of the step in tone_init_controls: with a minimum of 1, the third button
        // stores 1 + 2 = 3.
        tone_radio_clicked(tone, r.offset, r.min + id - c->id);
        return TRUE;
    case CTL_PAIR:
        tone_radio_clicked(tone, r.offset, id == c->id ? 0 : 1);
        return TRUE;
    case CTL_CHECK:
        tone_check_clicked(tone, r.offset);
        return TRUE;
    case CTL_LIST:
        // The notification code goes along because a combo box reports more than changes of
        // selection.
        return tone_combo_notified(dlg, id, code, tone, r.offset);
    default:
        return FALSE;
    }
}

// Searches in table order, passing over kinds other than radio groups and pairs; 0 when none of
// their buttons is checked.
HWND first_checked(HWND dlg, const control_row* t, int n)
{
    for (int i = 0; i < n; i++) {
        const control_row& c = t[i];
        if (c.kind == CTL_RADIO) {
            const param_row& r = row_of(c);
            if (HWND b = checked_button(dlg, c.id, c.id + r.max - r.min))
                return b;
        } else if (c.kind == CTL_PAIR) {
            if (HWND b = checked_button(dlg, c.id, c.second != 0 ? c.second : c.id + 1))
                return b;
        }
    }
    return 0;
}
