// jvlib.cpp — the Library window's procedure: fills the two lists from the
// bank engine and bank files, runs one transfer at a time with a progress line
// and Cancel, and moves patches between a slot and the patch being edited.
#include "editors/jvlib.h"

#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/filedlg.h"
#include "app/keepsound.h"
#include "app/lastxfer.h"
#include "app/winplace.h"
#include "editors/comfort.h"
#include "editors/seldlg.h"
#include "jv/jvbank.h"
#include "jv/jvbankfile.h"
#include "jv/jvmem.h"
#include "jv/jvperfbank.h"
#include "jv/jvsysex.h"
#include "jv/jvxfr.h"
#include "platform/commctrl.h"
#include "platform/shellapi.h"

namespace {

// Posted by the engine's notification, so that boxes open from the window's
// own message and never inside the input drain.
const UINT WM_LIB_ENDED = WM_USER + 40;

// What the transfer under way is for, so that ended knows how to carry on. ACT_LOAD and ACT_STORE
// are the reads that come before the real work, and ACT_STORE_WRITE is the write after the user
// has agreed. The order matters: perf_action splits the list at ACT_GETPERFS, so a new patch job
// goes before it and a new performance job after it.
enum pending_action {
    ACT_NONE,
    ACT_GETBANK,
    ACT_PUTBANK,
    ACT_LOAD,
    ACT_STORE,
    ACT_STORE_WRITE,
    // The performances' jobs, run by the performance engine.
    ACT_GETPERFS,  // Get Bank's second half
    ACT_PUTPERFS,
    ACT_LOAD_PERF,       // reading the slot first
    ACT_LOAD_PERF_SEND,  // sending it to the temporary performance
    ACT_STORE_PERF,      // reading the temporary performance (and the slot)
    ACT_STORE_PERF_WRITE,
};

// Tells which engine ran the job, by position in the enum: ACT_STORE_WRITE is 5 and gives false,
// ACT_GETPERFS is 6 and gives true. ended takes the status from the wrong engine if a job sits on
// the wrong side.
bool perf_action(int a) { return a >= ACT_GETPERFS; }

// Its hwnd is what the rest of the code tests for an open window; 0 means closed.
dlg_node Lib_node;
// The sets are not cleared when the window closes, so the lists come back as they were when it is
// opened again.
bank_set Lib_set;  // what the lists show
bank_set Lib_out;  // a Store's patch, while it is written
// A bank file is read into here first and copied to the shown sets only when the read succeeded.
bank_file Lib_file;
perf_set Lib_perfs;            // what the performances' lists show
perf_set Lib_perf_out;         // a Store's performance, while it is written
int Lib_bank = BANK_INTERNAL;  // the list last chosen from: its bank,
bool Lib_perf = false;         // and whether it lists performances
// Set just before an engine is started and put back to ACT_NONE when the start is refused. ended,
// or the closing of the window, clears it otherwise.
int Action = ACT_NONE;
int Action_slot = 0;  // the slot Load and Store work on
int Action_bank = 0;
int Action_count = 0;  // the patches a Put Bank writes
// Indexed by bank number, so the order must follow BANK_INTERNAL and BANK_CARD.
const char* const Bank_names[2] = {"internal", "card"};
const char* const Bank_filter = "SYX Bank Files (*.SYX)|*.SYX|";
// Kept as a pointer between progress reports, so it must point to text that outlives the transfer,
// such as a literal.
const char* Progress_noun = "Patch";  // what the progress line counts

HWND dlg_of() { return Lib_node.hwnd; }

// The list line of a patch slot: the slot's name, then the patch's name once the slot has been
// read. At most 3 + 1 + 12 characters, which fits the 32 bytes fill_list gives it.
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

// Rebuilds one patch list from Lib_set. Line s is slot s, which is what lets chosen_slot and
// library_slot_at use the list index as the slot number.
void fill_list(HWND dlg, int bank)
{
    HWND list = GetDlgItem(dlg, bank == BANK_CARD ? IDC_LIB_CARD : IDC_LIB_INTERNAL);
    // Taken before the reset, which drops the selection. It is negative when nothing was selected,
    // and the range test at the end then selects nothing.
    int sel = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The single line shown here has index 0 but is no slot, so the list is disabled, and
    // chosen_slot tests no_card again for itself.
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
    // LB_SETCURSEL sends no LBN_SELCHANGE, so refilling the lists does not alter Lib_bank or
    // Lib_perf.
    if (sel >= 0 && sel < BANK_SLOTS)
        SendMessage(list, LB_SETCURSEL, (WPARAM)sel, 0);
}

void perf_item_text(int bank, int slot, char* buf, size_t size)
{
    char slot_name[4], name[13] = "";
    bank_slot_name(bank, slot, slot_name);
    if (!Lib_perfs.slot[bank][slot].present) {
        snprintf(buf, size, "%s", slot_name);
        return;
    }
    bank_perf_name(&Lib_perfs.slot[bank][slot], name);
    snprintf(buf, size, "%s %s", slot_name, name);
}

// The performances' counterpart of fill_list, with one more reason to offer nothing. An unknown
// layout is tested first, so it is what the card's list shows even when there is no card either.
void fill_perf_list(HWND dlg, int bank)
{
    HWND list = GetDlgItem(dlg, bank == BANK_CARD ? IDC_LIB_PERF_CARD : IDC_LIB_PERF_INTERNAL);
    int sel = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The JV-90's and JV-1000's performance layouts are not known: nothing is offered.
    const char* none = !perf_layout_known()                     ? "layout not known"
                       : bank == BANK_CARD && Lib_perfs.no_card ? "no card"
                                                                : nullptr;
    if (none) {
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)none);
        EnableWindow(list, FALSE);
        return;
    }
    EnableWindow(list, TRUE);
    char text[32];
    for (int s = 0; s < PERF_SLOTS; ++s) {
        perf_item_text(bank, s, text, sizeof text);
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text);
    }
    if (sel >= 0 && sel < PERF_SLOTS)
        SendMessage(list, LB_SETCURSEL, (WPARAM)sel, 0);
}

