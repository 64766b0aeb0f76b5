// copytone.cpp — copying one tone's block over another from the mixer.
#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "editors/comfort.h"
#include "jv/jvsysex.h"

// Lets the user pick a source and a destination tone in a modal box, asks for confirmation, then
// copies the bytes inside the patch image, sends them to the instrument and records one undo step.
// The dialog hands back both choices packed in one number, which the command unpacks and checks
// before copy_tone does the work.
static int checked_tone(HWND dlg, int row_id)
{
    for (int t = 1; t <= 4; t++)
        if (IsDlgButtonChecked(dlg, row_id * 10 + t))
            return t;
    return 0;
}

INT_PTR JVCOPYDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CheckDlgButton(dlg, IDC_COPY_FROM * 10 + 1, BST_CHECKED);
        CheckDlgButton(dlg, IDC_COPY_TO * 10 + 2, BST_CHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            // Both choices travel in one result, the source times 16: tone 3 over tone 1 gives 3 *
            // 16 + 1 = 49. Cancel gives 0, which the caller takes as no choice.
            EndDialog(dlg, checked_tone(dlg, IDC_COPY_FROM) * 16 + checked_tone(dlg, IDC_COPY_TO));
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void copy_tone(HWND mixer, int from, int to)
{
    if (from < 1 || from > 4 || to < 1 || to > 4 || from == to)
        return;
    patch_image before;
    // Must come before the memcpy, since history_block_step is handed this image as the state
    // before the copy.
    image_take(&before);
    const dlg_bearings* src = &Default_patch.pbuf[from];
    const dlg_bearings* dst = &Default_patch.pbuf[to];
    memcpy(dst->memloc, src->memloc, dst->count);
    jv_send(&dst->jvloc, dst->memloc, dst->count);
    history_block_step(mixer, to, &before);
    refresh_open_windows();
}

void copy_tone_cmd(HWND mixer)
{
    if (Comparing) {
        refuse_edit(mixer);
        return;
    }
    INT_PTR r = DialogBoxParam(AppHInstance, "JVcopy", mixer, JVCOPYDLGPROC, 0);
    if (r <= 0)
        return;
    int from = (int)(r / 16);
    int to = (int)(r % 16);
    if (from == 0 || to == 0)
        return;
    if (from == to) {
        windmsg(mixer, "A tone cannot be copied over itself; choose two different tones.");
        return;
    }
    char text[64];
    snprintf(text, sizeof text, "Copy tone %d over tone %d?", from, to);
    if (MessageBox(mixer, text, "Copy Tone", MB_OKCANCEL) != IDOK)
        return;
    copy_tone(mixer, from, to);
}
