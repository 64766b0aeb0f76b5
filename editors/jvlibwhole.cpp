// jvlibwhole.cpp — the Library window's whole instrument. "Back Up
// Everything..." reads the system settings and both banks' patches,
// performances and rhythm sets into one file; a whole-instrument file chosen
// with "Read Bank File" can be written back into the instrument, and the
// system settings go only when the user says so (the mode never).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/appglobals.h"
#include "app/filedlg.h"
#include "app/lastxfer.h"
#include "editors/jvlib.h"
#include "jv/jvarea.h"
#include "jv/jvareafile.h"
#include "jv/jvbank.h"

namespace {

// A backup runs patches, then areas, then W_NONE, and a restore goes the same way. The stage tells
// library_whole_step which runner's status to take and what to start next.
enum stage { W_NONE, W_BACKUP_PATCHES, W_BACKUP_AREAS, W_RESTORE_PATCHES, W_RESTORE_AREAS };

const char* const Whole_filter = "SYX Files (*.SYX)|*.SYX|";
// Where and Got are sized for both banks; list_areas fills fewer entries when the card is left
// out.
const int kAreas = 1 + 2 * (PERF_SLOTS + 1);  // the system, each bank's performances and rhythm set

// Anything but W_NONE means that Whole, Where, Got and Path belong to a running transfer, so both
// entry points test it before they touch them.
int Stage = W_NONE;
HWND Dlg = 0;
// A backup's file to write, or the file a restore came from, kept for the closing message.
char Path[CHOSEN_FILE_SIZE];
whole_image Whole;  // large: kept off the stack
area_where Where[kAreas];
area_image Got[kAreas];
area_image System_image;
int Next_area;     // a restore's next area, 0 .. kAreas
bool With_system;  // the restore writes the system settings
int Written[3];    // a restore's patches, performances and rhythm sets

// Goes through the message queue, so the next stage starts from the window's own message handling
// and not inside the runner's callback. With the window closed, Dlg is 0 and nothing is posted.
void post_step()
{
    if (Dlg != 0)
        PostMessage(Dlg, WM_LIB_WHOLE, 0, 0);
}

void whole_notify(int done, int total, bool ended)
{
    if (ended) {
        post_step();
        return;
    }
    char text[64];
    // done counts finished patches, so the one under way is done + 1: 0 of 128 shows "Patch 1 of
    // 128". At done = 128 the number is held at 128.
    snprintf(text, sizeof text, "Patch %d of %d", done + 1 <= total ? done + 1 : total, total);
    SetDlgItemText(Dlg, IDC_LIB_PROGRESS, text);
}

// Every finish of a started transfer comes through here, good or bad. Stage is cleared first, so a
// WM_LIB_WHOLE still in the queue finds nothing to do. memory_changed is true where the instrument
// may have been written to, even in part.
void end(const char* text, bool memory_changed)
{
    Stage = W_NONE;
    library_set_running(Dlg, false);
    SetDlgItemText(Dlg, IDC_LIB_PROGRESS, "");
    if (memory_changed)
        note_transfer(text);
    windmsg(Dlg, text);
}

// The areas of the instrument besides its patches, in the order they are asked for.
int list_areas(bool card)
{
    int n = 0;
    // The system takes index 0, so a walk over Where meets it before the banks' areas. Without the
    // card the list has PERF_SLOTS + 2 entries.
    Where[n++] = area_where{AREA_KIND_SYSTEM, -1, 0};
    for (int b = BANK_INTERNAL; b <= (card ? BANK_CARD : BANK_INTERNAL); ++b) {
        for (int s = 0; s < PERF_SLOTS; ++s)
            Where[n++] = area_where{AREA_KIND_PERFORMANCE, b, s};
        Where[n++] = area_where{AREA_KIND_RHYTHM, b, 0};
    }
    return n;
}

// The restore's next area that the file holds, or -1 when none is left;
// the system settings come last, and only when chosen.
int next_restore_area(area_image** img)
{
    // Next_area keeps its place between calls, so each call goes on where the last one stopped.
    // Areas that the file lacks are passed over without a transfer.
    for (; Next_area < kAreas; ++Next_area) {
        const area_where& w = Where[Next_area];
        if (w.kind == AREA_KIND_SYSTEM) {
            if (!With_system || Whole.system.size == 0)
                continue;
            // The file keeps the system as a single data set, while area_start_put takes an image,
            // so it is wrapped in an image of one set.
            System_image.n = 1;
            System_image.set[0] = Whole.system;
            *img = &System_image;  // its byte 0, the mode, is never sent
        } else {
            *img = w.kind == AREA_KIND_PERFORMANCE ? &Whole.perf[w.bank][w.slot]
                                                   : &Whole.rhythm[w.bank];
            if ((*img)->n == 0)
                continue;
        }
        // Steps past the area being handed out; otherwise the next call would send it again.
        return Next_area++;
    }
    return -1;
}

// Sends one area and returns; the end of that job posts the step that calls this again, until
// next_restore_area gives -1 and the totals are shown.
void restore_next_area()
{
    area_image* img = nullptr;
    const int i = next_restore_area(&img);
    if (i < 0) {
        char text[CHOSEN_FILE_SIZE + 128];
        snprintf(text, sizeof text,
                 "%d patches, %d performances, %d rhythm sets%s written to JV from %s", Written[0],
                 Written[1], Written[2], With_system ? " and the system settings" : "", Path);
        end(text, true);
        return;
    }
    SetDlgItemText(Dlg, IDC_LIB_PROGRESS,
                   Where[i].kind == AREA_KIND_PERFORMANCE ? "Performances"
                   : Where[i].kind == AREA_KIND_RHYTHM    ? "Rhythm sets"
                                                          : "System settings");
    // The system has no count of its own: it picks index 2 but adds 0.
    Written[Where[i].kind == AREA_KIND_PERFORMANCE ? 1 : 2] +=
        Where[i].kind == AREA_KIND_SYSTEM ? 0 : 1;
    // Told once, when this area's job has ended.
    area_on_end(post_step);
    if (!area_start_put(Where[i], img)) {
        // No job of ours was started, so the callback is withdrawn; left in place, it could answer
        // the end of another window's job.
        area_on_end(nullptr);
        end("The restore could not go on: another transfer is running.", true);
    }
}

void backup_done()
{
    for (int i = 0; i < kAreas; ++i) {
        const area_where& w = Where[i];
        if (w.kind == AREA_KIND_SYSTEM && Got[i].n > 0)
            Whole.system = Got[i].set[0];
        else if (w.kind == AREA_KIND_PERFORMANCE && w.bank <= BANK_CARD)
            Whole.perf[w.bank][w.slot] = Got[i];
        else if (w.kind == AREA_KIND_RHYTHM)
            Whole.rhythm[w.bank] = Got[i];
    }
    // The lists are filled before the file is written, so they show what was read even when
    // writing fails.
    library_take_patches(Dlg, &Whole.patches);
    char text[CHOSEN_FILE_SIZE + 64];
    if (write_whole_file(Path, &Whole) != 0)
        snprintf(text, sizeof text, "Error (%d) writing %s", -1, Path);
    else
        snprintf(text, sizeof text, "%s  written", Path);
    end(text, false);
}

}  // namespace