void fill_lists(HWND dlg)
{
    fill_list(dlg, BANK_INTERNAL);
    fill_list(dlg, BANK_CARD);
    fill_perf_list(dlg, BANK_INTERNAL);
    fill_perf_list(dlg, BANK_CARD);
}

// Swaps the seven action buttons against Cancel. The lists stay usable during a transfer, so the
// selection can change meanwhile; what follows a transfer goes by Action_bank and Action_slot, not
// by the lists.
void set_running(HWND dlg, bool running)
{
    static const int buttons[] = {IDC_LIB_GETBANK,  IDC_LIB_PUTBANK,  IDC_LIB_LOAD,
                                  IDC_LIB_STORE,    IDC_LIB_READFILE, IDC_LIB_WRITEFILE,
                                  IDC_LIB_BACKUPALL};
    for (int id : buttons)
        EnableWindow(GetDlgItem(dlg, id), !running);
    EnableWindow(GetDlgItem(dlg, IDC_LIB_CANCEL), running);
}

// The progress callback given to both engines. done counts finished items while the line names the
// one in hand: 3 done of 64 shows 4 of 64, and 64 done stays at 64 of 64.
void notify(int done, int total, bool ended)
{
    HWND dlg = dlg_of();
    // The window may have been closed while the engine was still at work.
    if (dlg == 0)
        return;
    if (ended) {
        PostMessage(dlg, WM_LIB_ENDED, 0, 0);
        return;
    }
    char text[64];
    snprintf(text, sizeof text, "%s %d of %d", Progress_noun, done + 1 <= total ? done + 1 : total,
             total);
    SetDlgItemText(dlg, IDC_LIB_PROGRESS, text);
}

// Called once an engine has accepted a transfer, so a refused start leaves the buttons and the
// progress line as they were.
void progress_start(HWND dlg, int total, const char* noun = "Patch")
{
    Progress_noun = noun;
    char text[64];
    snprintf(text, sizeof text, "%s 1 of %d", noun, total);
    SetDlgItemText(dlg, IDC_LIB_PROGRESS, text);
    set_running(dlg, true);
}

