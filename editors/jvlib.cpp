// jvlib.cpp — the Library window's procedure: fills the two lists from the
// bank engine and bank files, runs one transfer at a time with a progress line
// and Cancel, and moves patches between a slot and the patch being edited.
#include "editors/jvlib.h"

#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/filedlg.h"
#include "app/lastxfer.h"
#include "app/winplace.h"
#include "editors/comfort.h"
#include "editors/seldlg.h"
#include "jv/jvbank.h"
#include "jv/jvbankfile.h"
#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "jv/jvxfr.h"

namespace {

// Posted by the engine's notification, so that boxes open from the window's
// own message and never inside the input drain.
const UINT WM_LIB_ENDED = WM_USER + 40;

enum pending_action { ACT_NONE, ACT_GETBANK, ACT_PUTBANK, ACT_LOAD, ACT_STORE, ACT_STORE_WRITE };

dlg_node Lib_node;
bank_set Lib_set;  // what the lists show
bank_set Lib_out;  // a Store's patch, while it is written
bank_file Lib_file;
int Lib_bank = BANK_INTERNAL;  // the list last chosen from
int Action = ACT_NONE;
int Action_slot = 0;  // the slot Load and Store work on
int Action_bank = 0;
int Action_count = 0;  // the patches a Put Bank writes
const char* const Bank_names[2] = {"internal", "card"};
const char* const Bank_filter = "SYX Bank Files (*.SYX)|*.SYX|";

HWND dlg_of() { return Lib_node.hwnd; }

void item_text(int bank, int slot, char* buf, size_t size)
{
    char slot_name[4], name[13] = "";
    bank_slot_name(bank, slot, slot_name);
    if (!Lib_set.slot[bank][slot].present) {
        snprintf(buf, size, "%s", slot_name);  // not read yet
        return;
    }
    bank_patch_name(&Lib_set.slot[bank][slot], name);
    snprintf(buf, size, "%s %s", slot_name, name);
}

void fill_list(HWND dlg, int bank)
{
    HWND list = GetDlgItem(dlg, bank == BANK_CARD ? IDC_LIB_CARD : IDC_LIB_INTERNAL);
    int sel = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (bank == BANK_CARD && Lib_set.no_card) {
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "no card");
        EnableWindow(list, FALSE);
        return;
    }
    EnableWindow(list, TRUE);
    char text[32];
    for (int s = 0; s < BANK_SLOTS; ++s) {
        item_text(bank, s, text, sizeof text);
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text);
    }
    if (sel >= 0 && sel < BANK_SLOTS)
        SendMessage(list, LB_SETCURSEL, (WPARAM)sel, 0);
}

void set_running(HWND dlg, bool running)
{
    static const int buttons[] = {IDC_LIB_GETBANK,  IDC_LIB_PUTBANK,  IDC_LIB_LOAD,
                                  IDC_LIB_STORE,    IDC_LIB_READFILE, IDC_LIB_WRITEFILE,
                                  IDC_LIB_BACKUPALL};
    for (int id : buttons)
        EnableWindow(GetDlgItem(dlg, id), !running);
    EnableWindow(GetDlgItem(dlg, IDC_LIB_CANCEL), running);
}

void notify(int done, int total, bool ended)
{
    HWND dlg = dlg_of();
    if (dlg == 0)
        return;
    if (ended) {
        PostMessage(dlg, WM_LIB_ENDED, 0, 0);
        return;
    }
    char text[64];
    snprintf(text, sizeof text, "Patch %d of %d", done + 1 <= total ? done + 1 : total, total);
    SetDlgItemText(dlg, IDC_LIB_PROGRESS, text);
}

void progress_start(HWND dlg, int total)
{
    char text[64];
    snprintf(text, sizeof text, "Patch 1 of %d", total);
    SetDlgItemText(dlg, IDC_LIB_PROGRESS, text);
    set_running(dlg, true);
}

