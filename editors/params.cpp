// params.cpp — the parameter-control rules shared by the mixer and the tone editors.
#include "editors/params.h"

#include <cstdio>

#include "app/appglobals.h"
#include "jv/jvsysex.h"

// ---------------------------------------------------------------- value texts

void format_value(char* buf, size_t size, const value_text& vt, int value)
{
    // With size 0 there is no room even for the terminator, so the buffer is left untouched.
    if (buf == nullptr || size == 0)
        return;
    switch (vt.rule) {
    case VT_CENTRED:
        // Stored 0 to 127 reads as -64 to 63, with 64 shown as 0.
        snprintf(buf, size, "%d", value - 64);
        break;
    case VT_ONE_BASED:
        snprintf(buf, size, "%d", value + 1);
        break;
    case VT_TABLE:
        if (vt.table != nullptr && vt.count > 0) {
            // An index outside the table wraps round instead of reading past it. With 15 entries,
            // 16 gives entry 1; -1 leaves a remainder of -1 in C++, which the next step turns into
            // 14.
            int i = value % vt.count;
            if (i < 0)
                i += vt.count;
            snprintf(buf, size, "%s", vt.table[i]);
        } else {
            // Also the result when the overload below is given VT_TABLE, since it passes no table.
            snprintf(buf, size, "%d", value);
        }
        break;
    case VT_PAN:
        // Position 0 reads L64, 63 reads L1, 65 reads 1R and 127 reads 63R. 128 lies one past the
        // pan positions and has a text of its own.
        if (value < 64)
            snprintf(buf, size, "L%d", 64 - value);
        else if (value == 64)
            snprintf(buf, size, ">C<");
        else if (value == 128)
            snprintf(buf, size, "<?>");
        else
            snprintf(buf, size, "%dR", value - 64);
        break;
    case VT_KEYOFF:
        if (value < 128)
            snprintf(buf, size, "%d", value);
        else
            snprintf(buf, size, "Key-Off");
        break;
    case VT_PLAIN:
    default:
        snprintf(buf, size, "%d", value);
        break;
    }
}

void format_value(char* buf, size_t size, int rule, int value)
{
    // Carries no table, so it suits the rules that compute their text from the value alone.
    format_value(buf, size, value_text{(short)rule, nullptr, 0}, value);
}

// ---------------------------------------------------------------- nibble pair

int nibble_read(const unsigned char* p) { return (p[0] & 0x0F) * 16 + (p[1] & 0x0F); }

// Splits a value into two four-bit halves, high half first: 200 is C8 hex, stored as 0C 08, and
// nibble_read gives 12 * 16 + 8 = 200. Bits above the eighth are dropped, so 256 is stored as 0.
void nibble_write(unsigned char* p, int value)
{
    p[0] = (unsigned char)((value >> 4) & 0x0F);
    p[1] = (unsigned char)(value & 0x0F);
}

int param_read(const unsigned char* p, int size) { return size == 2 ? nibble_read(p) : p[0]; }

// Size 2 means a nibble pair; for other sizes a single byte is written. That byte keeps seven
// bits, as MIDI data bytes must have the top bit clear, so 130 would be stored as 2.
void param_write(unsigned char* p, int size, int value)
{
    if (size == 2)
        nibble_write(p, value);
    else
        p[0] = (unsigned char)(value & 0x7F);
}

// ---------------------------------------------------------------- sending

void block_addr(jvaddr* out, int block, int offset)
{
    // Digits are stored lowest first; on the wire this reads 00 08 (20h+block)
    // offset, or 00 0s ... while a performance part's patch is edited.
    out->adr_bytes[0] = (unsigned char)(offset & 0x7F);
    // Block 1 gives 21 hex. The offset has its own digit and does not carry into this one.
    out->adr_bytes[1] = (unsigned char)((0x20 + block) & 0x7F);
    out->adr_bytes[2] = patch_area_digit();
    out->adr_bytes[3] = 0x00;
}

// The offset applies to both the address and the memory, so mem must point to the start of the
// block that base addresses.
void send_param(const jvaddr* base, const unsigned char* mem, int offset, int size)
{
    jvaddr a;
    jvaddr_add(&a, base, (short)offset);
    jv_send(&a, mem + offset, (short)size);
}

