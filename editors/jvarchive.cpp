// jvarchive.cpp — the Archive window. The list holds only the IDs a search
// found; the rows' texts are read from the database a page at a time as the
// list asks for them, so a window over 100,000 entries opens as fast as one
// over ten.
#include "editors/jvarchive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/filedlg.h"
#include "app/keepsound.h"
#include "app/lastxfer.h"
#include "app/winplace.h"
#include "archive/archive.h"
#include "archive/keepread.h"
#include "config/wavenames.h"
#include "editors/comfort.h"
#include "editors/jvlib.h"
#include "jv/jvbank.h"
#include "jv/jvconvert.h"
#include "jv/jvmem.h"
#include "jv/jvreader.h"
#include "jv/jvxfr.h"
#include "platform/commctrl.h"
#include "platform/shellapi.h"
#include "platform/winui.h"
#include "resources/archiveids.h"
#include "settings/settings.h"

namespace {

// Node.hwnd is the open window, or 0. WM_INITDIALOG sets it and WM_DESTROY clears it, and the
// keeping functions test it to decide whether there is a list to refresh.
dlg_node Node = {nullptr, nullptr, 0};
archive_db* Db = nullptr;  // the program's archive, kept open once opened
std::string Db_path;       // the file it is open on

// The archive at path, opened on first use; another path (KESTRO.CFG read
// again) closes the one open. A broken file set aside is told to owner.
archive_db* open_db(const std::string& path, HWND owner, std::string* err)
{
    // Only a change of path or a null Db goes further, so repeated calls cost nothing. A failed
    // open leaves Db null, and the next call tries again.
    if (Db != nullptr && Db_path == path)
        return Db;
    archive_close(Db);
    Db = nullptr;
    std::string notice;
    Db = archive_open(path, &notice, err);
    if (!notice.empty())
        windmsg(owner, notice.c_str());
    Db_path = Db != nullptr ? path : "";
    return Db;
}
// A row number in the list is an index into this vector, so it must change together with the
// list's item count, as search does.
std::vector<int64_t> Ids;  // what the search found, in the list's order

// The rows last read, Page_first on.
const int PAGE_ROWS = 64;
// Holds consecutive rows, row Page_first at index 0. It counts only while Page_first is not
// negative.
std::vector<archive_entry> Page;
int Page_first = -1;

const char* const Export_filter = "SYX Files (*.SYX)|*.SYX|";
const char* const Import_filter = "Sound Files (*.SYX;*.MID)|*.SYX;*.MID|All Files (*.*)|*.*|";

enum column { COL_NAME, COL_KIND, COL_MODEL, COL_TAGS, COL_ORIGIN, COL_SEEN, N_COLUMNS };
struct column_def {
    const char* title;
    int share;  // of the list's width, in hundredths
};
// Short of the whole width by the room a vertical scroll bar takes.
const column_def Columns[N_COLUMNS] = {
    {"Name", 17}, {"Kind", 12}, {"Model", 15}, {"Tags", 14}, {"Origin", 23}, {"Last seen", 15},
};

// Must be called whenever Ids or the stored entries change, or entry_at goes on serving the old
// texts.
void forget_page() { Page_first = -1; }

// The entry of a row, or null for a row outside Ids or one that cannot be read. The pointer leads
// into Page, so it holds only until another page is read: use it at once or copy the entry.
const archive_entry* entry_at(int row)
{
    if (row < 0 || row >= (int)Ids.size() || Db == nullptr)
        return nullptr;
    if (Page_first < 0 || row < Page_first || row >= Page_first + (int)Page.size()) {
        // Pages start at multiples of 64. With 150 entries, row 130 gives first = 130 - 2 = 128
        // and n = min(64, 22) = 22.
        const int first = row - row % PAGE_ROWS;
        const size_t n = std::min<size_t>(PAGE_ROWS, Ids.size() - (size_t)first);
        std::string err;
        // A row is found in Page by its distance from Page_first, which works only with exactly
        // one entry per ID. A page of any other size is therefore refused whole.
        if (archive_entries(Db, Ids.data() + first, n, &Page, &err) != 0 || Page.size() != n) {
            // An entry gone from under the list (another process deleted it):
            // its row shows blank until the next search.
            forget_page();
            return nullptr;
        }
        Page_first = first;
    }
    return &Page[(size_t)(row - Page_first)];
}

// Whether the patch's waves need a board or card the configuration lacks.
bool waves_missing(const archive_entry& e)
{
    // The stored waves text is searched for these two words. The board's names are in WaveNames[1]
    // and the card's in WaveNames[2]; a count of 0 or less there means the configuration has none.
    const bool board = e.waves.find("board") != std::string::npos;
    const bool card = e.waves.find("card") != std::string::npos;
    return (board && WaveNames[1].name_cnt <= 0) || (card && WaveNames[2].name_cnt <= 0);
}

// "2027-01-04T10:22:33Z" (kept in UTC) as "2027-01-04 11:22", the user's local time.
std::string seen_text(const std::string& iso)
{
    // All six numbers must be read, or the text is shown as it was stored. The closing Z is not
    // looked at.
    struct tm tm {};
    if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
        return iso;
    // struct tm counts years from 1900 and months from 0, so 2027-01 becomes 127 and 0.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // timegm takes the fields as UTC. mktime would take them as local time, and the hour shown
    // would then be off by the zone's offset.
    const time_t t = timegm(&tm);
    struct tm local {};
    char buf[32];
    if (!localtime_r(&t, &local) || strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local) == 0)
        return iso;
    return buf;
}