// The slot chosen in the list last clicked; false (and told) when none is.
bool chosen_slot(HWND dlg, int* bank, int* slot)
{
    HWND list = GetDlgItem(dlg, Lib_bank == BANK_CARD ? IDC_LIB_CARD : IDC_LIB_INTERNAL);
    int sel = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0 || sel >= BANK_SLOTS || (Lib_bank == BANK_CARD && Lib_set.no_card)) {
        windmsg(dlg, "Choose a slot in one of the lists first.");
        return false;
    }
    *bank = Lib_bank;
    *slot = sel;
    return true;
}

// Reads one slot into the lists, then carries on with the action.
bool read_slot_then(HWND dlg, int action, int bank, int slot)
{
    const bank_target t = {(short)bank, (short)slot};
    Action = action;
    Action_bank = bank;
    Action_slot = slot;
    if (!bank_start_read(&t, 1, &Lib_set, notify)) {
        Action = ACT_NONE;
        return false;
    }
    progress_start(dlg, 1);
    return true;
}

// ------------------------------------------------------------ Load and Store
void image_from(const bank_patch& p)
{
    memcpy(Default_patch.pbuf[0].memloc, p.common, COMMON_SIZE);
    for (int t = 0; t < 4; ++t)
        memcpy(Default_patch.pbuf[t + 1].memloc, p.tone[t], TONE_SIZE);
}

void patch_from_image(bank_patch* p)
{
    memset(p, 0, sizeof *p);
    p->present = true;
    p->tone_size = Bank_tone_size != 0 ? Bank_tone_size : bank_model_tone_size();
    memcpy(p->common, Default_patch.pbuf[0].memloc, COMMON_SIZE);
    for (int t = 0; t < 4; ++t)
        memcpy(p->tone[t], Default_patch.pbuf[t + 1].memloc, (size_t)p->tone_size);
}

void do_load(HWND dlg, int bank, int slot)
{
    if (Mixer_entered && MessageBox(dlg, "This will overwrite the current patch",
                                    "Possible Patch Loss", MB_OKCANCEL) != IDOK)
        return;
    // One step of the edit history; the loaded patch is the one Compare returns to.
    history_patch_begin("Library Load");
    image_from(Lib_set.slot[bank][slot]);
    history_patch_end(TRUE);
    Mixer_entered = 0;
    InvalidateRect(App_hwnd, nullptr, TRUE);
    const bool sent = send_patch_checked(&Default_patch) == 0;
    char name[4];
    bank_slot_name(bank, slot, name);
    char text[96];
    snprintf(text, sizeof text,
             sent ? "Patch %s loaded and sent to JV" : "Patch %s loaded, but not sent to JV", name);
    note_transfer(text);  // the patch being edited changed
    windmsg(dlg, text);
}

void do_store(HWND dlg, int bank, int slot)
{
    char slot_name[4], old_name[13], new_name[13];
    bank_slot_name(bank, slot, slot_name);
    bank_patch_name(&Lib_set.slot[bank][slot], old_name);
    memset(&Lib_out, 0, sizeof Lib_out);
    patch_from_image(&Lib_out.slot[bank][slot]);
    bank_patch_name(&Lib_out.slot[bank][slot], new_name);
    char question[96];
    snprintf(question, sizeof question, "Replace %s %s with %s?", slot_name, old_name, new_name);
    if (MessageBox(dlg, question, "Store", MB_OKCANCEL) != IDOK)
        return;
    const bank_target t = {(short)bank, (short)slot};
    Action = ACT_STORE_WRITE;
    Action_bank = bank;
    Action_slot = slot;
    if (!bank_start_write(&t, 1, &Lib_out, true, notify)) {
        Action = ACT_NONE;
        return;
    }
    progress_start(dlg, 1);
}

// ------------------------------------------------------------ the buttons
void get_bank(HWND dlg)
{
    static bank_target all[2 * BANK_SLOTS];
    int n = bank_all_targets(-1, all);
    Action = ACT_GETBANK;
    if (!bank_start_read(all, n, &Lib_set, notify)) {
        Action = ACT_NONE;
        return;
    }
    progress_start(dlg, n);
}

