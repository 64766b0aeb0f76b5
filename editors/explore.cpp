// explore.cpp — the Explore window. Each action takes the image as it is, applies
// one of the explore functions to it, puts it back and queues what changed; the
// history sees one step per button press and one per drag of the morph slider.
#include "editors/explore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/filedlg.h"
#include "app/winplace.h"
#include "editors/comfort.h"
#include "editors/jvarchive.h"
#include "editors/jvmix.h"
#include "editors/jvperf.h"
#include "editors/jvrhythm.h"
#include "editors/params.h"
#include "jv/jvbank.h"
#include "jv/jvconvert.h"
#include "jv/jvdiskio.h"
#include "jv/jvexplore.h"
#include "jv/sendqueue.h"
#include "platform/mmsystem.h"
#include "resources/exploreids.h"
#include "settings/settings.h"

namespace {

dlg_node Node = {nullptr, nullptr, 0};

// The second patch of a morph, and the image the slider's 0 % stands for.
struct morph_state {
    bool has_second = false;
    patch_image second{};
    patch_image from{};  // taken when a drag starts on an image the slider did not make
    patch_image last{};  // what the last morph step left
    bool last_valid = false;
    explore_locks locks{};  // read as a drag starts, kept to its end
    bool refused = false;   // a drag whose locks named no parameter: it changes nothing
};
morph_state Morph;

const char* const Tone_choices[] = {"Whole patch", "Tone 1", "Tone 2", "Tone 3", "Tone 4"};
const char* const Group_choices[N_PARAM_GROUPS] = {"All groups", "Envelopes", "Filter", "Pitch",
                                                   "LFOs",       "Effects",   "Levels", "Wave"};

void fill_list(HWND dlg, int id, const char* const* names, int n)
{
    for (int i = 0; i < n; i++)
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, (LPARAM)names[i]);
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, 0, 0);
}

void show_percent(HWND dlg, int text_id, int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d %%", v);
    SetDlgItemText(dlg, text_id, buf);
}

explore_scope scope_of(HWND dlg)
{
    explore_scope s;
    s.tone = (int)SendDlgItemMessage(dlg, IDC_EXP_TONE, CB_GETCURSEL, 0, 0);
    s.group = (int)SendDlgItemMessage(dlg, IDC_EXP_GROUP, CB_GETCURSEL, 0, 0);
    if (s.tone < 0 || s.tone > 4)
        s.tone = 0;
    if (s.group < 0 || s.group >= N_PARAM_GROUPS)
        s.group = GROUP_NONE;
    return s;
}

// What the window keeps: the waves and levels when checked, and each parameter
// the field names. False, after telling the user which word is none, when the
// field holds one that names no parameter: nothing is changed then.
bool locks_of(HWND dlg, explore_locks* locks)
{
    *locks = IsDlgButtonChecked(dlg, IDC_EXP_LOCK) ? default_locks() : explore_locks{};
    char buf[256] = "";
    GetDlgItemText(dlg, IDC_EXP_KEEP, buf, sizeof buf);
    std::string bad;
    if (lock_parameters(locks, buf, &bad))
        return true;
    std::string text = "\"" + bad +
                       "\" is no parameter to keep. Name each as common:OFFSET, "
                       "tone:OFFSET (every tone) or tone1:OFFSET .. tone4:OFFSET, OFFSET "
                       "its byte in the block (18, or 0x12).";
    windmsg(dlg, text.c_str());
    return false;
}

// The seed the user typed, or a new one; shown in the field either way.
uint64_t seed_for_action(HWND dlg)
{
    char buf[32] = "";
    GetDlgItemText(dlg, IDC_EXP_SEED, buf, sizeof buf);
    bool typed = SendDlgItemMessage(dlg, IDC_EXP_SEED, EM_GETMODIFY, 0, 0) != 0;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(buf, &end, 10);
    if (!typed || buf[0] < '0' || buf[0] > '9' || *end != '\0' || errno == ERANGE) {
        static uint64_t drawn = 0;
        explore_random g{(uint64_t)timeGetTime() ^ (++drawn << 32)};
        v = g.next();
    }
    std::snprintf(buf, sizeof buf, "%llu", v);
    SetDlgItemText(dlg, IDC_EXP_SEED, buf);
    SendDlgItemMessage(dlg, IDC_EXP_SEED, EM_SETMODIFY, FALSE, 0);
    return v;
}

