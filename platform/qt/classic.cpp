// classic.cpp — the looks the dialog templates were laid out for: scroll bars
// with a square thumb that stands out from its trough, and group boxes whose
// frame runs through the middle of their caption.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "qt/controls.h"

namespace kp {

namespace {

// ---------------------------------------------------------------- scroll bars

// Where the parts of a bar lie: an arrow button at each end, as long as the bar
// is thick (shorter when the bar is too short for both), and between them the
// track, in which a square thumb travels from end to end over the whole range.
struct BarParts {
    QRect sub_line, add_line, groove, slider, sub_page, add_page;
};

BarParts bar_parts(const QStyleOptionSlider* o)
{
    BarParts p;
    QRect r = o->rect;
    bool horz = o->orientation == Qt::Horizontal;
    int length = horz ? r.width() : r.height();
    int thick = horz ? r.height() : r.width();
    int arrow = std::min(thick, length / 2);
    int track = std::max(0, length - 2 * arrow);
    int thumb = std::min(thick, track);
    int travel = track - thumb;
    int at = o->maximum > o->minimum
                 ? QStyle::sliderPositionFromValue(o->minimum, o->maximum, o->sliderPosition,
                                                   travel, o->upsideDown)
                 : 0;
    // Along the bar: start, length; across it the whole thickness.
    auto part = [&](int start, int len) {
        return horz ? QRect(r.left() + start, r.top(), len, thick)
                    : QRect(r.left(), r.top() + start, thick, len);
    };
    p.sub_line = part(0, arrow);
    p.add_line = part(length - arrow, arrow);
    p.groove = part(arrow, track);
    p.slider = part(arrow + at, thumb);
    p.sub_page = part(arrow, at);
    p.add_page = part(arrow + at + thumb, travel - at);
    return p;
}

// A raised button face: a dark outline, a light upper-left edge, a shadowed
// lower-right one; pressed, it lies flat.
void draw_face(QPainter* p, const QRect& r, const QPalette& pal, QColor fill, bool sunken)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p->fillRect(r, fill);
    p->setBrush(Qt::NoBrush);
    p->setPen(pal.color(QPalette::Shadow));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    if (r.width() < 4 || r.height() < 4)
        return;
    QRect in = r.adjusted(1, 1, -2, -2);
    p->setPen(sunken ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
    p->drawLine(in.topLeft(), in.topRight());
    p->drawLine(in.topLeft(), in.bottomLeft());
    if (!sunken) {
        p->setPen(pal.color(QPalette::Dark));
        p->drawLine(in.bottomLeft(), in.bottomRight());
        p->drawLine(in.topRight(), in.bottomRight());
    }
}

void draw_arrow(QPainter* p, const QRect& r, Qt::ArrowType dir, QColor c)
{
    int s = std::max(1, std::min(r.width(), r.height()) / 4);
    QPoint m = r.center();
    QPolygon tri;
    switch (dir) {
    case Qt::LeftArrow:
        tri << QPoint(m.x() - s / 2 - 1, m.y()) << QPoint(m.x() + s / 2, m.y() - s)
            << QPoint(m.x() + s / 2, m.y() + s);
        break;
    case Qt::RightArrow:
        tri << QPoint(m.x() + s / 2 + 1, m.y()) << QPoint(m.x() - s / 2, m.y() - s)
            << QPoint(m.x() - s / 2, m.y() + s);
        break;
    case Qt::UpArrow:
        tri << QPoint(m.x(), m.y() - s / 2 - 1) << QPoint(m.x() - s, m.y() + s / 2)
            << QPoint(m.x() + s, m.y() + s / 2);
        break;
    default:
        tri << QPoint(m.x(), m.y() + s / 2 + 1) << QPoint(m.x() - s, m.y() - s / 2)
            << QPoint(m.x() + s, m.y() - s / 2);
        break;
    }
    p->setPen(c);
    p->setBrush(c);
    p->drawPolygon(tri);
}

class ClassicBarStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override
    {
        auto* o = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (cc != CC_ScrollBar || !o)
            return QProxyStyle::subControlRect(cc, opt, sc, w);
        BarParts p = bar_parts(o);
        switch (sc) {
        case SC_ScrollBarSubLine:
            return p.sub_line;
        case SC_ScrollBarAddLine:
            return p.add_line;
        case SC_ScrollBarGroove:
            return p.groove;
        case SC_ScrollBarSlider:
            return p.slider;
        case SC_ScrollBarSubPage:
            return p.sub_page;
        case SC_ScrollBarAddPage:
            return p.add_page;
        default:
            return QRect();
        }
    }

    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                     const QPoint& pt, const QWidget* w) const override
    {
        auto* o = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (cc != CC_ScrollBar || !o)
            return QProxyStyle::hitTestComplexControl(cc, opt, pt, w);
        BarParts p = bar_parts(o);
        const std::pair<QRect, SubControl> order[] = {
            {p.slider, SC_ScrollBarSlider},    {p.sub_line, SC_ScrollBarSubLine},
            {p.add_line, SC_ScrollBarAddLine}, {p.sub_page, SC_ScrollBarSubPage},
            {p.add_page, SC_ScrollBarAddPage},
        };
        for (auto& [r, sc] : order)
            if (r.contains(pt))
                return sc;
        return SC_None;
    }

    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w,
                  QStyleHintReturn* r) const override
    {
        switch (h) {
        case SH_ScrollBar_Transient:
            return 0;
        case SH_ScrollBar_ContextMenu:
            return 0;  // the bar has no menu of its own
        case SH_ScrollBar_LeftClickAbsolutePosition:
            return 0;
        case SH_ScrollBar_MiddleClickAbsolutePosition:
            return 0;
        default:
            return QProxyStyle::styleHint(h, o, w, r);
        }
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override
    {
        auto* o = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (cc != CC_ScrollBar || !o) {
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            return;
        }
        const QPalette& pal = o->palette;
        bool enabled = o->state & State_Enabled;
        bool horz = o->orientation == Qt::Horizontal;
        BarParts parts = bar_parts(o);
        p->save();
        // The trough: a light stipple, so the plain thumb stands out on it.
        p->fillRect(parts.groove, pal.color(QPalette::Light));
        p->fillRect(parts.groove, QBrush(pal.color(QPalette::Mid), Qt::Dense4Pattern));
        QColor face = pal.color(QPalette::Button);
        QColor ink = enabled ? pal.color(QPalette::ButtonText)
                             : pal.color(QPalette::Disabled, QPalette::ButtonText);
        bool sub_down = (o->activeSubControls & SC_ScrollBarSubLine) && (o->state & State_Sunken);
        bool add_down = (o->activeSubControls & SC_ScrollBarAddLine) && (o->state & State_Sunken);
        draw_face(p, parts.sub_line, pal, face, sub_down);
        draw_face(p, parts.add_line, pal, face, add_down);
        draw_arrow(p, parts.sub_line, horz ? Qt::LeftArrow : Qt::UpArrow, ink);
        draw_arrow(p, parts.add_line, horz ? Qt::RightArrow : Qt::DownArrow, ink);
        if (enabled && o->maximum > o->minimum) {
            // A bar with the focus shows it in its thumb.
            QColor thumb = (o->state & State_HasFocus) ? pal.color(QPalette::Highlight) : face;
            draw_face(p, parts.slider, pal, thumb, false);
        }
        p->restore();
    }
};

}  // namespace