void put_bank(HWND dlg)
{
    bank_target targets[BANK_SLOTS];
    int n = 0;
    for (int s = 0; s < BANK_SLOTS; ++s)
        if (Lib_set.slot[Lib_bank][s].present)
            targets[n++] = bank_target{(short)Lib_bank, (short)s};
    if (n == 0) {
        windmsg(dlg,
                "The bank holds no patches yet: get it from the instrument or read a bank file.");
        return;
    }
    char question[96];
    snprintf(question, sizeof question,
             "Overwrite the %d patches of the %s bank in the instrument?", n, Bank_names[Lib_bank]);
    if (MessageBox(dlg, question, "Put Bank", MB_OKCANCEL) != IDOK)
        return;
    Action = ACT_PUTBANK;
    Action_bank = Lib_bank;
    Action_count = n;
    if (!bank_start_write(targets, n, &Lib_set, true, notify)) {
        Action = ACT_NONE;
        return;
    }
    progress_start(dlg, n);
}

void read_file(HWND dlg)
{
    file_dialog d;
    if (!choose_file(&d, dlg, Bank_filter, "Read a bank file", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     FALSE, FILE_KIND_BANK))
        return;
    if (library_restore_whole(dlg, d.file))
        return;
    char text[600];
    int r = read_bank_file(d.file, &Lib_file);
    if (r != 0) {
        snprintf(text, sizeof text, "Error (%d) reading %s", r, d.file);
        windmsg(dlg, text);
        return;
    }
    // The file's banks replace what the lists showed; a card bank shows even
    // when the instrument has no card, so it can be written to a file again.
    Lib_set = Lib_file.set;
    fill_list(dlg, BANK_INTERNAL);
    fill_list(dlg, BANK_CARD);
    bank_file_report(&Lib_file, d.file, text, sizeof text);
    windmsg(dlg, text);
}

void write_file(HWND dlg)
{
    file_dialog d;
    if (!choose_file(&d, dlg, Bank_filter, "Write a bank file",
                     OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TRUE,
                     FILE_KIND_BANK))
        return;
    char text[600];
    int r = write_bank_file(d.file, &Lib_set);
    if (r != 0)
        snprintf(text, sizeof text, "Error (%d) writing %s", r, d.file);
    else
        snprintf(text, sizeof text, "%s  written", d.file);
    windmsg(dlg, text);
}

// A Store or a Put Bank changed the instrument's memory (even one cut short):
// the main window's last transfer names it.
void note_memory_changed(int action, int status)
{
    if (action != ACT_STORE_WRITE && action != ACT_PUTBANK)
        return;
    char text[BANK_TEXT_SIZE + 64];
    char name[4];
    bank_slot_name(Action_bank, Action_slot, name);
    if (status == BANK_FAILED)
        snprintf(text, sizeof text, "%s", Bank_text);
    else if (status == BANK_CANCELLED)
        snprintf(text, sizeof text,
                 action == ACT_PUTBANK ? "Put Bank cancelled" : "Store cancelled");
    else if (action == ACT_PUTBANK)
        snprintf(text, sizeof text, "%d patches put into the %s bank of JV", Action_count,
                 Bank_names[Action_bank]);
    else
        snprintf(text, sizeof text, "Patch %s stored in JV", name);
    note_transfer(text);
}

void ended(HWND dlg)
{
    set_running(dlg, false);
    int status = bank_take_status();
    const int action = Action;
    Action = ACT_NONE;
    SetDlgItemText(dlg, IDC_LIB_PROGRESS, status == BANK_CANCELLED ? "Cancelled" : "");
    if (action == ACT_STORE_WRITE && status == BANK_DONE)
        Lib_set.slot[Action_bank][Action_slot] = Lib_out.slot[Action_bank][Action_slot];
    fill_list(dlg, BANK_INTERNAL);
    fill_list(dlg, BANK_CARD);
    note_memory_changed(action, status);
    if (status == BANK_FAILED) {
        windmsg(dlg, Bank_text);
        return;
    }
    if (status != BANK_DONE)
        return;
    if (action == ACT_LOAD || action == ACT_STORE) {
        if (Lib_set.no_card && Action_bank == BANK_CARD)
            return;
        if (action == ACT_LOAD)
            do_load(dlg, Action_bank, Action_slot);
        else
            do_store(dlg, Action_bank, Action_slot);
    }
}

