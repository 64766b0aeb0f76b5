// undo.cpp — the edit history (undo, redo), the original patch and comparing with it.
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <vector>

#include "app/appglobals.h"
#include "editors/comfort.h"
#include "editors/explore.h"
#include "editors/jvmix.h"
#include "editors/seldlg.h"
#include "jv/jvparams.h"
#include "jv/jvsysex.h"
#include "jv/jvxfr.h"
#include "resources/menuids.h"

// ---------------------------------------------------------------- the image

void image_take(patch_image* img)
{
    for (int i = 0; i < 5; i++)
        memcpy(img->b[i], Default_patch.pbuf[i].memloc, Default_patch.pbuf[i].count);
}

void image_put(const patch_image* img)
{
    for (int i = 0; i < 5; i++)
        memcpy(Default_patch.pbuf[i].memloc, img->b[i], Default_patch.pbuf[i].count);
}

// ---------------------------------------------------------------- steps

enum step_kind { STEP_PARAMS, STEP_BLOCK, STEP_PATCH };
#define LABEL_SIZE 48

// A byte of the patch as one side of a step has it.
struct placed_byte {
    unsigned char block, offset, value;
};
typedef std::vector<placed_byte> step_side;

// A step keeps only the bytes it changed, as they were and as it left them: a
// scroll step is one or two bytes, not two whole images.
struct edit_step {
    short kind;
    short block;  // STEP_BLOCK only
    // STEP_PATCH only: the part whose patch was edited before and after (0 the
    // temporary patch), so that undoing a part's Edit sends to where the patch
    // before it lives.
    short part_before = 0, part_after = 0;
    char label[LABEL_SIZE];
    step_side before;
    step_side after;
};

// Steps[0 .. Done) can be undone, Steps[Done ..) redone. The oldest steps go
// first once there are more than HISTORY_MAX_STEPS or they take more than
// HISTORY_BUDGET bytes; the newest step always stays.
static std::deque<edit_step> Steps;
static size_t Done = 0;
static size_t Steps_bytes = 0;

static size_t step_bytes(const edit_step& s)
{
    return sizeof(edit_step) + (s.before.capacity() + s.after.capacity()) * sizeof(placed_byte);
}

// The bytes that differ between `was` and the image as it is now.
static void record_changes(edit_step* s, const patch_image& was)
{
    patch_image now;
    image_take(&now);
    size_t n = 0;
    for (int b = 0; b < 5; b++)
        for (int off = 0; off < Default_patch.pbuf[b].count; off++)
            n += was.b[b][off] != now.b[b][off];
    s->before.clear();
    s->after.clear();
    s->before.reserve(n);
    s->after.reserve(n);
    for (int b = 0; b < 5; b++)
        for (int off = 0; off < Default_patch.pbuf[b].count; off++)
            if (was.b[b][off] != now.b[b][off]) {
                s->before.push_back({(unsigned char)b, (unsigned char)off, was.b[b][off]});
                s->after.push_back({(unsigned char)b, (unsigned char)off, now.b[b][off]});
            }
}

static void place(patch_image* img, const step_side& side)
{
    for (const placed_byte& p : side)
        img->b[p.block][p.offset] = p.value;
}

static bool Open = false;
static HWND Open_win = 0;
static int Open_ctl = 0;
static edit_step Open_step;
static patch_image Open_before;

static bool Pending = false;  // a Get, Read or Load whose end is not yet seen
static edit_step Pending_step;
static patch_image Pending_before;

BOOL Comparing = FALSE;
const char* const Compare_refusal =
    "Edits are off while comparing; choose Compare with Original again to return to your edits.";
static patch_image Edited;  // the edits, kept while the original is shown

// The patch as it was last fetched, read or loaded; at start, the patch the
// program starts with.
static patch_image Original;
static bool Original_set = false;

static patch_image& original()
{
    if (!Original_set) {
        patch_image now;
        image_take(&now);
        reset_default_patch();
        image_take(&Original);
        image_put(&now);
        Original_set = true;
    }
    return Original;
}