std::string cell_text(const archive_entry& e, int col)
{
    switch (col) {
    case COL_NAME:
        // Marks come before the name: "+ " for a favourite, "* " for missing waves. A favourite
        // that lacks its card reads "+ * Name".
        return std::string(e.favourite ? "+ " : "") + (waves_missing(e) ? "* " : "") + e.name;
    case COL_KIND:
        return sound_kind_text(e.kind);
    case COL_MODEL:
        return archive_model_text(e.model);
    case COL_TAGS:
        return e.tags;
    case COL_ORIGIN:
        return e.origin;
    case COL_SEEN:
        return seen_text(e.last_seen);
    }
    return "";
}

HWND list_of(HWND dlg) { return GetDlgItem(dlg, IDC_ARC_LIST); }

std::vector<int> chosen_rows(HWND dlg)
{
    std::vector<int> rows;
    HWND list = list_of(dlg);
    // The message looks for the next chosen row after i, so starting from -1 includes row 0. It
    // answers -1 when none is left, which ends the loop; the rows come out in ascending order.
    for (int i = -1; (i = (int)SendMessage(list, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;)
        rows.push_back(i);
    return rows;
}

// Returns a copy, so callers can go on using the IDs after a search has replaced Ids, as happens
// after a delete. Rows past the end of Ids are dropped.
std::vector<int64_t> chosen_ids(HWND dlg)
{
    std::vector<int64_t> ids;
    for (int r : chosen_rows(dlg))
        if (r < (int)Ids.size())
            ids.push_back(Ids[(size_t)r]);
    return ids;
}

// The word follows the total and not the number found: "0 of 1 entry", "1 of 40 entries".
void show_count(HWND dlg, size_t total)
{
    char text[64];
    std::snprintf(text, sizeof text, "%zu of %zu %s", Ids.size(), total,
                  total == 1 ? "entry" : "entries");
    SetDlgItemText(dlg, IDC_ARC_COUNT, text);
}

// The fields below the list show the entry with the focus.
void show_chosen(HWND dlg)
{
    // The focus can rest on a row that is not selected; then the first selected row is taken. With
    // none, row is -1, entry_at gives null and the fields are emptied. load_row makes the same
    // choice, and the two must stay alike, or Load would act on another entry than the one shown.
    HWND list = list_of(dlg);
    int row = (int)SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
    if (row < 0 || !SendMessage(list, LVM_GETITEMSTATE, (WPARAM)row, LVIS_SELECTED))
        row = (int)SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    const archive_entry* e = entry_at(row);
    SetDlgItemText(dlg, IDC_ARC_TAGS, e ? e->tags.c_str() : "");
    SetDlgItemText(dlg, IDC_ARC_NOTE, e ? e->note.c_str() : "");
    CheckDlgButton(dlg, IDC_ARC_FAVOURITE, e && e->favourite ? BST_CHECKED : BST_UNCHECKED);
    // These controls work on the whole selection, while Load needs the one shown entry to be a
    // patch. The double click relies on Load's enabled state set here.
    const bool any = !chosen_rows(dlg).empty();
    for (int id : {IDC_ARC_SAVE, IDC_ARC_EXPORT, IDC_ARC_DELETE, IDC_ARC_FAVOURITE})
        EnableWindow(GetDlgItem(dlg, id), any);
    EnableWindow(GetDlgItem(dlg, IDC_ARC_LOAD), e != nullptr && e->kind == KIND_PATCH);
}

// Runs the search typed and fills the list from its top. The count of every
// entry is read again only when the archive may have changed (typed is false).
void search(HWND dlg, bool typed = false)
{
    // Kept between calls, so a search run by typing can show the total without counting the
    // archive again.
    static size_t total = 0;
    char text[128] = "";
    GetDlgItemText(dlg, IDC_ARC_SEARCH, text, sizeof text);
    archive_query q;
    q.search = text;
    std::string err;
    bool ok = Db != nullptr && archive_ids(Db, q, &Ids, &err) == 0;
    // An empty search finds every entry, so its own result is the total and the second query is
    // saved.
    if (ok && q.search.empty()) {
        total = Ids.size();
    } else if (ok && !typed) {
        std::vector<int64_t> all;
        ok = archive_ids(Db, archive_query{}, &all, &err) == 0;
        total = all.size();
    }
    // After a failure the list is emptied rather than left with rows of an earlier search. With no
    // database open err is empty, and no box appears.
    if (!ok) {
        Ids.clear();
        total = 0;
        if (!err.empty())
            windmsg(dlg, err.c_str());
    }
    // Row numbers now mean other entries, so the page must go before the list asks for texts and
    // before show_chosen reads a row.
    forget_page();
    // The list is told only how many rows there are. It asks for each text it needs with
    // LVN_GETDISPINFO, which notified answers.
    SendMessage(list_of(dlg), LVM_SETITEMCOUNT, (WPARAM)Ids.size(), 0);
    show_count(dlg, total);
    show_chosen(dlg);
}

// Repaints the list over what the database now holds, keeping its place.
void reread(HWND dlg)
{
    forget_page();
    // Ids and the item count stay as they are, so selection and scroll position survive. An empty
    // list is handled apart because size() - 1 would wrap round to a huge number.
    SendMessage(list_of(dlg), LVM_REDRAWITEMS, 0, (LPARAM)(Ids.empty() ? 0 : Ids.size() - 1));
    show_chosen(dlg);
}

// One line of blank-separated words; a word is up to 64 characters.
bool words_of(const char* text, std::vector<std::string>* out)
{
    // The closing zero is treated like a blank so that the last word is stored too. Blanks in a
    // row add nothing: "bass  warm" gives two words.
    std::string w;
    for (const char* p = text;; ++p) {
        if (*p == 0 || *p == ' ' || *p == '\t') {
            if (!w.empty())
                out->push_back(w);
            // 64 characters pass and 65 fail. The long word is already in out by then, so a caller
            // must not use out after false.
            if (w.size() > 64)
                return false;
            w.clear();
            if (*p == 0)
                return true;
        } else {
            w += *p;
        }
    }
}

void save_fields(HWND dlg)
{
    char tags[512] = "", note[256] = "";
    GetDlgItemText(dlg, IDC_ARC_TAGS, tags, sizeof tags);
    GetDlgItemText(dlg, IDC_ARC_NOTE, note, sizeof note);
    std::vector<std::string> words;
    if (!words_of(tags, &words)) {
        windmsg(dlg, "A tag is one word of up to 64 characters.");
        return;
    }
    // With exactly one entry chosen its note is written as well. With several, only the tags are
    // set and no note is touched.
    const std::vector<int64_t> ids = chosen_ids(dlg);
    std::string err;
    for (int64_t id : ids) {
        // Several entries chosen share the tags; the note is the focused one's.
        if (archive_set_tags(Db, id, words, &err) < 0 ||
            (ids.size() == 1 && archive_set_note(Db, id, note, &err) < 0)) {
            // The first failure ends the loop, but entries already done keep their change. The
            // reread below therefore runs in either case and shows what was really stored.
            windmsg(dlg, err.c_str());
            break;
        }
    }
    reread(dlg);
}

void set_favourite(HWND dlg)
{
    // The box's state is given to all chosen entries; they are not toggled one by one. Of a
    // favourite and a plain entry chosen together, both end up the same.
    const bool on = IsDlgButtonChecked(dlg, IDC_ARC_FAVOURITE) == BST_CHECKED;
    std::string err;
    for (int64_t id : chosen_ids(dlg))
        if (archive_set_favourite(Db, id, on, &err) < 0) {
            windmsg(dlg, err.c_str());
            break;
        }
    reread(dlg);
}

// Any type other than the JV-80 and JV-880 counts as MODEL_117. patch_for_session compares this
// with an entry's model to decide on converting.
int model_of_session()
{
    return JVType == JV80 ? MODEL_JV80 : JVType == JV880 ? MODEL_JV880 : MODEL_117;
}

// Conversions of patches of another model, for the line that tells them.
struct conversions {
    // Counts patches by the tone size they came from: [0] for 115 bytes, [1] for 116.
    // patch_for_session adds to these two only.
    int by_size[3] = {0, 0, 0};
    convert_tally tally{};
    int count() const { return by_size[0] + by_size[1] + by_size[2]; }
    std::string line() const
    {
        return convert_report("patch", "patches", by_size, BLOCK_TONE, JVType, tally);
    }
};

// An entry's patch at the instrument's sizes: its common block, and its tones
// of tone_size bytes (the rest zero). A JV-80's or JV-880's patch for another
// model is converted row by row, and counted in c; one of 117-byte tones (a
// JV-90's or JV-1000's, or written for any model) is taken as it is, as Read
// Patch takes such a file.
void patch_for_session(const archive_entry& e, const std::vector<unsigned char>& data,
                       unsigned char* common, unsigned char (*tones)[TONE_SIZE], int tone_size,
                       conversions* c)
{
    // The stored data is the common block followed by four tones, each TONE_SIZE bytes apart
    // whatever the model. data must hold all of that, so callers make sure the entry is a
    // KIND_PATCH first.
    std::memcpy(common, data.data(), COMMON_SIZE);
    // A JV-80 entry in a JV-880 session is converted from 115-byte tones; in a JV-80 session it is
    // copied.
    const bool other =
        (e.model == MODEL_JV80 || e.model == MODEL_JV880) && e.model != model_of_session();
    const int from = e.model == MODEL_JV80 ? 115 : 116;
    for (int t = 0; t < 4; ++t) {
        const unsigned char* src = data.data() + COMMON_SIZE + t * TONE_SIZE;
        // Callers pass static buffers that still hold the patch before this one. Without the
        // clearing, its bytes would remain beyond tone_size.
        std::memset(tones[t], 0, TONE_SIZE);
        // When convert_block returns false, the tone falls back to a plain copy of its first
        // tone_size bytes.
        if (!other || !convert_block(BLOCK_TONE, src, from, tones[t], tone_size, &c->tally))
            std::memcpy(tones[t], src, (size_t)tone_size);
    }
    // Counted once per patch, not once per tone, since the report speaks of patches.
    if (other)
        c->by_size[from == 115 ? 0 : 1]++;
}

// The row Load and the fields below the list act on: the focused one when
// chosen, else the first chosen; -1 for none.
int load_row(HWND dlg)
{
    HWND list = list_of(dlg);
    int row = (int)SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
    if (row < 0 || !SendMessage(list, LVM_GETITEMSTATE, (WPARAM)row, LVIS_SELECTED))
        row = (int)SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    // Callers index Ids with the result unchecked, so a row beyond its end is turned into -1 here.
    return row >= 0 && row < (int)Ids.size() ? row : -1;
}

void load(HWND dlg)
{
    int row = load_row(dlg);
    if (row < 0)
        return;
    // Read anew by ID, because the entries in Page come without the patch bytes. archive_get
    // answers 1 when the ID is gone; for other failures err has the text.
    archive_entry e;
    std::vector<unsigned char> data;
    std::string err;
    int rc = archive_get(Db, Ids[(size_t)row], &e, &data, &err);
    if (rc != 0) {
        windmsg(dlg, rc == 1 ? "The entry is no longer in the archive." : err.c_str());
        return;
    }
    if (e.kind != KIND_PATCH)
        return;
    if (Mixer_entered && MessageBox(dlg, "This will overwrite the current patch",
                                    "Possible Patch Loss", MB_OKCANCEL) != IDOK)
        return;
    // Everything that can end the load early comes before this line, so a cancelled or failed load
    // leaves no history step begun. Keep returns out of the stretch up to history_patch_end.
    history_patch_begin("Archive Load");
    static unsigned char common[COMMON_SIZE], tones[4][TONE_SIZE];
    conversions c;
    // The image keeps whole tones; past the model's size they are zero.
    patch_for_session(e, data, common, tones, bank_model_tone_size(), &c);
    // pbuf[0] is the common block and pbuf[1] to pbuf[4] are the tones, hence t + 1 below.
    std::memcpy(Default_patch.pbuf[0].memloc, common, COMMON_SIZE);
    for (int t = 0; t < 4; ++t)
        std::memcpy(Default_patch.pbuf[t + 1].memloc, tones[t], TONE_SIZE);
    history_patch_end(TRUE);
    // The next load does not ask about overwriting until this flag is set again.
    Mixer_entered = 0;
    InvalidateRect(App_hwnd, nullptr, TRUE);
    // A failed send does not take the load back: the patch stays in Default_patch, and the message
    // says it was not sent.
    const bool sent = send_patch_checked(&Default_patch) == 0;
    char text[96];
    std::snprintf(text, sizeof text,
                  sent ? "Patch %s loaded and sent to JV" : "Patch %s loaded, but not sent to JV",
                  e.name.c_str());
    note_transfer(text);
    // The joined string is a temporary that lives until the end of this statement, so its c_str()
    // is good for the whole call.
    windmsg(dlg, c.count() ? (c.line() + "\n" + text).c_str() : text);
}

bool write_bytes(const char* path, const std::vector<unsigned char>& bytes)
{
    HFILE fh = CreateReplacement(path);
    if (fh == HFILE_ERROR)
        return false;
    bool ok = _lwrite(fh, bytes.data(), (UINT)bytes.size()) == (UINT)bytes.size();
    // CloseReplacement stands first so that it also runs after a failed write, and is told of the
    // failure through ok. With the operands swapped, a failed write would skip the close.
    return CloseReplacement(fh, ok) && ok;
}

void export_chosen(HWND dlg)
{
    const std::vector<int64_t> ids = chosen_ids(dlg);
    if (ids.empty())
        return;
    // All entries are gathered in memory before a file is chosen. One that cannot be read stops
    // the export with no file touched.
    std::vector<unsigned char> bytes;
    for (int64_t id : ids) {
        archive_entry e;
        std::vector<unsigned char> data;
        std::string err;
        int rc = archive_get(Db, id, &e, &data, &err);
        if (rc != 0) {
            windmsg(dlg, rc == 1 ? "The entry is no longer in the archive." : err.c_str());
            return;
        }
        std::vector<unsigned char> sets =
            archive_data_sets(e.kind, e.model, data, (unsigned char)cDeviceID);
        bytes.insert(bytes.end(), sets.begin(), sets.end());
    }
    file_dialog d;
    if (!choose_file(&d, dlg, Export_filter, "Export from the archive",
                     OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, TRUE, FILE_KIND_ARCHIVE_EXPORT))
        return;
    char text[CHOSEN_FILE_SIZE + 64];
    if (!write_bytes(d.file, bytes)) {
        std::snprintf(text, sizeof text, "%s could not be written", d.file);
        windmsg(dlg, text);
        return;
    }
    std::snprintf(text, sizeof text, "%zu %s written to %s", ids.size(),
                  ids.size() == 1 ? "entry" : "entries", d.file);
    windmsg(dlg, text);
}

void delete_chosen(HWND dlg)
{
    const std::vector<int64_t> ids = chosen_ids(dlg);
    if (ids.empty())
        return;
    char question[64];
    std::snprintf(question, sizeof question, "Delete %d entries from the archive?",
                  (int)ids.size());
    if (MessageBox(dlg, question, "Archive", MB_OKCANCEL) != IDOK)
        return;
    std::string err;
    if (archive_delete(Db, ids, &err) < 0)
        windmsg(dlg, err.c_str());
    // Run after a failed delete too, so that list and total show what the archive now holds.
    search(dlg);
}

void import_file(HWND dlg)
{
    file_dialog d;
    if (!choose_file(&d, dlg, Import_filter, "Import into the archive",
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, FALSE, FILE_KIND_ARCHIVE_EXPORT))
        return;
    static reader_result r;
    char text[CHOSEN_FILE_SIZE + 64];
    int rc = read_sound_file(d.file, &r);
    if (rc != 0) {
        std::snprintf(text, sizeof text, "%s %s", d.file,
                      rc == 2 ? "is too large to be a file of data sets" : "cannot be read");
        windmsg(dlg, text);
        return;
    }
    std::error_code ec;
    // The origin is kept as an absolute path with "." and ".." folded away by text alone:
    // /a/b/../x.syx becomes /a/x.syx. If no absolute path can be made, the path as chosen is used.
    std::string origin = std::filesystem::absolute(d.file, ec).lexically_normal().string();
    if (ec)
        origin = d.file;
    archive_counts counts;
    std::string err;
    if (archive_store(Db, r, origin, "import", &counts, &err) != 0) {
        windmsg(dlg, err.c_str());
        return;
    }
    std::snprintf(text, sizeof text, "%d new, %d already known, %d damaged", counts.added,
                  counts.known, counts.damaged);
    search(dlg);
    windmsg(dlg, text);
}

// Names a folder's walk takes; a file dropped itself is read whatever its name.
bool sound_file_name(const std::filesystem::path& p)
{
    // Lower case makes .SYX and .syx alike. The cast to unsigned char is needed because tolower is
    // undefined for negative values, which a plain char can have.
    std::string ext = p.extension().string();
    for (char& c : ext)
        c = (char)std::tolower((unsigned char)c);
    return ext == ".syx" || ext == ".mid" || ext == ".midi" || ext == ".smf";
}

// Files and folders dropped on the window: every file, and every sound file in
// the folders (recursively), imported; one box tells how it went.
void import_dropped(HWND dlg, HDROP drop)
{
    std::vector<std::string> files;
    // The index 0xFFFFFFFF asks for the number of items dropped instead of a name.
    const UINT n = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        // This length leaves out the closing zero, while the buffer size given below must count
        // it, hence len + 1. The zero lands on the string's own terminator.
        const UINT len = DragQueryFile(drop, i, nullptr, 0);
        std::string path(len, '\0');
        DragQueryFile(drop, i, path.data(), len + 1);
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::vector<std::string> found;
            auto opts = std::filesystem::directory_options::skip_permission_denied;
            // Errors go into ec instead of being thrown. One that stops the walk ends it for this
            // folder only, and the files found up to then are still imported.
            for (auto it = std::filesystem::recursive_directory_iterator(path, opts, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec) && sound_file_name(it->path()))
                    found.push_back(it->path().string());
            // A directory walk has no set order, so each folder's files are sorted to import in
            // the same order every time. The order of the dropped items themselves is kept.
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(path);
        }
    }
    // The paths are all copied by now, and the drop handle must not be used after this.
    DragFinish(drop);
    archive_counts counts;
    static reader_result r;
    std::string err;
    for (const std::string& f : files) {
        // An unreadable file is only counted and the rest go on. A failure to store ends the loop,
        // as it concerns the archive and not the one file.
        if (read_sound_file(f.c_str(), &r) != 0) {
            counts.unreadable++;
            continue;
        }
        std::error_code ec;
        std::string origin = std::filesystem::absolute(f, ec).lexically_normal().string();
        if (archive_store(Db, r, ec ? f : origin, "import", &counts, &err) != 0) {
            windmsg(dlg, err.c_str());
            break;
        }
    }
    char text[160];
    int at = std::snprintf(text, sizeof text, "%d new, %d already known, %d damaged", counts.added,
                           counts.known, counts.damaged);
    // snprintf returns the length it wanted, which can exceed the buffer. The test keeps text + at
    // inside the buffer and the size left from wrapping.
    if (counts.unreadable > 0 && at > 0 && at < (int)sizeof text)
        std::snprintf(text + at, sizeof text - (size_t)at, "; %d %s could not be read",
                      counts.unreadable, counts.unreadable == 1 ? "file" : "files");
    search(dlg);
    windmsg(dlg, text);
}