QStyle* classic_bar_style()
{
    static QStyle* s = [] {
        auto* st = new ClassicBarStyle;
        st->setParent(qApp);  // lives as long as the application
        return st;
    }();
    return s;
}

QRect scroll_thumb_rect(QScrollBar* sb)
{
    QStyleOptionSlider o;
    o.initFrom(sb);
    o.orientation = sb->orientation();
    o.minimum = sb->minimum();
    o.maximum = sb->maximum();
    o.sliderPosition = sb->sliderPosition();
    o.sliderValue = sb->value();
    o.upsideDown = false;
    return bar_parts(&o).slider;
}

// ---------------------------------------------------------------- group boxes

QRect GroupFrame::frame_rect() const
{
    int line = fontMetrics().height() / 2;
    return QRect(0, line, width(), std::max(0, height() - line));
}

QRect GroupFrame::caption_rect() const
{
    if (text.isEmpty())
        return QRect();
    QFontMetrics fm = fontMetrics();
    return QRect(fm.averageCharWidth(), 0, fm.horizontalAdvance(text), fm.height());
}

// The frame is etched: a shadow line with a light line beside it, two pixels
// wide; the caption is written on the top line, over the background.
void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    QRect f = frame_rect();
    if (f.width() >= 4 && f.height() >= 4) {
        p.setPen(pal.color(QPalette::Light));
        p.drawRect(f.adjusted(1, 1, -1, -1));
        p.setPen(pal.color(QPalette::Dark));
        p.drawRect(f.adjusted(0, 0, -2, -2));
    }
    QRect c = caption_rect();
    if (c.isValid()) {
        p.fillRect(c, pal.color(QPalette::Window));
        p.setPen(
            pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(c, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}

}  // namespace kp