void library_backup_all(HWND dlg)
{
    if (Stage != W_NONE)
        return;  // its button is greyed while one runs
    file_dialog d;
    if (!choose_file(&d, dlg, Whole_filter, "Back up everything",
                     OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TRUE,
                     FILE_KIND_BANK))
        return;
    // Copied because the file is written only after the last area has been read, long after d has
    // gone.
    snprintf(Path, sizeof Path, "%s", d.file);
    Dlg = dlg;
    whole_clear(&Whole);
    static bank_target all[2 * BANK_SLOTS];
    const int n = bank_all_targets(-1, all);
    if (!bank_start_read(all, n, &Whole.patches, whole_notify))
        return;
    // Set only once the read has started, so a refused start leaves no stage behind and the
    // buttons stay usable.
    Stage = W_BACKUP_PATCHES;
    library_set_running(dlg, true);
    whole_notify(0, n, false);
}

// Returns true for any whole-instrument file, also when the user declines or reading fails, so
// that the caller does not go on to read it as a bank file.
bool library_restore_whole(HWND dlg, const char* path)
{
    // Patches and performances alone are a bank file, which the lists take.
    if (!is_whole_file(path, false))
        return false;
    // Must come before read_whole_file, which overwrites the Whole that a running transfer is
    // using.
    if (Stage != W_NONE) {
        windmsg(dlg, "A transfer is in progress; try again when it has ended.");
        return true;
    }
    char why[160], text[CHOSEN_FILE_SIZE + 400];
    const int r = read_whole_file(path, &Whole, why, sizeof why);
    if (r != 0) {
        snprintf(text, sizeof text, "Error (%d) reading %s%s%s", r, path, r == -1 ? ": " : "",
                 r == -1 ? why : "");
        windmsg(dlg, text);
        return true;
    }
    // The lists take the patches before the question, so they stay shown when the user answers
    // Cancel.
    library_take_patches(dlg, &Whole.patches);
    char held[300];
    whole_contents_text(&Whole, held, sizeof held);
    snprintf(text, sizeof text, "%s holds %s. Write it into the instrument?", path, held);
    if (MessageBox(dlg, text, "Restore", MB_OKCANCEL) != IDOK)
        return true;
    With_system = Whole.system.size > 0 &&
                  MessageBox(dlg,
                             "Write the system settings too? The mode stays as it is; "
                             "No writes all but the system settings.",
                             "Restore", MB_YESNO) == IDYES;
    snprintf(Path, sizeof Path, "%s", path);
    Dlg = dlg;
    list_areas(true);
    Next_area = 0;
    Written[0] = Written[1] = Written[2] = 0;
    static bank_target targets[2 * BANK_SLOTS];
    int n = 0;
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b)
        for (int s = 0; s < BANK_SLOTS; ++s)
            if (Whole.patches.slot[b][s].present)
                targets[n++] = bank_target{(short)b, (short)s};
    library_set_running(dlg, true);
    if (n == 0) {
        // Set before the call, because restore_next_area may finish at once and end's W_NONE must
        // be the last value stored.
        Stage = W_RESTORE_AREAS;
        restore_next_area();
        return true;
    }
    // Counted ahead; the total is shown only if the patch stage ends with BANK_DONE, as any other
    // status stops the restore.
    Written[0] = n;
    if (!bank_start_write(targets, n, &Whole.patches, true, whole_notify)) {
        end("The restore could not start: another transfer is running.", false);
        return true;
    }
    Stage = W_RESTORE_PATCHES;
    return true;
}