// ------------------------------------------------------------ dragging
bool Dragging = false;  // chosen rows are being dragged: the window has the capture

// The chosen rows let go over pt (screen pixels): on a slot of the Library's
// lists, the chosen patches are laid into the slots from there on, in the list's
// order; another model's patches and sounds that are not patches are left out,
// and said so.
void dropped_at(HWND dlg, POINT pt)
{
    // Letting go anywhere but over a Library slot does nothing, without a message.
    int bank = 0, slot = 0;
    if (!library_slot_at(pt, &bank, &slot))
        return;
    static bank_patch patches[BANK_SLOTS];
    int n = 0, not_patch = 0;
    conversions c;
    for (int64_t id : chosen_ids(dlg)) {
        // Only the slots from the target to the bank's end are filled: a drop on slot BANK_SLOTS -
        // 2 takes two patches. The test comes before the read, so entries after that are neither
        // laid nor counted.
        if (n >= BANK_SLOTS - slot)
            break;
        archive_entry e;
        std::vector<unsigned char> data;
        std::string err;
        if (archive_get(Db, id, &e, &data, &err) != 0)
            continue;
        if (e.kind != KIND_PATCH) {
            not_patch++;
            continue;
        }
        bank_patch& p = patches[n++];
        // The array is static, so each element is reset before use or it would carry data from an
        // earlier drop.
        p = bank_patch{};
        p.present = true;
        p.tone_size = bank_model_tone_size();
        patch_for_session(e, data, p.common, p.tone, p.tone_size, &c);
    }
    const int laid = n > 0 ? library_place(bank, slot, patches, n) : 0;
    // Nothing is said when no patch was laid, nor when all went in exactly as stored.
    if (laid == 0 || (c.count() == 0 && not_patch == 0))
        return;
    // What was not laid as it was stored is said: converted, or left out.
    std::string text = c.count() ? c.line() : "";
    if (not_patch > 0) {
        char line[96];
        std::snprintf(line, sizeof line, "%d %s laid into the bank; %d not a patch left out", laid,
                      laid == 1 ? "patch" : "patches", not_patch);
        text += (text.empty() ? "" : "\n") + std::string(line);
    }
    windmsg(dlg, text.c_str());
}

