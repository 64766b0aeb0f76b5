// filedlg.cpp — GetOpenFileName / GetSaveFileName: asked of the user hook first,
// else a non-native QFileDialog run in our nested loop; CommDlgExtendedError.
#include <sys/stat.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <cctype>
#include <cstring>

#include "platform/commdlg.h"
#include "qt/view.h"

namespace kp {

namespace {

// Asks for a file to open or save. run() checks the caller's record and puts the question to the
// hook; on USER_HOOK_SHOW, show_dialog() puts up a FileDialog and waits in a nested loop until a
// ShownFileDialog holds the answer. A path from either side goes through finish() into the
// caller's record. Last_error is shared between calls: run() clears it first, so
// CommDlgExtendedError reads 0 after a cancel. file_dialog_listing() and file_dialog_choose() read
// and drive a dialog already on the screen.
DWORD Last_error = 0;

struct FilterPair {
    std::string desc;
    std::string patterns;  // "*.syx;*.SYX"
};

// "SysEx\0*.syx;*.SYX\0\0" gives one pair, each step passing over a string and its NUL. A null
// filter gives an empty list, and reading stops after 64 pairs.
std::vector<FilterPair> parse_filter(const char* f)
{
    std::vector<FilterPair> out;
    // Pairs of NUL-terminated strings; an empty string ends the list.
    while (f && *f && out.size() < 64) {
        FilterPair p;
        p.desc = f;
        f += std::strlen(f) + 1;
        // A description with no patterns after it is dropped, and the list ends there.
        if (!*f)
            break;
        p.patterns = f;
        f += std::strlen(f) + 1;
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

// "*.SYX" → "*.[sS][yY][xX]": the dialog then finds patch.syx and PATCH.SYX alike.
std::string caseless_pattern(const std::string& pat)
{
    std::string out;
    for (char c : pat) {
        // std::isalpha is undefined for a negative char, which a byte of UTF-8 text can be, hence
        // the unsigned copy.
        unsigned char u = (unsigned char)c;
        if (std::isalpha(u)) {
            out += '[';
            out += (char)std::tolower(u);
            out += (char)std::toupper(u);
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// Qt wants the patterns in parentheses with spaces between them: "SysEx" with "*.syx; *.mid"
// becomes "SysEx (*.[sS][yY][xX] *.[mM][iI][dD])".
QString qt_filter(const FilterPair& p)
{
    QStringList pats;
    for (const QString& one : qstr(p.patterns).split(';', Qt::SkipEmptyParts))
        pats << qstr(caseless_pattern(cstr(one.trimmed())));
    return qstr(p.desc) + " (" + pats.join(' ') + ")";
}

// Puts the chosen path into the caller's record; FALSE with the error set when
// it does not fit.
BOOL finish(LPOPENFILENAME ofn, const std::string& path)
{
    if (path.empty()) {
        Last_error = FNERR_INVALIDFILENAME;
        return FALSE;
    }
    // The terminating NUL counts: a buffer of 260 takes a path of up to 259 bytes. A longer one
    // leaves the buffer untouched.
    if (path.size() + 1 > ofn->nMaxFile) {
        Last_error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t slash = path.rfind('/');
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    ofn->nFileOffset = (WORD)name;
    // For "/home/a/patch.syx" the name starts at 8 and the extension at 14. In "/a.b/patch" the
    // dot lies before the name, so the extension offset is the path's length, 10.
    ofn->nFileExtension = (WORD)(dot != std::string::npos && dot >= name ? dot + 1 : path.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
        std::string title = path.substr(name);
        // A title that does not fit comes back empty rather than cut short, and the call still
        // succeeds.
        copy_text(title.size() + 1 <= ofn->nMaxFileTitle ? title : std::string(),
                  ofn->lpstrFileTitle, (int)ofn->nMaxFileTitle);
    }
    return TRUE;
}

// True for folders as well; a path that stat cannot reach counts as absent.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, HWND owner, DWORD flags, bool save)
        : QFileDialog(parent), owner(owner), flags(flags), save(save)
    {}
    HWND owner;
    DWORD flags;
    bool save;

protected:
    // Our own checks, with our own boxes: Qt's would run loops of their own.
    void accept() override
    {
        QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        QFileInfo info(files.first());
        if (info.isDir()) {
            QFileDialog::accept();  // goes into the folder
            return;
        }
        std::string path = cstr(info.absoluteFilePath());
        std::string name = cstr(info.fileName());
        char text[600];
        QtCallback cb;
        // The folder is checked before the file, so a wrong folder gets its own message. Returning
        // without the base accept() keeps the dialog open for another try.
        if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !info.dir().exists()) {
            std::snprintf(text, sizeof text,
                          "%s\nPath does not exist.\nCheck the path and try again.", path.c_str());
            MessageBox(owner, text, cstr(windowTitle()).c_str(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if ((flags & OFN_FILEMUSTEXIST) && !exists(path)) {
            std::snprintf(text, sizeof text,
                          "%s\nFile not found.\nPlease verify the correct file name was given.",
                          name.c_str());
            MessageBox(owner, text, cstr(windowTitle()).c_str(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (save && (flags & OFN_OVERWRITEPROMPT) && exists(path)) {
            std::snprintf(text, sizeof text, "%s already exists.\nDo you want to replace it?",
                          name.c_str());
            if (MessageBox(owner, text, cstr(windowTitle()).c_str(),
                           MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return;
        }
        QFileDialog::accept();
    }
};

// The answer to one dialog, written by answer() on this object and read by show_dialog() after its
// loop. Only r == 1 with a path counts as a choice; anything else is a cancel.
struct ShownFileDialog : ShownPrompt {
    QPointer<FileDialog> dlg;
    bool done = false;
    bool chosen = false;
    std::string path;
    void answer(int r, const char* p) override
    {
        // Set before the dialog is hidden, so that a finished signal arriving later is ignored.
        done = true;
        chosen = r == 1 && p;
        path = chosen ? p : "";
        if (dlg)
            dlg->hide();
        wake_loop();
    }
};

// The loop also ends when the dialog is destroyed unanswered: the QPointer has then gone null, and
// chosen is still false, which reads as a cancel.
bool dialog_done(void* ctx)
{
    auto* s = static_cast<ShownFileDialog*>(ctx);
    return s->done || !s->dlg;
}

BOOL show_dialog(LPOPENFILENAME ofn, bool save, const std::vector<FilterPair>& filters,
                 const char* title)
{
    HWND top = top_of(ofn->hwndOwner);
    auto* dlg = new FileDialog(widget_of(top), ofn->hwndOwner, ofn->Flags, save);
    // Qt's own dialogs and prompts would run loops of their own; ours do the asking.
    dlg->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                    QFileDialog::ReadOnly | QFileDialog::HideNameFilterDetails);
    dlg->setWindowModality(Qt::NonModal);
    dlg->setWindowTitle(qstr(title));
    dlg->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile holds for opening too: a name that does not exist gets as far as
    // FileDialog::accept(), where the caller's flags decide.
    dlg->setFileMode(QFileDialog::AnyFile);
    dlg->setFilter(dlg->filter() & ~QDir::CaseSensitive);
    QStringList names;
    for (auto& f : filters)
        names << qt_filter(f);
    if (!names.isEmpty()) {
        dlg->setNameFilters(names);
        DWORD i = ofn->nFilterIndex;
        // nFilterIndex counts from 1: 2 selects names[1], while 0 or a number past the end selects
        // the first filter.
        dlg->selectNameFilter(names[(int)(i >= 1 && i <= (DWORD)names.size() ? i - 1 : 0)]);
    }
    if (ofn->lpstrDefExt && *ofn->lpstrDefExt)
        dlg->setDefaultSuffix(qstr(ofn->lpstrDefExt));
    std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    QFileInfo start(qstr(initial));
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        dlg->setDirectory(qstr(ofn->lpstrInitialDir));
    if (!initial.empty()) {
        // A folder in the initial name overrides lpstrInitialDir: "/a/b.syx" opens in /a with
        // b.syx selected. A bare name keeps the initial folder.
        if (initial.find('/') != std::string::npos)
            dlg->setDirectory(start.absolutePath());
        dlg->selectFile(start.fileName());
    }

    ShownFileDialog shown;
    shown.dlg = dlg;
    QObject::connect(dlg, &QFileDialog::finished, dlg, [&shown, dlg](int r) {
        QtCallback cb;
        if (shown.done)
            return;
        QStringList files = dlg->selectedFiles();
        std::string path = r == QDialog::Accepted && !files.isEmpty() ? cstr(files.first()) : "";
        shown.answer(path.empty() ? 0 : 1, path.c_str());
    });
    QObject::connect(dlg, &QObject::destroyed, [] { wake_loop(); });

    // The dialog itself is non-modal, so disabling the owner is what blocks it. It is enabled
    // again only if this call disabled it; an owner that was already disabled stays so.
    bool blocked_owner = top && IsWindowEnabled(top);
    if (blocked_owner)
        EnableWindow(top, FALSE);
    prompt_shown(&shown);
    dlg->show();
    dlg->activateWindow();
    run_nested_loop(dialog_done, &shown);
    prompt_closed(&shown);
    if (blocked_owner && IsWindow(top))
        EnableWindow(top, TRUE);
    if (shown.dlg) {
        // The caller's filter index changes only on a choice; a cancel, or a filter not found in
        // the list, leaves it alone.
        int sel = names.indexOf(shown.dlg->selectedNameFilter());
        if (shown.chosen && sel >= 0)
            ofn->nFilterIndex = (DWORD)sel + 1;
        qt_bury(shown.dlg.data());  // its signals, which know `shown`, fall silent
    }
    if (!shown.chosen)
        return FALSE;  // cancelled: the error stays 0
    return finish(ofn, shown.path);
}

BOOL run(LPOPENFILENAME ofn, bool save)
{
    Last_error = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
        Last_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        Last_error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    PromptScope scope;
    std::vector<FilterPair> filters = parse_filter(ofn->lpstrFilter);
    const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";

    // The hook writes into a copy: a cancel leaves the caller's buffer as it was.
    std::vector<char> file(ofn->nMaxFile, '\0');
    // At most nMaxFile - 1 bytes are copied, so the zero-filled copy keeps its terminator even if
    // the caller's text has none.
    std::memcpy(file.data(), ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile - 1));
    USER_PROMPT p{};
    p.kind = save ? PROMPT_SAVEFILE : PROMPT_OPENFILE;
    p.owner = ofn->hwndOwner;
    p.caption = title;
    p.flags = ofn->Flags;
    p.filter = ofn->lpstrFilter;
    p.filter_index = ofn->nFilterIndex;
    p.initial_dir = ofn->lpstrInitialDir;
    p.file = file.data();
    p.file_size = ofn->nMaxFile;
    int r = ask_hook(&p);
    if (r == USER_HOOK_SHOW)
        return show_dialog(ofn, save, filters, title);
    // A negative answer carries an error code, so -3 sets Last_error to 3. Zero is a cancel, with
    // no error.
    if (r < 0) {
        Last_error = (DWORD)-r;
        return FALSE;
    }
    if (r == 0)
        return FALSE;
    // The hook may have filled the copy to its last byte; finish() needs a terminated string.
    file.back() = '\0';
    return finish(ofn, file.data());
}

}  // namespace

static FileDialog* innermost_file_dialog()
{
    FileDialog* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The class declares no Q_OBJECT, so qobject_cast could not tell it from a plain
        // QFileDialog. Of several visible dialogs, the last in Qt's list is taken.
        auto* dlg = dynamic_cast<FileDialog*>(w);
        if (dlg && dlg->isVisible())
            found = dlg;
    }
    return found;
}

// The names the innermost file dialog shows in its current folder, one a line.
int file_dialog_listing(char* buf, int max)
{
    std::string out;
    if (FileDialog* dlg = innermost_file_dialog()) {
        // The child names here and in file_dialog_choose() are those of Qt's own dialog, which
        // exists because show_dialog() turns the native one off.
        auto* view = dlg->findChild<QListView*>("listView");
        if (!view || !view->model())
            return copy_text(out, buf, max);
        QAbstractItemModel* m = view->model();
        QModelIndex root = view->rootIndex();
        for (int i = 0; i < m->rowCount(root); ++i) {
            out += cstr(m->index(i, 0, root).data().toString());
            out += '\n';
        }
    }
    return copy_text(out, buf, max);
}

// Types the name and clicks the accepting button, so the checks in FileDialog::accept() apply as
// for a user. True means that the button was clicked, not that the name was accepted.
bool file_dialog_choose(const char* name)
{
    FileDialog* dlg = innermost_file_dialog();
    auto* edit = dlg ? dlg->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    auto* box = dlg ? dlg->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
    if (!edit || !box)
        return false;
    edit->setText(qstr(name));
    for (QAbstractButton* b : box->buttons()) {
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
            QtCallback cb;
            b->click();
            return true;
        }
    }
    return false;
}

}  // namespace kp

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return kp::run(ofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return kp::run(ofn, true); }
DWORD CommDlgExtendedError() { return kp::Last_error; }