void command(HWND dlg, int id, int code)
{
    int bank, slot;
    switch (id) {
    case IDC_LIB_INTERNAL:
    case IDC_LIB_CARD:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK)
            Lib_bank = id == IDC_LIB_CARD ? BANK_CARD : BANK_INTERNAL;
        break;
    case IDC_LIB_GETBANK:
        get_bank(dlg);
        break;
    case IDC_LIB_PUTBANK:
        put_bank(dlg);
        break;
    case IDC_LIB_LOAD:
    case IDC_LIB_STORE:
        if (!chosen_slot(dlg, &bank, &slot))
            break;
        // A slot not yet read is read first, for its patch or its name.
        if (!Lib_set.slot[bank][slot].present)
            read_slot_then(dlg, id == IDC_LIB_LOAD ? ACT_LOAD : ACT_STORE, bank, slot);
        else if (id == IDC_LIB_LOAD)
            do_load(dlg, bank, slot);
        else
            do_store(dlg, bank, slot);
        break;
    case IDC_LIB_READFILE:
        read_file(dlg);
        break;
    case IDC_LIB_WRITEFILE:
        write_file(dlg);
        break;
    case IDC_LIB_BACKUPALL:
        library_backup_all(dlg);
        break;
    case IDC_LIB_CANCEL:
        bank_cancel();
        library_whole_cancel();
        break;
    case IDCANCEL:
        // Escape and the close box: a transfer under way is cancelled as by the
        // window's Cancel, and the window stays to say how far it got.
        if (bank_status() == BANK_RUNNING || library_whole_running())
            library_whole_cancel();
        else
            DestroyWindow(dlg);
        break;
    }
}

}  // namespace

INT_PTR LIBDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        Lib_node.hwnd = dlg;
        fill_list(dlg, BANK_INTERNAL);
        fill_list(dlg, BANK_CARD);
        return TRUE;
    case WM_COMMAND:
        command(dlg, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_LIB_ENDED:
        ended(dlg);
        return TRUE;
    case WM_LIB_WHOLE:
        library_whole_step(dlg);
        return TRUE;
    case WM_DESTROY:
        // A transfer under way stops; its end finds no window to tell.
        bank_cancel();
        library_whole_closed();
        Lib_node.hwnd = 0;
        deactivate(&Lib_node);
        Action = ACT_NONE;
        return TRUE;
    }
    return FALSE;
}

void library_open(HWND owner)
{
    if (Lib_node.hwnd != 0) {
        BringWindowToTop(Lib_node.hwnd);
        return;
    }
    activate(&Lib_node);
    HWND w = CreateDialogParam(AppHInstance, "JVlibrary", owner, LIBDLGPROC, 0);
    if (w == 0 || !IsWindow(w)) {
        Lib_node.hwnd = 0;
        deactivate(&Lib_node);
        return;
    }
    place_window(w, owner, nullptr, 0, 0);
}

HWND library_window() { return Lib_node.hwnd; }

void library_set_running(HWND dlg, bool running) { set_running(dlg, running); }

void library_take_patches(HWND dlg, const bank_set* set)
{
    Lib_set = *set;
    fill_list(dlg, BANK_INTERNAL);
    fill_list(dlg, BANK_CARD);
}

void library_enable(BOOL on)
{
    if (Lib_node.hwnd != 0)
        EnableWindow(Lib_node.hwnd, on);
}

BOOL library_patch_name(int bank, int slot, char* name13)
{
    if ((bank != BANK_INTERNAL && bank != BANK_CARD) || slot < 0 || slot >= BANK_SLOTS ||
        !Lib_set.slot[bank][slot].present)
        return FALSE;
    bank_patch_name(&Lib_set.slot[bank][slot], name13);
    return TRUE;
}