void add_columns(HWND dlg)
{
    HWND list = list_of(dlg);
    RECT r;
    GetClientRect(list, &r);
    const int width = r.right - r.left;
    for (int c = 0; c < N_COLUMNS; ++c) {
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = (LPSTR)Columns[c].title;
        // The shares add up to 96. In a list 500 pixels wide the columns take 85, 60, 75, 70, 115
        // and 75, 480 together, which leaves 20 for the scroll bar.
        col.cx = width * Columns[c].share / 100;
        SendMessage(list, LVM_INSERTCOLUMN, (WPARAM)c, (LPARAM)&col);
    }
}

BOOL notified(HWND dlg, NMHDR* h)
{
    if (h->idFrom != IDC_ARC_LIST)
        return FALSE;
    switch (h->code) {
    case LVN_GETDISPINFO: {
        // pszText is the list's own buffer and cchTextMax its size with the closing zero, so a
        // longer text is cut to fit. A row without an entry gets an empty text.
        LVITEM& it = ((NMLVDISPINFO*)h)->item;
        const archive_entry* e = entry_at(it.iItem);
        std::string t = e ? cell_text(*e, it.iSubItem) : "";
        if (it.pszText && it.cchTextMax > 0)
            std::snprintf(it.pszText, (size_t)it.cchTextMax, "%s", t.c_str());
        return TRUE;
    }
    case LVN_ITEMCHANGED:
        show_chosen(dlg);
        return TRUE;
    case NM_DBLCLK:
        // show_chosen enables Load only for a patch, so a double click on any other sound does
        // nothing.
        if (IsWindowEnabled(GetDlgItem(dlg, IDC_ARC_LOAD)))
            load(dlg);
        return TRUE;
    case LVN_BEGINDRAG:
        if (!chosen_rows(dlg).empty()) {
            // With the capture, WM_LBUTTONUP reaches this dialog even when the button is let go
            // over another window, such as the Library's.
            Dragging = true;
            SetCapture(dlg);
        }
        return TRUE;
    case LVN_KEYDOWN:
        if (((NMLVKEYDOWN*)h)->wVKey == VK_DELETE)
            delete_chosen(dlg);
        return TRUE;
    }
    return FALSE;
}