// Driven by WM_LIB_WHOLE: takes the finished job's status, then starts the next job or ends the
// transfer. A patch stage moves on to its area stage; a backup's areas are read as one job, a
// restore's are sent one job each.
void library_whole_step(HWND)
{
    if (Stage == W_BACKUP_PATCHES || Stage == W_RESTORE_PATCHES) {
        const int s = bank_take_status();
        if (s != BANK_DONE) {
            end(s == BANK_FAILED             ? Bank_text
                : Stage == W_RESTORE_PATCHES ? "Restore cancelled"
                                             : "Back up cancelled",
                Stage == W_RESTORE_PATCHES);
            return;
        }
        if (Stage == W_RESTORE_PATCHES) {
            Stage = W_RESTORE_AREAS;
            restore_next_area();
            return;
        }
        Stage = W_BACKUP_AREAS;
        // When the patch read found no card, its performances and rhythm set are not asked for
        // either.
        const int n = list_areas(!Whole.patches.no_card);
        // Got outlives a backup, so entries beyond this list are emptied of what an earlier one
        // read.
        for (int i = n; i < kAreas; ++i)
            Got[i].n = 0;
        SetDlgItemText(Dlg, IDC_LIB_PROGRESS, "Performances, rhythm sets, system");
        area_on_end(post_step);
        if (!area_start_get_many(Where, n, Got)) {
            area_on_end(nullptr);
            end("The back up could not go on: another transfer is running.", false);
        }
        return;
    }
    if (Stage != W_BACKUP_AREAS && Stage != W_RESTORE_AREAS)
        return;
    // A step that arrives early is dropped; the end of the area job posts another.
    if (area_status() == BANK_RUNNING)
        return;
    const int s = area_take_status();
    if (s != BANK_DONE) {
        end(s == BANK_FAILED           ? Area_text
            : Stage == W_RESTORE_AREAS ? "Restore cancelled"
                                       : "Back up cancelled",
            Stage == W_RESTORE_AREAS);
        return;
    }
    if (Stage == W_BACKUP_AREAS)
        backup_done();
    else
        restore_next_area();
}

bool library_whole_running() { return Stage != W_NONE; }

void library_whole_cancel()
{
    if (Stage == W_NONE)
        return;  // another window's transfer is not ours to stop
    // Stage tells which runner is busy, but both are asked to stop. Stage itself is left for the
    // step that finds the cancelled status.
    bank_cancel();
    area_cancel();
}

void library_whole_closed()
{
    // Comes before Stage is cleared, since library_whole_cancel does nothing at W_NONE. With Dlg
    // at 0, a late callback posts nothing to the closed window.
    library_whole_cancel();
    Stage = W_NONE;
    Dlg = 0;
}
