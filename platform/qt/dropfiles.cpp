// dropfiles.cpp — files dragged from a file manager onto a window that accepts
// them: the drag is taken only when it carries local files, and the drop is
// posted to the window as WM_DROPFILES with a handle to their paths.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <map>
#include <string>
#include <vector>

#include "platform/shellapi.h"
#include "platform/uitest.h"
#include "qt/view.h"

namespace kp {

namespace {

struct Drop {
    std::vector<std::string> paths;
    POINT at;
};
std::map<HANDLE, Drop> Drops;

std::vector<std::string> local_files(const QMimeData* m)
{
    std::vector<std::string> out;
    if (!m || !m->hasUrls())
        return out;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile() && !u.toLocalFile().isEmpty())
            out.push_back(cstr(u.toLocalFile()));
    return out;
}

// Watches one window's widget for drags of files.
class DropTarget : public QObject {
public:
    DropTarget(HWND h, QObject* parent) : QObject(parent), hwnd(h) {}
    HWND hwnd;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* d = static_cast<QDropEvent*>(e);
            if (!local_files(d->mimeData()).empty() && IsWindowEnabled(hwnd)) {
                d->acceptProposedAction();
                return true;
            }
            return false;
        }
        if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            std::vector<std::string> files = local_files(d->mimeData());
            if (files.empty() || !IsWindowEnabled(hwnd))
                return false;
            d->acceptProposedAction();
            QWidget* w = qobject_cast<QWidget*>(obj);
            QPoint p = d->position().toPoint();
            if (w && widget_of(hwnd) && w != widget_of(hwnd))
                p = w->mapTo(widget_of(hwnd), p);
            HANDLE h = new_handle();
            Drops[h] = Drop{files, POINT{p.x(), p.y()}};
            // Posted, as the windowing system does: the drag's own loop is
            // over before the window reads the files.
            if (!PostMessage(hwnd, WM_DROPFILES, (WPARAM)h, 0))
                Drops.erase(h);
            return true;
        }
        return false;
    }
};

}  // namespace

}  // namespace kp

using namespace kp;

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    QWidget* w = widget_of(hwnd);
    if (!w)
        return;
    // Found by its name: the class has no meta-object of its own to be told by.
    QObject* t =
        w->findChild<QObject*>(QStringLiteral("kp-drop-target"), Qt::FindDirectChildrenOnly);
    if (accept && !t) {
        t = new DropTarget(hwnd, w);
        t->setObjectName(QStringLiteral("kp-drop-target"));
        w->installEventFilter(t);
    } else if (!accept && t) {
        w->removeEventFilter(t);
        delete t;
    }
    w->setAcceptDrops(accept != FALSE);
}

UINT DragQueryFile(HDROP drop, UINT i, LPSTR buf, UINT max)
{
    auto it = Drops.find(drop);
    if (it == Drops.end())
        return 0;
    const std::vector<std::string>& p = it->second.paths;
    if (i == 0xFFFFFFFFu)
        return (UINT)p.size();
    if (i >= p.size())
        return 0;
    if (!buf)
        return (UINT)p[i].size();
    return (UINT)copy_text(p[i], buf, (int)max);
}

BOOL DragQueryPoint(HDROP drop, POINT* pt)
{
    auto it = Drops.find(drop);
    if (it == Drops.end() || !pt)
        return FALSE;
    *pt = it->second.at;
    return TRUE;
}

void DragFinish(HDROP drop) { Drops.erase(drop); }

BOOL UiDropFiles(HWND hwnd, const char* const* paths, int n)
{
    QWidget* w = widget_of(hwnd);
    if (!w || !w->isVisible() || n <= 0)
        return FALSE;
    auto* m = new QMimeData;
    QList<QUrl> urls;
    for (int i = 0; i < n; ++i)
        urls.push_back(QUrl::fromLocalFile(qstr(paths[i])));
    m->setUrls(urls);
    QPoint at = w->rect().center();
    QtCallback cb;
    QDragEnterEvent enter(at, Qt::CopyAction, m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    BOOL taken = FALSE;
    if (enter.isAccepted()) {
        QDropEvent drop(QPointF(at), Qt::CopyAction, m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        taken = drop.isAccepted();
    }
    delete m;
    return taken;
}