// The image becomes img: queued for the instrument, shown by every window.
void show_image(const patch_image& img)
{
    patch_image before;
    image_take(&before);
    image_put(&img);
    queue_changes(before);
    Mixer_entered = 1;
    refresh_open_windows();
}

// What the actions change: the patch being edited, or the performance the
// Performance window holds.
enum { CHANGE_PATCH, CHANGE_PERFORMANCE, CHANGE_RHYTHM_NOTE, N_CHANGES };
const char* const Area_choices[N_CHANGES] = {"The patch", "The performance", "The rhythm note"};

int area_of(HWND dlg)
{
    int a = (int)SendDlgItemMessage(dlg, IDC_EXP_AREA, CB_GETCURSEL, 0, 0);
    return a > CHANGE_PATCH && a < N_CHANGES ? a : CHANGE_PATCH;
}

// Randomize and mutate of the performance (every row of its common block and
// parts) or of the Rhythm Set window's chosen note: one step of that window's
// history. The tones' parts, groups and keeps are the patch's.
void act_on_area(HWND dlg, int id, int area)
{
    static area_image img;  // a rhythm set's 61 notes: too large for the stack
    int note = 0;
    const char* why =
        area == CHANGE_PERFORMANCE ? perf_explore_take(&img) : rhythm_explore_take(&img, &note);
    if (why != nullptr) {
        windmsg(dlg, why);
        return;
    }
    const int kind = area == CHANGE_PERFORMANCE ? AREA_KIND_PERFORMANCE : AREA_KIND_RHYTHM;
    int amount = GetScrollPos(GetDlgItem(dlg, IDC_EXP_AMOUNT), SB_CTL);
    uint64_t seed = seed_for_action(dlg);
    bool ok = id == IDC_EXP_RANDOMIZE ? explore_area_randomize(&img, kind, JVType, amount, seed)
                                      : explore_area_mutate(&img, kind, JVType, amount, seed);
    if (!ok) {
        windmsg(dlg, "This model's performances and rhythm sets cannot be changed here.");
        return;
    }
    if (area == CHANGE_PERFORMANCE)
        perf_explore_put(img);
    else
        rhythm_explore_put(img, note);
}

void act(HWND dlg, int id)
{
    if (area_of(dlg) != CHANGE_PATCH) {
        act_on_area(dlg, id, area_of(dlg));
        return;
    }
    if (Comparing) {
        refuse_edit(dlg);
        return;
    }
    explore_locks locks;
    if (!locks_of(dlg, &locks))
        return;
    int amount = GetScrollPos(GetDlgItem(dlg, IDC_EXP_AMOUNT), SB_CTL);
    uint64_t seed = seed_for_action(dlg);
    patch_image img;
    image_take(&img);
    history_open(dlg, id);
    if (id == IDC_EXP_RANDOMIZE)
        explore_randomize(&img, JVType, scope_of(dlg), locks, amount, seed);
    else
        explore_mutate(&img, JVType, scope_of(dlg), locks, amount, seed);
    show_image(img);
    history_close();
}

// The bytes of a file, -1 when it cannot be opened: a patch file's size says
// its model's tone size.
long file_size_of(const char* path)
{
    OFSTRUCT of;
    HFILE h = OpenFile(path, &of, OF_READ);
    if (h == HFILE_ERROR)
        return -1;
    long n = _llseek(h, 0, 2);
    _lclose(h);
    return n;
}

// The size of a patch file of model jvtype.
long model_file_size(int jvtype)
{
    return jvtype == JV80 ? 549 : jvtype == JV880 ? 553 : SYX_FILE_SIZE;
}