// ---------------------------------------------------------------- scroll rule

// The platform delivers scroll messages the 32-bit way: code in the low word and
// thumb position in the high word of wParam, the bar's window in lParam.
int scroll_code(WPARAM wp, LPARAM) { return LOWORD(wp); }
// The cast keeps the sign: a high word of FFFF hex comes out as -1, not 65535.
int scroll_thumb(WPARAM wp, LPARAM) { return (short)HIWORD(wp); }
HWND scroll_bar(WPARAM, LPARAM lp) { return (HWND)lp; }

// Works out the new position for a scroll code. Line and page steps stop at the ends: a page up
// from 5 with min 0 gives 0, not -5. For other codes it returns FALSE and leaves nv and send
// unwritten, so callers must test the result first.
BOOL scroll_step(int code, int v, int thumb, int min, int max, int* nv, BOOL* send)
{
    int n;
    BOOL s = TRUE;
    switch (code) {
    case SB_LINEUP:
        n = v - 1 < min ? min : v - 1;
        break;
    case SB_LINEDOWN:
        n = v + 1 > max ? max : v + 1;
        break;
    case SB_PAGEUP:
        n = v - 10 < min ? min : v - 10;
        break;
    case SB_PAGEDOWN:
        n = v + 10 > max ? max : v + 10;
        break;
    case SB_THUMBPOSITION:
        n = thumb;
        break;
    case SB_THUMBTRACK:
        n = thumb;
        // While the thumb is dragged the value changes on screen and in memory only; the
        // SB_THUMBPOSITION at the end of the drag sends it.
        s = FALSE;
        break;
    case SB_TOP:
        n = min;
        break;
    case SB_BOTTOM:
        n = max;
        break;
    default:
        return FALSE;
    }
    *nv = n;
    *send = s;
    return TRUE;
}

static void show_text(HWND dlg, int text_id, int bar_id, int value, value_text_fn text)
{
    // Str is a shared scratch buffer, so its text is good only until the next use; the control is
    // given it at once.
    if (text != nullptr)
        text(Str, sizeof Str, bar_id, value);
    else
        format_value(Str, sizeof Str, VT_PLAIN, value);
    SetDlgItemText(dlg, text_id, Str);
}

// ---------------------------------------------------------------- tone editors

void tone_init_scroller(HWND dlg, int id, int text_id, const dlg_bearings* tone,
                        const tone_scroller& rec, value_text_fn text)
{
    HWND bar = GetDlgItem(dlg, id);
    int v = param_read(tone->memloc + rec.offset, rec.size);
    // The range is set before the position, because Windows limits a position to the range in
    // force.
    SetScrollRange(bar, SB_CTL, rec.min, rec.max, FALSE);
    SetScrollPos(bar, SB_CTL, v, FALSE);
    show_text(dlg, text_id, id, v, text);
}

int tone_scroll_record(HWND dlg, int id, int text_id, int code, int thumb, HWND bar,
                       const dlg_bearings* tone, const tone_scroller& rec, value_text_fn text)
{
    unsigned char* p = tone->memloc + rec.offset;
    int v = param_read(p, rec.size);
    int nv;
    BOOL send;
    // The mask brings the signed thumb position into 0 to 255. A code that scroll_step does not
    // know ends here with nothing changed.
    if (!scroll_step(code, v, thumb & 0xFF, rec.min, rec.max, &nv, &send))
        return 0;
    // Must come before the send, which reads the value back from this memory.
    param_write(p, rec.size, nv);
    if (send)
        send_param(&tone->jvloc, tone->memloc, rec.offset, rec.size);
    SetScrollPos(bar, SB_CTL, nv, TRUE);
    show_text(dlg, text_id, id, nv, text);
    return 1;
}

// ---------------------------------------------------------------- the mixer

void vc_init_scroller(HWND dlg, int id, int text_id, const vc_scroller& rec, BOOL inverted,
                      value_text_fn text)
{
    HWND bar = GetDlgItem(dlg, id);
    int v = param_read(rec.parmloc, rec.size);
    SetScrollRange(bar, SB_CTL, rec.min, rec.max, FALSE);
    show_text(dlg, text_id, id, v, text);
    // A vertical bar has its minimum at the top, so an inverted one is placed at 127 - v to put
    // high values there: 100 sits at position 27.
    SetScrollPos(bar, SB_CTL, inverted ? 127 - v : v, FALSE);
}

