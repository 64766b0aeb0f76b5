// jvconfig.cpp — the configuration dialog and the wave-name file chooser.
#include "config/jvconfig.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/appglobals.h"
#include "app/filedlg.h"
#include "config/cfgfile.h"
#include "config/wavenames.h"
#include "jv/jvdetect.h"
#include "jv/sysexown.h"
#include "platform/commdlg.h"
#include "settings/settings.h"

const char Exp_filter[] =
    "EXP Board Files (*.EXP)|*.EXP|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*|";
const char PCM_filter[] =
    "PCM Card Files (*.PCM)|*.PCM|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*|";

// Model and thru as the dialog found them, put back by Cancel.
static short Saved_thru = 1;
static short Saved_type = JV880;

int CHOOSEFILE(HWND dlg, int button, file_info* rec)
{
    static_assert(sizeof Exp_filter < sizeof(file_dialog::filter) &&
                      sizeof PCM_filter < sizeof(file_dialog::filter),
                  "the filters fit the dialog's buffer");
    file_dialog d;
    const char* title = button == IDC_CFG_EXPBOARD ? "Select Expansion board wave names"
                                                   : "Select PCM card wave names";
    if (choose_file(&d, dlg, button == IDC_CFG_EXPBOARD ? Exp_filter : PCM_filter, title,
                    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, FALSE))
        return read_waveform_file(dlg, d.file, rec);
    return 0;
}

// ---------------------------------------------------------------- staging

// One wave group as the dialog sees it: the file in use, its staging record,
// the changed flag, its list and the control that shows the staged path.
struct wave_group {
    file_info* in_use;
    file_info* staged;
    short* changed;
    wavename_list* list;
    int button;
    int path_ctl;
};

// clang-format off
static const wave_group Groups[2] = {
    {&ExpWaveFile, &SelWavesExpFile, &ExpFileChanged, &WaveNames[1], IDC_CFG_EXPBOARD, IDC_CFG_EXPNAME},
    {&PcmWaveFile, &SelWavesPcmFile, &PcmFileChanged, &WaveNames[2], IDC_CFG_PCMCARD, IDC_CFG_PCMNAME},
};
// clang-format on

static void stage_in_use(HWND dlg, const wave_group& g)
{
    // The record is emptied, not freed: a buffer it still names was handed on
    // to the file in use when the last dialog ended with OK.
    g.staged->hmem = 0;
    g.staged->bufr = nullptr;
    g.staged->bufr_siz = 0;
    memcpy(g.staged->filepath, g.in_use->filepath, FILEPATH_SIZE);
    *g.changed = 0;
    SetDlgItemText(dlg, g.path_ctl, g.staged->filepath);
}

static void commit_staged(const wave_group& g)
{
    if (!*g.changed)
        return;
    free_file_buffer(g.in_use);
    *g.in_use = *g.staged;
    setup_wavenames(g.list, g.in_use);
    // The buffer now belongs to the file in use alone.
    g.staged->hmem = 0;
    g.staged->bufr = nullptr;
    g.staged->bufr_siz = 0;
    *g.changed = 0;
}

static void drop_staged(const wave_group& g)
{
    if (*g.changed)
        free_file_buffer(g.staged);
    *g.changed = 0;
}

// A file that could not be read or rewritten (no read permission, a full disk,
// a folder gone read-only) keeps its old settings; say so instead of letting
// Update look done.
static void write_configuration(HWND dlg)
{
    int rc = update_config_param("MIDIthru", MIDIthru_active ? "Yes" : "No");
    if (rc == CFG_OK && JVType >= JV80 && JVType <= JV1000)
        rc = update_config_param("JVType", JVtype_strings[JVType - JV80]);
    if (rc == CFG_OK)
        rc = update_config_param("EXPboard", SelWavesExpFile.filepath);
    if (rc == CFG_OK)
        rc = update_config_param("PCMcard", SelWavesPcmFile.filepath);
    if (rc != CFG_OK)
        show_config_failure(dlg, rc);
}