static const char* const Short_names[N_EDITOR_KINDS] = {
    "TVA Editor", "TVF Editor",        "Pitch Editor",
    "LFO Editor", "Waveform Selector", "Expressivity Editor",
};

static void window_label(HWND w, char* out, size_t n)
{
    if (w != 0 && w == Mixer_hwnd) {
        snprintf(out, n, "Mixer");
        return;
    }
    if (w != 0 && w == explore_window()) {
        snprintf(out, n, "Explore");
        return;
    }
    for (int k = 0; k < N_EDITOR_KINDS; k++)
        for (int t = 0; t < N_TONES; t++)
            if (w != 0 && Voice_dialogs[k][t].hwnd == w) {
                snprintf(out, n, "Tone %d, %s", t + 1, Short_names[k]);
                return;
            }
    snprintf(out, n, "Edit");
}

static void push_step(const edit_step& s)
{
    while (Steps.size() > Done) {  // a new step ends what could be redone
        Steps_bytes -= step_bytes(Steps.back());
        Steps.pop_back();
    }
    Steps.push_back(s);
    Steps_bytes += step_bytes(Steps.back());
    while (Steps.size() > 1 && (Steps.size() > HISTORY_MAX_STEPS || Steps_bytes > HISTORY_BUDGET)) {
        Steps_bytes -= step_bytes(Steps.front());
        Steps.pop_front();
    }
    Done = Steps.size();
}

size_t history_memory() { return Steps_bytes; }

// A fetch ends on its own, long after its command: its step is closed when the
// history is next used and no fetch runs any more.
static void sync_pending()
{
    // Whether it got the whole patch is not known here; one that changed the
    // image is taken as the new original.
    if (Pending && Voice_state == S_INACTIVE)
        history_patch_end(FALSE);
}

void history_close()
{
    if (!Open)
        return;
    Open = false;
    record_changes(&Open_step, Open_before);
    if (!Open_step.after.empty())
        push_step(Open_step);
    history_menu_update();
}

BOOL history_is_open(HWND win, int ctl) { return Open && Open_win == win && Open_ctl == ctl; }

void history_open(HWND win, int ctl)
{
    if (history_is_open(win, ctl))
        return;
    history_close();
    sync_pending();
    Open = true;
    Open_win = win;
    Open_ctl = ctl;
    Open_step.kind = STEP_PARAMS;
    Open_step.block = 0;
    window_label(win, Open_step.label, sizeof Open_step.label);
    image_take(&Open_before);
}

void history_block_step(HWND win, int block, const patch_image* before)
{
    history_close();
    edit_step s;
    s.kind = STEP_BLOCK;
    s.block = (short)block;
    window_label(win, s.label, sizeof s.label);
    record_changes(&s, *before);
    if (!s.after.empty())
        push_step(s);
    history_menu_update();
}

void history_patch_begin(const char* what)
{
    history_close();
    if (Pending)
        history_patch_end(FALSE);
    // A new patch replaces the edits, not the original being listened to: the
    // edits come back first, in the image and at the instrument alike, so that a
    // cancelled Read leaves the two agreeing.
    if (Comparing)
        compare_toggle(0);
    Pending = true;
    Pending_step.kind = STEP_PATCH;
    Pending_step.block = 0;
    Pending_step.part_before = (short)Edited_part;
    snprintf(Pending_step.label, sizeof Pending_step.label, "%s", what);
    image_take(&Pending_before);
    history_menu_update();
}

void history_patch_end(BOOL replaced)
{
    if (!Pending)
        return;
    Pending = false;
    record_changes(&Pending_step, Pending_before);
    Pending_step.part_after = (short)Edited_part;
    bool changed =
        !Pending_step.after.empty() || Pending_step.part_after != Pending_step.part_before;
    if (replaced || changed) {
        original();
        image_take(&Original);
    }
    if (changed)
        push_step(Pending_step);
    history_menu_update();
}