int vc_scroll(HWND dlg, int id, int text_id, int code, int thumb, HWND bar, const vc_scroller& rec,
              BOOL inverted, value_text_fn text)
{
    int v = param_read(rec.parmloc, rec.size);
    // The step is taken in bar positions and converted back afterwards. For an inverted bar at
    // value 100, line up moves position 27 to 26, which is value 101.
    int pos = inverted ? 127 - v : v;
    int np;
    BOOL send;
    // Any other code (SB_ENDSCROLL) is a step of zero: the value goes out again.
    if (!scroll_step(code, pos, thumb, rec.min, rec.max, &np, &send)) {
        np = pos;
        send = TRUE;
    }
    int nv = inverted ? 127 - np : np;
    if (inverted) {
        SetScrollPos(bar, SB_CTL, np, TRUE);
        param_write(rec.parmloc, 1, nv);
        // Cuts nv to the seven bits param_write stored, so the text shows what is in memory.
        nv &= 0x7F;
    } else {
        param_write(rec.parmloc, rec.size, nv);
    }
    if (send) {
        jvaddr a;
        // The record's pointer is already at the value, so the offset goes into the address only,
        // unlike in send_param.
        block_addr(&a, rec.block, rec.offset);
        jv_send(&a, rec.parmloc, rec.size);
    }
    if (!inverted)
        SetScrollPos(bar, SB_CTL, np, TRUE);
    show_text(dlg, text_id, id, nv, text);
    return 1;
}

// ---------------------------------------------------------------- buttons, lists

void radio_init(HWND dlg, int first_id, int n, int value)
{
    // The buttons' IDs must run on from first_id in value order. A value outside 0 to n - 1 leaves
    // them all clear.
    for (int i = 0; i < n; i++)
        CheckDlgButton(dlg, first_id + i, i == value ? BST_CHECKED : BST_UNCHECKED);
}

HWND checked_button(HWND dlg, int first_id, int last_id)
{
    for (int id = first_id; id <= last_id; id++)
        if (IsDlgButtonChecked(dlg, id))
            return GetDlgItem(dlg, id);
    return 0;
}

void radio_pair_init(HWND dlg, int first_id, int second_id, int value)
{
    // Any non-zero value selects the second button, so exactly one of the two is checked.
    CheckDlgButton(dlg, first_id, value == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, second_id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void radio_pair_init(HWND dlg, int first_id, int value)
{
    radio_pair_init(dlg, first_id, first_id + 1, value);
}

void radio_clicked(const jvaddr* base, unsigned char* mem, int offset, int value)
{
    mem[offset] = (unsigned char)(value & 0x7F);
    send_param(base, mem, offset, 1);
}

// A box shows checked for any non-zero byte, which is also what a click reads.
void check_init(HWND dlg, int id, int value)
{
    CheckDlgButton(dlg, id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void check_clicked(const jvaddr* base, unsigned char* mem, int offset)
{
    // Any non-zero byte becomes 0, so a stored 5 goes to 0 and then to 1, never back to 5.
    mem[offset] = mem[offset] == 0 ? 1 : 0;
    send_param(base, mem, offset, 1);
}

void combo_init(HWND dlg, int id, const char* const* names, int n, int value)
{
    // Names are appended, so a second call without emptying the list would double them. The index
    // equals the value only if the list does not sort.
    for (int i = 0; i < n; i++)
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, (LPARAM)names[i]);
    // An index of -1 clears the selection, so a value with no name shows as no choice.
    SendDlgItemMessage(dlg, id, CB_SETCURSEL,
                       (value >= 0 && value < n) ? (WPARAM)value : (WPARAM)-1, 0);
}

BOOL combo_notified(HWND dlg, int id, int notification, const jvaddr* base, unsigned char* mem,
                    int offset)
{
    // Other notifications count as handled but write nothing.
    if (notification != CBN_SELCHANGE)
        return TRUE;
    LRESULT sel = SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
    if (sel < 0)
        return TRUE;  // nothing selected: nothing to write
    mem[offset] = (unsigned char)(sel & 0xFF);
    send_param(base, mem, offset, 1);
    return TRUE;
}