// ------------------------------------------------------------ keeping
bool Keep_told = false;  // the archive could not be used: said once a run

void keep_said(const std::string& why)
{
    if (Keep_told)
        return;
    // Set before the box is shown, so a further failure while it is up stays silent. Nothing sets
    // it back, and keep_read stops at it for the rest of the run.
    Keep_told = true;
    std::string text = "The archive could not be used: " + why +
                       ". Nothing more is kept in it until KESTRO starts again.";
    windmsg(App_hwnd, text.c_str());
}

// Stores what r holds; the open window's list shows it at once.
void keep_read(const reader_result& r, const std::string& origin, const char* how)
{
    const std::string path = archive_chosen_path("");
    // An empty path means the archive is turned off, so nothing is kept and nothing is said.
    if (path.empty() || Keep_told)
        return;
    std::string err;
    archive_db* db = open_db(path, App_hwnd, &err);
    if (db == nullptr) {
        keep_said(err);
        return;
    }
    archive_counts c;
    if (archive_store(db, r, origin, how, &c, &err) != 0)
        keep_said(err);
    // New entries can belong in the search result, so it is run again. When none were added only
    // details such as the last-seen time can differ, and reread keeps the user's place.
    if (Node.hwnd != 0 && c.added > 0)
        search(Node.hwnd);
    else if (Node.hwnd != 0)
        reread(Node.hwnd);
}