// The slot chosen in the list last clicked; false (and told) when none is.
bool chosen_slot(HWND dlg, int* bank, int* slot)
{
    // Each of the four lists keeps its own selection, so several can show one at the same time.
    // Lib_bank and Lib_perf say which of them was clicked last, and only that one counts.
    const int id = Lib_perf ? (Lib_bank == BANK_CARD ? IDC_LIB_PERF_CARD : IDC_LIB_PERF_INTERNAL)
                            : (Lib_bank == BANK_CARD ? IDC_LIB_CARD : IDC_LIB_INTERNAL);
    int sel = (int)SendMessage(GetDlgItem(dlg, id), LB_GETCURSEL, 0, 0);
    // The "no card" line could otherwise be taken for slot 0.
    const bool no_card = Lib_bank == BANK_CARD && (Lib_perf ? Lib_perfs.no_card : Lib_set.no_card);
    if (sel < 0 || sel >= (Lib_perf ? PERF_SLOTS : BANK_SLOTS) || no_card ||
        (Lib_perf && !perf_layout_known())) {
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
    // Action and its slot are in place before the engine starts, because ended reads them to go on
    // with the Load or Store.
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
    // Block 0 of the edited patch is the common part and blocks 1 to 4 are the tones, hence t + 1
    // below. Each tone is copied at the full TONE_SIZE, whatever p.tone_size says.
    memcpy(Default_patch.pbuf[0].memloc, p.common, COMMON_SIZE);
    for (int t = 0; t < 4; ++t)
        memcpy(Default_patch.pbuf[t + 1].memloc, p.tone[t], TONE_SIZE);
}

void patch_from_image(bank_patch* p)
{
    // Cleared first, so that the bytes of a tone past tone_size are zero and not left over from an
    // earlier patch.
    memset(p, 0, sizeof *p);
    p->present = true;
    // A tone size already held in Bank_tone_size wins; when that is 0 the size comes from the
    // model.
    p->tone_size = Bank_tone_size != 0 ? Bank_tone_size : bank_model_tone_size();
    memcpy(p->common, Default_patch.pbuf[0].memloc, COMMON_SIZE);
    for (int t = 0; t < 4; ++t)
        memcpy(p->tone[t], Default_patch.pbuf[t + 1].memloc, (size_t)p->tone_size);
}

// Makes a patch in Lib_set the patch being edited, then sends it to the instrument. The edit
// buffer is changed before the send, so a failed send still leaves the patch loaded here, and the
// message says so.
void do_load(HWND dlg, int bank, int slot)
{
    // Asked only when Mixer_entered is set. Refusing leaves the patch, the history and the
    // instrument untouched.
    if (Mixer_entered && MessageBox(dlg, "This will overwrite the current patch",
                                    "Possible Patch Loss", MB_OKCANCEL) != IDOK)
        return;
    // One step of the edit history; the loaded patch is the one Compare returns to.
    history_patch_begin("Library Load");
    image_from(Lib_set.slot[bank][slot]);
    set_edited_part(0);  // a loaded patch is the temporary patch's, whatever was edited
    history_patch_end(TRUE);
    // The loaded patch counts as unedited, so another Load straight after this one does not ask.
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

// Asks, then starts writing the edited patch to the slot. The slot should already be in Lib_set,
// because the question names the patch that will be lost; command reads it first when it is not.
void do_store(HWND dlg, int bank, int slot)
{
    char slot_name[4], old_name[13], new_name[13];
    bank_slot_name(bank, slot, slot_name);
    bank_patch_name(&Lib_set.slot[bank][slot], old_name);
    // The new patch is built in Lib_out, not in Lib_set, so the list goes on showing the old one
    // until ended sees that the write succeeded. Clearing the set leaves this slot as the only one
    // present.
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

// ------------------------------------------------------------ performances
// Hands a performance Load to the Performance window, when one listens.
void (*Perf_loaded)(const area_image* img) = nullptr;

// Starts a performance read into Lib_perfs. Action_bank and Action_slot are not set here: a caller
// whose job goes on with one slot sets them first.
bool perf_start_read(HWND dlg, int action, const bank_target* targets, int n)
{
    Action = action;
    if (!perf_bank_start_read(targets, n, &Lib_perfs, notify)) {
        Action = ACT_NONE;
        return false;
    }
    progress_start(dlg, n, "Performance");
    return true;
}

// Sends a performance already held in Lib_perfs to the instrument. The message and the hand-over
// to the listener wait for the end of the transfer, in loaded_perf.
void do_load_perf(HWND dlg, int bank, int slot)
{
    Action = ACT_LOAD_PERF_SEND;
    Action_bank = bank;
    Action_slot = slot;
    if (!perf_bank_start_load(&Lib_perfs.slot[bank][slot], notify)) {
        Action = ACT_NONE;
        return;
    }
    progress_start(dlg, 1, "Performance");
}

// Reports a performance Load however it ended; a cancelled one also reads as not sent.
void loaded_perf(HWND dlg, int status)
{
    char name[4], text[96];
    bank_slot_name(Action_bank, Action_slot, name);
    snprintf(text, sizeof text,
             status == BANK_DONE ? "Performance %s loaded and sent to JV"
                                 : "Performance %s not sent to JV",
             name);
    note_transfer(text);
    // The listener gets the performance only when the instrument has taken it, so the two do not
    // part ways after a failed send.
    if (status == BANK_DONE && Perf_loaded) {
        // One buffer serves every Load and is overwritten by the next, so a listener that needs
        // the data later must copy it.
        static area_image img;
        perf_to_image(&Lib_perfs.slot[Action_bank][Action_slot], PERF_TEMPORARY, 0, &img);
        Perf_loaded(&img);
    }
    // On a failure ended shows the engine's own text, and a box here would be a second one.
    if (status != BANK_FAILED)
        windmsg(dlg, text);
}

// A Store of a performance stores the instrument's temporary performance: the
// one the Performance window edits, every edit of which has gone there.
void start_store_perf(HWND dlg, int bank, int slot)
{
    // The temporary performance comes first, so a count of 1 reads it alone. The slot itself is
    // added, as the second target, only when it has not been read yet and its old name is needed
    // for the question.
    bank_target t[2] = {{PERF_TEMPORARY, 0}, {(short)bank, (short)slot}};
    Action_bank = bank;
    Action_slot = slot;
    // Marks the copy from an earlier Store as stale. do_store_perf gives up when the read did not
    // set it again.
    Lib_perfs.temp.present = false;
    perf_start_read(dlg, ACT_STORE_PERF, t, Lib_perfs.slot[bank][slot].present ? 1 : 2);
}

void do_store_perf(HWND dlg, int bank, int slot)
{
    if (!Lib_perfs.temp.present)
        return;
    char slot_name[4], old_name[13], new_name[13];
    bank_slot_name(bank, slot, slot_name);
    bank_perf_name(&Lib_perfs.slot[bank][slot], old_name);
    bank_perf_name(&Lib_perfs.temp, new_name);
    char question[96];
    snprintf(question, sizeof question, "Replace %s %s with %s?", slot_name, old_name, new_name);
    if (MessageBox(dlg, question, "Store", MB_OKCANCEL) != IDOK)
        return;
    // As with patches, the write has a set of its own, and Lib_perfs takes the new performance
    // only after the write succeeded.
    memset(&Lib_perf_out, 0, sizeof Lib_perf_out);
    Lib_perf_out.slot[bank][slot] = Lib_perfs.temp;
    const bank_target t = {(short)bank, (short)slot};
    // Action_bank and Action_slot still hold the slot that start_store_perf put there, and ended
    // relies on them.
    Action = ACT_STORE_PERF_WRITE;
    if (!perf_bank_start_write(&t, 1, &Lib_perf_out, notify)) {
        Action = ACT_NONE;
        return;
    }
    progress_start(dlg, 1, "Performance");
}

// Put Bank for the bank of the performance list clicked last. Only slots held in Lib_perfs become
// targets: with 3 of them present, 3 are written and the others are not touched.
void put_perf_bank(HWND dlg)
{
    bank_target targets[PERF_SLOTS];
    int n = 0;
    for (int s = 0; s < PERF_SLOTS; ++s)
        if (Lib_perfs.slot[Lib_bank][s].present)
            targets[n++] = bank_target{(short)Lib_bank, (short)s};
    if (n == 0) {
        windmsg(dlg,
                "The bank holds no performances yet: get it from the instrument or read a "
                "bank file.");
        return;
    }
    char question[96];
    snprintf(question, sizeof question,
             "Overwrite the %d performances of the %s bank in the instrument?", n,
             Bank_names[Lib_bank]);
    if (MessageBox(dlg, question, "Put Bank", MB_OKCANCEL) != IDOK)
        return;
    Action = ACT_PUTPERFS;
    // The bank is noted here because a click in another list can change Lib_bank before the
    // transfer ends.
    Action_bank = Lib_bank;
    Action_count = n;
    if (!perf_bank_start_write(targets, n, &Lib_perfs, notify)) {
        Action = ACT_NONE;
        return;
    }
    progress_start(dlg, n, "Performance");
}

// Get Bank's second half: every performance slot (the card's only where the
// card answered), once the patches are in.
void get_perfs(HWND dlg)
{
    // With no known layout Get Bank ends with the patches.
    if (!perf_layout_known())
        return;
    // Room for both banks. Without a card only the internal bank's PERF_SLOTS entries are filled
    // in.
    bank_target all[2 * PERF_SLOTS];
    int n = 0;
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b)
        for (int s = 0; s < PERF_SLOTS && !(b == BANK_CARD && Lib_set.no_card); ++s)
            all[n++] = bank_target{(short)b, (short)s};
    perf_start_read(dlg, ACT_GETPERFS, all, n);
    if (Lib_set.no_card)
        Lib_perfs.no_card = true;  // the patches' card did not answer: nor will its performances
}

// ------------------------------------------------------------ the buttons
void get_bank(HWND dlg)
{
    // Get Bank's first half: the patches, read straight into Lib_set. When it succeeds, ended
    // archives them and calls get_perfs for the second half.
    static bank_target all[2 * BANK_SLOTS];
    int n = bank_all_targets(-1, all);
    Action = ACT_GETBANK;
    if (!bank_start_read(all, n, &Lib_set, notify)) {
        Action = ACT_NONE;
        return;
    }
    progress_start(dlg, n);
}

// Writes the bank of the list clicked last, patches or performances. No slot needs to be selected;
// before any click it means the internal patches.
void put_bank(HWND dlg)
{
    if (Lib_perf) {
        put_perf_bank(dlg);
        return;
    }
    bank_target targets[BANK_SLOTS];
    int n = 0;
    // Slots that were not read or loaded get no target, so the instrument keeps what it has there.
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

// Shared by the Read button, dropped files and library_read_file.
void read_file_path(HWND dlg, const char* path);

void read_file(HWND dlg)
{
    file_dialog d;
    if (!choose_file(&d, dlg, Bank_filter, "Read a bank file", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     FALSE, FILE_KIND_BANK))
        return;
    read_file_path(dlg, d.file);
}

void read_file_path(HWND dlg, const char* path)
{
    char text[600];
    // The button is grey during a transfer, but a dropped file or a call from outside can still
    // arrive here.
    if (Action != ACT_NONE) {
        // The transfer under way fills the lists itself.
        windmsg(dlg, "A transfer is in progress; try again when it has ended.");
        return;
    }
    // library_restore_whole sees the path first; when it returns true it has dealt with the file,
    // and it is not read as a bank file.
    if (library_restore_whole(dlg, path))
        return;
    // An error leaves Lib_set and Lib_perfs alone, so the lists keep what they showed.
    int r = read_bank_file_any(path, &Lib_file);
    if (r != 0) {
        snprintf(text, sizeof text, "Error (%d) reading %s", r, path);
        windmsg(dlg, text);
        return;
    }
    // The file's banks replace what the lists showed; a card bank shows even
    // when the instrument has no card, so it can be written to a file again.
    Lib_set = Lib_file.set;
    // Both sets are replaced as a whole, not merged: a slot fetched earlier but absent from the
    // file is lost from the lists. Only the lists change here; Put Bank and Store do the writing
    // to the instrument.
    Lib_perfs = Lib_file.perfs;
    fill_lists(dlg);
    bank_file_report(&Lib_file, path, text, sizeof text);
    windmsg(dlg, text);
    // Reached only for a file that could be read.
    keep_file(path, "read");
}

// Writes what the lists hold, patches and performances of both banks in one file, without asking
// the instrument for anything.
void write_file(HWND dlg)
{
    file_dialog d;
    if (!choose_file(&d, dlg, Bank_filter, "Write a bank file",
                     OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TRUE,
                     FILE_KIND_BANK))
        return;
    char text[600];
    int r = write_bank_file_with(d.file, &Lib_set, &Lib_perfs);
    if (r != 0)
        snprintf(text, sizeof text, "Error (%d) writing %s", r, d.file);
    else
        snprintf(text, sizeof text, "%s  written", d.file);
    windmsg(dlg, text);
    // A file that failed to write is not handed to the archive.
    if (r == 0)
        keep_file(d.file, "write");
}

// A Store or a Put Bank changed the instrument's memory (even one cut short):
// the main window's last transfer names it.
void note_memory_changed(int action, int status)
{
    // Reads do not change the instrument's memory, and a performance Load goes to the temporary
    // performance and has its own note in loaded_perf.
    if (action != ACT_STORE_WRITE && action != ACT_PUTBANK && action != ACT_STORE_PERF_WRITE &&
        action != ACT_PUTPERFS)
        return;
    const bool put = action == ACT_PUTBANK || action == ACT_PUTPERFS;
    const bool perf = perf_action(action);
    char text[BANK_TEXT_SIZE + 64];
    char name[4];
    // Used in the Store text alone. A Put Bank does not set Action_slot, so the name means nothing
    // there.
    bank_slot_name(Action_bank, Action_slot, name);
    if (status == BANK_FAILED)
        snprintf(text, sizeof text, "%s", perf ? Perf_bank_text : Bank_text);
    else if (status == BANK_CANCELLED)
        snprintf(text, sizeof text, put ? "Put Bank cancelled" : "Store cancelled");
    else if (put)
        snprintf(text, sizeof text, "%d %s put into the %s bank of JV", Action_count,
                 perf ? "performances" : "patches", Bank_names[Action_bank]);
    else
        snprintf(text, sizeof text, "%s %s stored in JV", perf ? "Performance" : "Patch", name);
    // The engine's text can be empty after a failure; the last transfer note then stays as it is.
    if (text[0])
        note_transfer(text);
}

// The slots a transfer read or wrote go into the archive, each with its place.
void keep_slots(int action)
{
    if (action != ACT_GETBANK && action != ACT_PUTBANK && action != ACT_LOAD &&
        action != ACT_STORE && action != ACT_STORE_WRITE)
        return;  // the performances' own transfers
    const char* how = action == ACT_PUTBANK || action == ACT_STORE_WRITE ? "write" : "fetch";
    // What a Store wrote is in Lib_out; the other jobs work on Lib_set.
    const bank_set& set = action == ACT_STORE_WRITE ? Lib_out : Lib_set;
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < BANK_SLOTS; ++s) {
            // Get Bank keeps every slot present in both banks, Put Bank those of the bank it
            // wrote, and Load and Store just their one slot. A Put Bank of a card bank with 10
            // patches present therefore keeps 10.
            const bool one = action != ACT_GETBANK && action != ACT_PUTBANK;
            if (one && (b != Action_bank || s != Action_slot))
                continue;
            if (action == ACT_PUTBANK && b != Action_bank)
                continue;
            const bank_patch& p = set.slot[b][s];
            if (!p.present)
                continue;
            char slot_name[4], place[32];
            bank_slot_name(b, s, slot_name);
            snprintf(place, sizeof place, "%s %s", Bank_names[b], slot_name);
            const unsigned char* tones[4] = {p.tone[0], p.tone[1], p.tone[2], p.tone[3]};
            keep_patch(p.common, tones, p.tone_size, unit_origin(place).c_str(), how);
        }
}

// Finishes a transfer and starts whatever comes next. The order matters: the buttons and Action
// are reset first, because a follow-up started further down sets both again for its own transfer.
void ended(HWND dlg)
{
    set_running(dlg, false);
    // Copied before it is cleared, as the rest of the function decides by it.
    const int action = Action;
    const bool perf = perf_action(action);
    int status = perf ? perf_bank_take_status() : bank_take_status();
    Action = ACT_NONE;
    SetDlgItemText(dlg, IDC_LIB_PROGRESS, status == BANK_CANCELLED ? "Cancelled" : "");
    // A Store reaches the shown set only when it succeeded, and before fill_lists so that the new
    // name appears at once.
    if (action == ACT_STORE_WRITE && status == BANK_DONE)
        Lib_set.slot[Action_bank][Action_slot] = Lib_out.slot[Action_bank][Action_slot];
    if (action == ACT_STORE_PERF_WRITE && status == BANK_DONE)
        Lib_perfs.slot[Action_bank][Action_slot] = Lib_perf_out.slot[Action_bank][Action_slot];
    // Done after a cancel or a failure too, since reads go straight into the shown sets.
    fill_lists(dlg);
    note_memory_changed(action, status);
    // Called ahead of the status tests below because it reports every outcome itself.
    if (action == ACT_LOAD_PERF_SEND)
        loaded_perf(dlg, status);
    if (status == BANK_FAILED) {
        const char* why = perf ? Perf_bank_text : Bank_text;
        if (why[0])
            windmsg(dlg, why);
        return;
    }
    // Only a completed transfer is archived or followed by another step.
    if (status != BANK_DONE)
        return;
    keep_slots(action);
    // The window goes back to running for the performances, so Get Bank ends twice: once here and
    // once as ACT_GETPERFS.
    if (action == ACT_GETBANK) {
        get_perfs(dlg);
        return;
    }
    // A read can end without filling the slot, and then there is nothing to send.
    if (action == ACT_LOAD_PERF && Lib_perfs.slot[Action_bank][Action_slot].present)
        do_load_perf(dlg, Action_bank, Action_slot);
    if (action == ACT_STORE_PERF && Lib_perfs.slot[Action_bank][Action_slot].present)
        do_store_perf(dlg, Action_bank, Action_slot);
    if (action == ACT_LOAD || action == ACT_STORE) {
        // The read found no card. The lists already say so, and there is no patch to go on with.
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
    case IDC_LIB_PERF_INTERNAL:
    case IDC_LIB_PERF_CARD:
        // A double click just chooses the slot, as a single click does; it does not load it.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            Lib_bank = id == IDC_LIB_CARD || id == IDC_LIB_PERF_CARD ? BANK_CARD : BANK_INTERNAL;
            Lib_perf = id == IDC_LIB_PERF_INTERNAL || id == IDC_LIB_PERF_CARD;
        }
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
        if (Lib_perf) {
            const bank_target t = {(short)bank, (short)slot};
            // Set before any of the three paths below, because their follow-up in ended looks the
            // slot up here.
            Action_bank = bank;
            Action_slot = slot;
            // A Store always reads the temporary performance afresh, whether or not the slot is
            // known. A Load goes straight to sending when the slot has been read.
            if (id == IDC_LIB_STORE)
                start_store_perf(dlg, bank, slot);
            else if (!Lib_perfs.slot[bank][slot].present)
                perf_start_read(dlg, ACT_LOAD_PERF, &t, 1);
            else
                do_load_perf(dlg, bank, slot);
            break;
        }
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
    // All three kinds of transfer are told to stop, without asking which is running. The buttons
    // are not switched here: ended does that for a bank transfer.
    case IDC_LIB_CANCEL:
        bank_cancel();
        perf_bank_cancel();
        library_whole_cancel();
        break;
    case IDCANCEL:
        // Escape and the close box: a transfer under way is cancelled as by the
        // window's Cancel, and the window stays to say how far it got.
        if (bank_status() == BANK_RUNNING || perf_bank_status() == BANK_RUNNING ||
            library_whole_running()) {
            bank_cancel();
            perf_bank_cancel();
            library_whole_cancel();
        } else {
            DestroyWindow(dlg);
        }
        break;
    }
}

}  // namespace