void choose_second(HWND dlg)
{
    file_dialog d;
    if (!choose_file(&d, dlg, "SYX Card Files (*.SYX)|*.SYX|", "Second patch of the morph",
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, FALSE, FILE_KIND_PATCH))
        return;
    patch_image img{};
    patchref ref = Default_patch;
    for (int n = 0; n < N_BLOCKS; n++)
        ref.pbuf[n].memloc = img.b[n];
    int r = read_patch_from_disk_SYX(d.file, &ref);
    if (r != 0) {
        std::string text = "Error (" + std::to_string(r) + ") reading " + d.file;
        windmsg(dlg, text.c_str());
        return;
    }
    // A JV-80's or a JV-880's patch for another model is laid out at this
    // model's size row by row, as Load from the archive does, and said so.
    // Any other size (117-byte tones on a JV-80 or JV-880) is not morphed to.
    const long size = file_size_of(d.file);
    const int from = size == 549 ? 115 : size == 553 ? 116 : 0;
    const int to = bank_model_tone_size();
    std::string line;
    if (size != model_file_size(JVType) && from != 0 && from != to) {
        convert_tally tally{};
        for (int t = 1; t < N_BLOCKS; t++) {
            unsigned char out[TONE_BUFFER_SIZE] = {};
            if (!convert_block(BLOCK_TONE, img.b[t], from, out, to, &tally))
                break;
            std::memcpy(img.b[t], out, sizeof out);
        }
        const int by_size[3] = {from == 115, from == 116, 0};
        line = convert_report("patch", "patches", by_size, BLOCK_TONE, JVType, tally);
    } else if (size != model_file_size(JVType)) {
        SetDlgItemText(dlg, IDC_EXP_SECOND_NAME, "Another model's patch");
        Morph.has_second = false;
        EnableWindow(GetDlgItem(dlg, IDC_EXP_MORPH), FALSE);
        return;
    }
    char name[13];
    patch_name_text(img.b[0], name);
    SetDlgItemText(dlg, IDC_EXP_SECOND_NAME, name);
    Morph.second = img;
    Morph.has_second = true;
    Morph.last_valid = false;
    EnableWindow(GetDlgItem(dlg, IDC_EXP_MORPH), TRUE);
    if (!line.empty())
        windmsg(dlg, line.c_str());
}

// The second patch is the one chosen in the Archive window, as its Load would
// take it: another model's is converted first, and the converter's line said.
void second_from_archive(HWND dlg)
{
    patch_image img;
    std::string name, line, why;
    if (!archive_window_chosen_patch(&img, &name, &line, &why)) {
        windmsg(dlg, why.c_str());
        return;
    }
    SetDlgItemText(dlg, IDC_EXP_SECOND_NAME, name.c_str());
    Morph.second = img;
    Morph.has_second = true;
    Morph.last_valid = false;
    EnableWindow(GetDlgItem(dlg, IDC_EXP_MORPH), TRUE);
    if (!line.empty())
        windmsg(dlg, line.c_str());
}

int scrolled_to(HWND bar, int code, int thumb)
{
    int pos = GetScrollPos(bar, SB_CTL);
    switch (code) {
    case SB_LINEUP:
        pos -= 1;
        break;
    case SB_LINEDOWN:
        pos += 1;
        break;
    case SB_PAGEUP:
        pos -= 10;
        break;
    case SB_PAGEDOWN:
        pos += 10;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = 100;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = thumb;
        break;
    default:
        break;
    }
    return pos < 0 ? 0 : pos > 100 ? 100 : pos;
}

void morph_scroll(HWND dlg, HWND bar, int code, int thumb)
{
    if (code == SB_ENDSCROLL) {
        // The drag is over: all of it is one step.
        if (history_is_open(dlg, IDC_EXP_MORPH))
            history_close();
        Morph.refused = false;
        return;
    }
    if (Morph.refused)
        return;  // told once for the whole drag
    if (!Morph.has_second)
        return;
    if (area_of(dlg) != CHANGE_PATCH) {
        // The second sound is a patch: only the patch is morphed to it.
        Morph.refused = true;
        windmsg(dlg, "Morph changes the patch: choose \"The patch\" under Change.");
        return;
    }
    if (Comparing) {
        refuse_edit(dlg);
        return;
    }
    explore_locks locks;
    if (!history_is_open(dlg, IDC_EXP_MORPH) && !locks_of(dlg, &locks)) {
        Morph.refused = true;
        return;
    }
    Morph.locks = history_is_open(dlg, IDC_EXP_MORPH) ? Morph.locks : locks;
    if (!history_is_open(dlg, IDC_EXP_MORPH)) {
        patch_image now{};
        image_take(&now);
        if (!Morph.last_valid || std::memcmp(&now, &Morph.last, sizeof now) != 0)
            Morph.from = now;
        history_open(dlg, IDC_EXP_MORPH);
    }
    int pos = scrolled_to(bar, code, thumb);
    SetScrollPos(bar, SB_CTL, pos, TRUE);
    show_percent(dlg, IDC_EXP_MORPH_TEXT, pos);
    patch_image m;
    explore_morph(&m, Morph.from, Morph.second, pos, JVType, scope_of(dlg), Morph.locks);
    show_image(m);
    Morph.last = m;
    Morph.last_valid = true;
}

}  // namespace