// ---------------------------------------------------------------- detect

// Offers each instrument that answered, in device-ID order, until one is taken:
// its unit and model are used at once and written to KESTRO.CFG.
static void detect_in_dialog(HWND dlg)
{
    std::vector<detected_jv> found;
    int rc = detect_instruments(&found);
    if (rc == DETECT_BUSY) {
        windmsg(dlg, TRANSFER_BUSY_TEXT);
        return;
    }
    if (rc != DETECT_OK)
        return;  // the output refused the requests and has said so
    if (found.empty()) {
        windmsg(dlg, "No instrument answered.");
        return;
    }
    for (const detected_jv& d : found) {
        snprintf(Str, STR_SIZE, "Found %s. Use it and save it?", detected_line(d, JVType).c_str());
        if (MessageBox(dlg, Str, "Detect", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            continue;
        cDeviceID = (signed char)d.device_id;
        // A 117-byte tone is a JV-90 or a JV-1000; this program treats both alike.
        short type = detected_type(d, JVType);
        JVType = type ? type : JV90;
        Saved_type = JVType;  // taken and saved: Cancel keeps it
        CheckRadioButton(dlg, IDC_CFG_JV80, IDC_CFG_JV1000, JVType);
        char unit[8];
        snprintf(unit, sizeof unit, "%d", cDeviceID + 1);
        int w = update_config_param("UnitNumber", unit);
        if (w == CFG_OK)
            w = update_config_param("JVType", JVtype_strings[JVType - JV80]);
        if (w != CFG_OK)
            show_config_failure(dlg, w);
        return;
    }
}

// ---------------------------------------------------------------- dialog

static BOOL config_command(HWND dlg, int id)
{
    switch (id) {
    case IDC_CFG_JV80:
    case IDC_CFG_JV880:
    case IDC_CFG_JV90:
    case IDC_CFG_JV1000:
        JVType = (short)id;
        return TRUE;
    case IDC_CFG_THRU:
        MIDIthru_active = MIDIthru_active ? 0 : 1;
        return TRUE;
    case IDC_CFG_EXPBOARD:
    case IDC_CFG_PCMCARD: {
        const wave_group& g = Groups[id == IDC_CFG_EXPBOARD ? 0 : 1];
        if (CHOOSEFILE(dlg, id, g.staged) == 1) {
            *g.changed = 1;
            SetDlgItemText(dlg, g.path_ctl, g.staged->filepath);
        }
        return TRUE;
    }
    case IDC_CFG_DETECT:
        detect_in_dialog(dlg);
        return TRUE;
    case IDC_CFG_UPDATE:
        write_configuration(dlg);
        // The file now holds these settings: only OK may end the dialog.
        EnableWindow(GetDlgItem(dlg, IDCANCEL), FALSE);
        return TRUE;
    case IDOK:
        for (const wave_group& g : Groups)
            commit_staged(g);
        EndDialog(dlg, 0);
        return TRUE;
    case IDCANCEL:
        // Escape and the close box arrive here too; once written, they are refused
        // like the disabled button.
        if (!IsWindowEnabled(GetDlgItem(dlg, IDCANCEL)))
            return TRUE;
        for (const wave_group& g : Groups)
            drop_staged(g);
        JVType = Saved_type;
        MIDIthru_active = Saved_thru;
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR JVCONFIGDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    (void)lp;
    switch (msg) {
    case WM_INITDIALOG:
        Saved_thru = MIDIthru_active;
        Saved_type = JVType;
        CheckDlgButton(dlg, IDC_CFG_THRU, MIDIthru_active ? BST_CHECKED : BST_UNCHECKED);
        CheckRadioButton(dlg, IDC_CFG_JV80, IDC_CFG_JV1000, JVType);
        for (const wave_group& g : Groups)
            stage_in_use(dlg, g);
        return TRUE;
    case WM_COMMAND:
        return config_command(dlg, LOWORD(wp));
    }
    return FALSE;
}