// The dialog procedure. Apart from creation and closing it passes the work on: button and list
// messages to command, an engine's end to ended, the whole-backup steps to library_whole_step.
INT_PTR LIBDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        // Stored here and not in library_open, so the window is already known while
        // CreateDialogParam is still running.
        Lib_node.hwnd = dlg;
        fill_lists(dlg);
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
    case WM_DROPFILES: {
        // The first file dropped is read as Read Bank File reads it.
        char path[CHOSEN_FILE_SIZE] = "";
        HDROP drop = (HDROP)wp;
        // The first call returns the path's length without its terminator, so it must be strictly
        // less than the buffer. A longer path is ignored rather than cut short.
        const bool one = DragQueryFile(drop, 0, nullptr, 0) < sizeof path &&
                         DragQueryFile(drop, 0, path, sizeof path) > 0;
        // Frees the drop handle, so the path has to be copied out before this.
        DragFinish(drop);
        if (one)
            read_file_path(dlg, path);
        return TRUE;
    }
    case WM_DESTROY:
        // A transfer under way stops; its end finds no window to tell.
        bank_cancel();
        perf_bank_cancel();
        library_whole_closed();
        // From here on notify finds no window and returns, so nothing more is posted or shown.
        Lib_node.hwnd = 0;
        deactivate(&Lib_node);
        // ended will not run for this window any more, and a leftover action would make
        // read_file_path and library_place refuse after the window is opened again.
        Action = ACT_NONE;
        return TRUE;
    }
    return FALSE;
}