void keep_file_read(const char* path, const char* how)
{
    static reader_result r;
    std::string origin;
    if (read_kept_file(path, &r, &origin))
        keep_read(r, origin, how);
}

void keep_patch_image(const unsigned char* common, const unsigned char* const tones[4],
                      int tone_size, const char* origin, const char* how)
{
    static reader_result r;
    if (read_kept_patch(common, tones, tone_size, &r))
        keep_read(r, origin, how);
}

void keep_sets(const unsigned char* bytes, size_t n, const char* origin, const char* how)
{
    static reader_result r;
    read_sound_bytes(bytes, n, &r);
    keep_read(r, origin, how);
}

// The initializers go by position, so their order must match the fields of sound_keeper.
const sound_keeper Keeper = {keep_file_read, keep_patch_image, keep_sets};

}  // namespace

const sound_keeper* archive_keeper() { return &Keeper; }

HWND archive_window() { return Node.hwnd; }

// Hands out the chosen patch at the session's tone size without touching the patch being edited.
// On true img, name and line are set, line being empty when nothing was converted. On false only
// why is set.
bool archive_window_chosen_patch(patch_image* img, std::string* name, std::string* line,
                                 std::string* why)
{
    int row = Node.hwnd != 0 ? load_row(Node.hwnd) : -1;
    if (row < 0) {
        *why = "Choose a patch in the Archive window first.";
        return false;
    }
    archive_entry e;
    std::vector<unsigned char> data;
    std::string err;
    int rc = archive_get(Db, Ids[(size_t)row], &e, &data, &err);
    if (rc != 0) {
        *why = rc == 1 ? "The entry is no longer in the archive." : err;
        return false;
    }
    if (e.kind != KIND_PATCH) {
        *why = "\"" + e.name + "\" is no patch: choose a patch in the Archive window.";
        return false;
    }
    static unsigned char common[COMMON_SIZE], tones[4][TONE_SIZE];
    conversions c;
    patch_for_session(e, data, common, tones, bank_model_tone_size(), &c);
    *img = patch_image{};
    std::memcpy(img->b[0], common, COMMON_SIZE);
    for (int t = 0; t < 4; ++t)
        std::memcpy(img->b[t + 1], tones[t], TONE_SIZE);
    *name = e.name;
    *line = c.count() ? c.line() : "";
    return true;
}