HWND explore_window() { return Node.hwnd; }

void explore_open(HWND owner)
{
    if (Node.hwnd != 0) {
        BringWindowToTop(Node.hwnd);
        return;
    }
    activate(&Node);
    HWND w = CreateDialogParam(AppHInstance, "JVexplore", owner, EXPLOREDLGPROC, 0);
    if (w == 0 || !IsWindow(w)) {
        Node.hwnd = 0;
        deactivate(&Node);
        return;
    }
    place_window(w, owner, nullptr, 0, 0);
}

INT_PTR EXPLOREDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        Node.hwnd = dlg;
        fill_list(dlg, IDC_EXP_TONE, Tone_choices, 5);
        fill_list(dlg, IDC_EXP_GROUP, Group_choices, N_PARAM_GROUPS);
        fill_list(dlg, IDC_EXP_AREA, Area_choices, N_CHANGES);
        CheckDlgButton(dlg, IDC_EXP_LOCK, BST_CHECKED);
        HWND amount = GetDlgItem(dlg, IDC_EXP_AMOUNT);
        SetScrollRange(amount, SB_CTL, 0, 100, FALSE);
        SetScrollPos(amount, SB_CTL, 30, TRUE);
        show_percent(dlg, IDC_EXP_AMOUNT_TEXT, 30);
        HWND morph = GetDlgItem(dlg, IDC_EXP_MORPH);
        SetScrollRange(morph, SB_CTL, 0, 100, FALSE);
        SetScrollPos(morph, SB_CTL, 0, TRUE);
        show_percent(dlg, IDC_EXP_MORPH_TEXT, 0);
        SetDlgItemText(dlg, IDC_EXP_SECOND_NAME, "None chosen");
        // A new window starts without a second patch, as its line says.
        Morph.has_second = false;
        Morph.last_valid = false;
        EnableWindow(morph, FALSE);
        return TRUE;
    }
    case WM_HSCROLL: {
        HWND bar = (HWND)lp;
        int code = scroll_code(wp, lp), thumb = scroll_thumb(wp, lp);
        if (bar == GetDlgItem(dlg, IDC_EXP_MORPH)) {
            morph_scroll(dlg, bar, code, thumb);
        } else if (bar == GetDlgItem(dlg, IDC_EXP_AMOUNT) && code != SB_ENDSCROLL) {
            int pos = scrolled_to(bar, code, thumb);
            SetScrollPos(bar, SB_CTL, pos, TRUE);
            show_percent(dlg, IDC_EXP_AMOUNT_TEXT, pos);
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_EXP_RANDOMIZE:
        case IDC_EXP_MUTATE:
            if (HIWORD(wp) == BN_CLICKED)
                act(dlg, LOWORD(wp));
            return TRUE;
        case IDC_EXP_SECOND:
            if (HIWORD(wp) == BN_CLICKED)
                choose_second(dlg);
            return TRUE;
        case IDC_EXP_ARCHIVE:
            if (HIWORD(wp) == BN_CLICKED)
                second_from_archive(dlg);
            return TRUE;
        case IDCANCEL:
            DestroyWindow(dlg);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_DESTROY:
        if (history_is_open(dlg, IDC_EXP_MORPH))
            history_close();
        deactivate(&Node);
        Node.hwnd = 0;
        return TRUE;
    }
    return FALSE;
}