// Opens the window, or brings the one already open to the top; there is never a second one.
void library_open(HWND owner)
{
    if (Lib_node.hwnd != 0) {
        BringWindowToTop(Lib_node.hwnd);
        return;
    }
    activate(&Lib_node);
    HWND w = CreateDialogParam(AppHInstance, "JVlibrary", owner, LIBDLGPROC, 0);
    // WM_INITDIALOG may have stored a handle before the creation failed, so it is cleared along
    // with the node.
    if (w == 0 || !IsWindow(w)) {
        Lib_node.hwnd = 0;
        deactivate(&Lib_node);
        return;
    }
    // Without this the window gets no WM_DROPFILES.
    DragAcceptFiles(w, TRUE);
    place_window(w, owner, nullptr, 0, 0);
}

HWND library_window() { return Lib_node.hwnd; }

// Lays n patches into the lists from slot onwards and returns how many fitted; nothing is sent to
// the instrument. Patches past the end of the bank are left out: 5 patches from slot BANK_SLOTS -
// 2 give 2. Returns 0 when the window is closed, the place is out of range or a transfer is
// running.
int library_place(int bank, int slot, const bank_patch* patches, int n)
{
    HWND dlg = Lib_node.hwnd;
    if (dlg == 0 || bank < 0 || bank > 1 || slot < 0 || slot >= BANK_SLOTS)
        return 0;
    // A running transfer may be reading from or writing to the same set.
    if (Action != ACT_NONE) {
        windmsg(dlg, "A transfer is in progress; try again when it has ended.");
        return 0;
    }
    int laid = 0;
    for (; laid < n && slot + laid < BANK_SLOTS; ++laid)
        Lib_set.slot[bank][slot + laid] = patches[laid];
    if (bank == BANK_CARD)
        Lib_set.no_card = false;  // a bank built for a card shows, as a file's does
    Lib_bank = bank;
    fill_lists(dlg);
    return laid;
}

