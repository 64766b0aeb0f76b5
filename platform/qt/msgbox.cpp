// msgbox.cpp — MessageBox: asked of the user hook first, else a Qt box that
// blocks its owner only while our own nested loop keeps dispatching messages.
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "qt/view.h"

namespace kp {

namespace {

struct ShownBox : ShownPrompt {
    QPointer<QMessageBox> box;
    int result = 0;
    bool done = false;
    void answer(int r, const char*) override
    {
        result = r;
        done = true;
        if (box)
            box->hide();
        wake_loop();
    }
    bool click(int id) override;
    QWidget* window() override { return box.data(); }
};

QMessageBox::StandardButton button_of(int id)
{
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

bool ShownBox::click(int id)
{
    QAbstractButton* b = box ? box->button(button_of(id)) : nullptr;
    if (!b || !b->isVisible())
        return false;
    b->click();
    return true;
}

bool box_done(void* ctx)
{
    auto* s = static_cast<ShownBox*>(ctx);
    return s->done || !s->box;  // a box whose owner went away is gone too
}

int id_of(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return 0;
    }
}

// The window manager cuts a caption that is wider than its box: the box is made
// at least as wide as the caption written in a title bar's bold font, with room
// for the title bar's icon and its three buttons, each about as wide as the bar
// is high.
void make_room_for_caption(QMessageBox* box)
{
    QFont title = QApplication::font();
    title.setBold(true);
    QFontMetrics fm(title);
    int bar = fm.height() + 10;
    int want = fm.horizontalAdvance(box->windowTitle()) + 4 * bar + 2 * fm.averageCharWidth();
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(want, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

int show_box(HWND owner, const char* text, const char* caption, UINT flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
    case MB_ICONHAND:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONEXCLAMATION:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONASTERISK:
        icon = QMessageBox::Information;
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::NoButton;  // a yes/no question must be answered
        break;
    }
    HWND top = top_of(owner);
    QWidget* parent = widget_of(top);
    auto* box = new QMessageBox(icon, qstr(caption), qstr(text), buttons, parent);
    box->setTextFormat(Qt::PlainText);  // a message is never markup
    box->setWindowModality(Qt::NonModal);
    if (escape != QMessageBox::NoButton)
        box->setEscapeButton(escape);

    ShownBox shown;
    shown.box = box;
    QObject::connect(box, &QMessageBox::buttonClicked, box, [&shown, box](QAbstractButton* b) {
        QtCallback cb;
        shown.answer(id_of(box->standardButton(b)), nullptr);
    });
    // Deleted with its owner's window: the loop must look again.
    QObject::connect(box, &QObject::destroyed, [] { wake_loop(); });
    QObject::connect(box, &QMessageBox::rejected, box, [&shown, escape] {
        QtCallback cb;
        if (!shown.done)
            shown.answer(escape == QMessageBox::NoButton ? IDNO : id_of(escape), nullptr);
    });

    // Modal to the owner only: the owner takes no input until the box is answered.
    bool disabled_owner = top && IsWindowEnabled(top);
    if (disabled_owner)
        EnableWindow(top, FALSE);
    prompt_shown(&shown);
    make_room_for_caption(box);
    modal_shown(box, true);
    box->show();
    raise_window(box);
    box->activateWindow();
    bool ended = run_nested_loop(box_done, &shown);
    prompt_closed(&shown);
    modal_shown(shown.box.data(), false);
    if (disabled_owner && IsWindow(top))
        EnableWindow(top, TRUE);
    if (shown.box)
        qt_bury(shown.box.data());  // its signals, which know `shown`, fall silent
    if (!ended || !shown.done)
        return 0;  // the program is quitting, or the owner is gone: no answer
    return shown.result;
}

}  // namespace

}  // namespace kp

using namespace kp;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    PromptScope scope;
    USER_PROMPT p{};
    p.kind = PROMPT_MESSAGEBOX;
    p.owner = owner;
    p.text = text ? text : "";
    p.caption = caption ? caption : "Error";
    p.flags = flags;
    int r = ask_hook(&p);
    if (r != USER_HOOK_SHOW)
        return r;
    return show_box(owner, p.text, p.caption, flags);
}