void history_reset()
{
    Steps.clear();
    Done = 0;
    Steps_bytes = 0;
    Open = false;
    Pending = false;
    Comparing = FALSE;
    Original_set = false;
    history_menu_update();
    compare_signs();
}

// ---------------------------------------------------------------- sending

// The data set a changed byte goes out in, as the editors send it: its row's
// (the patch name whole, the wave group with its number, each nibble pair whole);
// a byte without a row alone.
static void unit_of(int block, int off, int* start, int* size)
{
    int rows = block == 0 ? BLOCK_COMMON : BLOCK_TONE;
    int key = param_row_at(rows, off);
    if (key < 0) {
        *start = off;
        *size = 1;
        return;
    }
    param_unit(rows, key, start, size);
}

// One data set per parameter that differs between the two images; the number
// that did not get to the MIDI output.
static int send_changes(const patch_image& from, const patch_image& to)
{
    int unsent = 0;
    for (int b = 0; b < 5; b++) {
        const dlg_bearings* blk = &Default_patch.pbuf[b];
        for (int off = 0; off < blk->count;) {
            int start, size;
            unit_of(b, off, &start, &size);
            if (start < off) {  // rows that overlap (a table of a test's own): each byte once
                start = off;
                size = 1;
            }
            if (start + size > blk->count)
                size = blk->count - start;
            if (memcmp(from.b[b] + start, to.b[b] + start, size) != 0) {
                jvaddr a;
                jvaddr_add(&a, &blk->jvloc, (short)start);
                unsent += jv_send_checked(&a, blk->memloc + start, (short)size) != 0;
            }
            off = start + size;
        }
    }
    return unsent;
}

static const char* const Step_unsent_text =
    "The JV did not get this step; the windows show it, the instrument does not.";

// The step's bytes go from side `from` to side `to`, in the image and at the
// instrument; TRUE when all of it got to the MIDI output and, as far as the
// driver can tell, onto the wire.
static bool apply(const edit_step& s, const step_side& from, const step_side& to, int to_part)
{
    patch_image was, now;
    image_take(&was);
    place(&was, from);
    now = was;
    place(&now, to);
    image_put(&now);
    const unsigned watch = send_watch_begin();
    int unsent;
    if (s.kind == STEP_PATCH) {
        set_edited_part(to_part);
        unsent = send_patch_checked(&Default_patch);
    } else if (s.kind == STEP_BLOCK) {
        const dlg_bearings* blk = &Default_patch.pbuf[s.block];
        unsent = jv_send_checked(&blk->jvloc, blk->memloc, blk->count) != 0;
    } else {
        unsent = send_changes(was, now);
    }
    refresh_open_windows();
    const bool left = send_watch_end(watch);
    return unsent == 0 && left;
}

BOOL history_undo(HWND owner)
{
    if (Comparing) {
        refuse_edit(owner);
        return FALSE;
    }
    history_close();
    if (Pending)
        history_patch_end(FALSE);
    if (Done == 0)
        return FALSE;
    Done--;
    // Copied: sending runs nested loops in which the history may grow.
    edit_step s = Steps[Done];
    bool sent = apply(s, s.after, s.before, s.part_before);
    history_menu_update();
    // The step stays undone: the image is what the user asked for.
    if (!sent)
        windmsg(owner, Step_unsent_text);
    return TRUE;
}

BOOL history_redo(HWND owner)
{
    if (Comparing) {
        refuse_edit(owner);
        return FALSE;
    }
    history_close();
    if (Pending)
        history_patch_end(FALSE);
    if (Done >= Steps.size())
        return FALSE;
    edit_step s = Steps[Done];
    Done++;
    bool sent = apply(s, s.before, s.after, s.part_after);
    history_menu_update();
    if (!sent)
        windmsg(owner, Step_unsent_text);
    return TRUE;
}