void archive_window_enable(BOOL on)
{
    if (Node.hwnd != 0)
        EnableWindow(Node.hwnd, on);
}

void archive_window_open(HWND owner)
{
    if (Node.hwnd != 0) {
        BringWindowToTop(Node.hwnd);
        return;
    }
    const std::string path = archive_chosen_path("");
    if (path.empty()) {
        windmsg(owner, "The archive is turned off: KESTRO.CFG says Archive None.");
        return;
    }
    std::string err;
    // The database must be open before the dialog is created, because WM_INITDIALOG runs the first
    // search during creation.
    if (open_db(path, owner, &err) == nullptr) {
        windmsg(owner, err.c_str());
        return;
    }
    activate(&Node);
    HWND w = CreateDialogParam(AppHInstance, "JVarchive", owner, ARCHIVEDLGPROC, 0);
    if (w == 0 || !IsWindow(w)) {
        Node.hwnd = 0;
        deactivate(&Node);
        return;
    }
    DragAcceptFiles(w, TRUE);
    place_window(w, owner, nullptr, 0, 0);
}

INT_PTR ARCHIVEDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        Node.hwnd = dlg;
        add_columns(dlg);
        search(dlg);
        return TRUE;
    case WM_NOTIFY:
        return notified(dlg, (NMHDR*)lp);
    case WM_DROPFILES:
        import_dropped(dlg, (HDROP)wp);
        return TRUE;
    case WM_LBUTTONUP:
        if (Dragging) {
            // Cleared before dropped_at, which can show a message box, so that a later button
            // release is not taken for a second drop.
            Dragging = false;
            ReleaseCapture();
            // lp holds client coordinates, which are negative left of or above the window. These
            // macros keep the sign, where LOWORD and HIWORD would give large positive numbers.
            POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            if (ClientToScreen(dlg, &pt))
                dropped_at(dlg, pt);
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_ARC_SEARCH:
            // Comes with every change of the text, so the search is marked as typed and skips
            // counting the whole archive.
            if (HIWORD(wp) == EN_CHANGE)
                search(dlg, true);
            return TRUE;
        case IDC_ARC_FAVOURITE:
            if (HIWORD(wp) == BN_CLICKED)
                set_favourite(dlg);
            return TRUE;
        case IDC_ARC_SAVE:
        case IDC_ARC_LOAD:
        case IDC_ARC_EXPORT:
        case IDC_ARC_DELETE:
        case IDC_ARC_IMPORT:
            if (HIWORD(wp) != BN_CLICKED)
                return TRUE;
            switch (LOWORD(wp)) {
            case IDC_ARC_SAVE:
                save_fields(dlg);
                break;
            case IDC_ARC_LOAD:
                load(dlg);
                break;
            case IDC_ARC_EXPORT:
                export_chosen(dlg);
                break;
            case IDC_ARC_DELETE:
                delete_chosen(dlg);
                break;
            default:
                import_file(dlg);
                break;
            }
            return TRUE;
        case IDCANCEL:
            // The dialog is modeless, made by CreateDialogParam, so it is ended with DestroyWindow
            // and not EndDialog.
            DestroyWindow(dlg);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_DESTROY:
        deactivate(&Node);
        // From here on keep_read leaves the list alone. Db stays open, so sounds are still stored
        // while the window is closed.
        Node.hwnd = 0;
        Ids.clear();
        Page.clear();
        forget_page();
        // The window can be closed in the middle of a drag. The capture is given back only if this
        // dialog still has it, so another window's is not taken away.
        if (Dragging && GetCapture() == dlg)
            ReleaseCapture();
        Dragging = false;
        return TRUE;
    }
    return FALSE;
}