// Finds the patch slot under a point in screen coordinates, for the two patch lists only. *bank
// and *slot are left alone when it returns FALSE. A disabled "no card" list is not matched, since
// WindowFromPoint passes over disabled windows.
BOOL library_slot_at(POINT pt, int* bank, int* slot)
{
    HWND dlg = Lib_node.hwnd;
    if (dlg == 0)
        return FALSE;
    for (int b = 0; b < 2; ++b) {
        HWND list = GetDlgItem(dlg, b == BANK_CARD ? IDC_LIB_CARD : IDC_LIB_INTERNAL);
        // Only where the list is on top: another window over it takes the point.
        int i = WindowFromPoint(pt) == list ? LBItemFromPt(list, pt, FALSE) : -1;
        if (i >= 0 && i < BANK_SLOTS) {
            *bank = b;
            *slot = i;
            return TRUE;
        }
    }
    return FALSE;
}

// Opens the window when needed; if it cannot be opened the file is not read.
void library_read_file(HWND owner, const char* path)
{
    library_open(owner);
    if (Lib_node.hwnd != 0)
        read_file_path(Lib_node.hwnd, path);
}

// Holds one listener: a later call replaces the earlier one, and a null pointer ends the
// hand-over.
void library_on_perf_load(void (*fn)(const area_image* img)) { Perf_loaded = fn; }

void library_set_running(HWND dlg, bool running) { set_running(dlg, running); }

// Replaces the patches of both banks with a copy of set. The performances and their lists stay as
// they are.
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

// Answers from Lib_set, so it works with the window closed too. name13 needs room for 12
// characters and the terminator, and is not written when the slot is out of range or not read.
BOOL library_patch_name(int bank, int slot, char* name13)
{
    if ((bank != BANK_INTERNAL && bank != BANK_CARD) || slot < 0 || slot >= BANK_SLOTS ||
        !Lib_set.slot[bank][slot].present)
        return FALSE;
    bank_patch_name(&Lib_set.slot[bank][slot], name13);
    return TRUE;
}