void history_menu_update()
{
    HMENU m = App_hwnd ? GetMenu(App_hwnd) : 0;
    if (m == 0)
        return;
    char text[96];
    const char* undo = Open       ? Open_step.label
                       : Pending  ? Pending_step.label
                       : Done > 0 ? Steps[Done - 1].label
                                  : nullptr;
    if (undo != nullptr)
        snprintf(text, sizeof text, "U&ndo %s\tCtrl+Z", undo);
    else
        snprintf(text, sizeof text, "U&ndo\tCtrl+Z");
    ModifyMenu(m, IDM_UNDO, MF_BYCOMMAND | MF_STRING | (undo ? 0 : MF_GRAYED), IDM_UNDO, text);
    const char* redo = (!Open && !Pending && Done < Steps.size()) ? Steps[Done].label : nullptr;
    if (redo != nullptr)
        snprintf(text, sizeof text, "&Redo %s\tCtrl+Y", redo);
    else
        snprintf(text, sizeof text, "&Redo\tCtrl+Y");
    ModifyMenu(m, IDM_REDO, MF_BYCOMMAND | MF_STRING | (redo ? 0 : MF_GRAYED), IDM_REDO, text);
}

// ---------------------------------------------------------------- compare

void compare_toggle(HWND)
{
    history_close();
    if (Pending && Voice_state == S_INACTIVE)
        history_patch_end(FALSE);
    if (!Comparing) {
        patch_image& o = original();
        image_take(&Edited);
        image_put(&o);
        Comparing = TRUE;
    } else {
        image_put(&Edited);
        Comparing = FALSE;
    }
    compare_signs();
    send_patch_to_jv(&Default_patch);
    refresh_open_windows();
}

const char* const Compare_line = "Comparing with the original: edits are off";

void compare_signs()
{
    if (HMENU m = App_hwnd ? GetMenu(App_hwnd) : 0)
        CheckMenuItem(m, IDM_COMPARE, MF_BYCOMMAND | (Comparing ? MF_CHECKED : MF_UNCHECKED));
    if (Mixer_hwnd != 0)
        SetDlgItemText(Mixer_hwnd, IDC_MIX_COMPARING, Comparing ? Compare_line : "");
    if (App_hwnd != 0)
        InvalidateRect(App_hwnd, nullptr, TRUE);  // the patch line says "(original)"
}

void refuse_edit(HWND dlg)
{
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    windmsg(dlg, Compare_refusal);
    showing = false;
    refresh_open_windows();
}

// ---------------------------------------------------------------- windows

static bool Refreshing = false;

static void refresh_editor(HWND w, int kind)
{
    if (editor_bearings(w) == nullptr)
        return;
    // Held while its lists are emptied and filled again, so that each shows the
    // outcome once rather than every step on the way.
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    refresh_editor_window(w, kind);
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    if (HWND pic = GetDlgItem(w, IDC_ENV_PICTURE)) {
        InvalidateRect(pic, nullptr, FALSE);
        UpdateWindow(pic);
    }
}

void refresh_open_windows()
{
    if (Refreshing)
        return;
    Refreshing = true;
    HWND focus = GetFocus();
    if (Mixer_hwnd != 0 && IsWindow(Mixer_hwnd)) {
        SendMessage(Mixer_hwnd, WM_SETREDRAW, FALSE, 0);
        refresh_jvmix_dlg(Mixer_hwnd);
        SendMessage(Mixer_hwnd, WM_SETREDRAW, TRUE, 0);
    }
    for (int k = 0; k < N_EDITOR_KINDS; k++)
        for (int t = 0; t < N_TONES; t++)
            if (Voice_dialogs[k][t].hwnd != 0 && IsWindow(Voice_dialogs[k][t].hwnd))
                refresh_editor(Voice_dialogs[k][t].hwnd, k);
    // The initialisers place the focus; the user's stays where it was.
    if (focus != 0 && IsWindow(focus))
        SetFocus(focus);
    Refreshing = false;
}
