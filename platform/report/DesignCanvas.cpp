/*
 * Draws a report Layout as a stack of bands and edits it in place through the held reference. Each
 * band is a caption strip above a white area, scaled from millimetres to pixels by pxPerMm. The
 * selection is a current band plus a list of element references. A mouse press picks resize, move,
 * rubber band or a Shift toggle; mouse moves and the release then apply it. Every change of
 * geometry is preceded by aboutToChange and followed by elementChanged. layoutChanged must follow
 * any change to the bands or paper, so the widget is resized and a selection that no longer exists
 * is dropped.
 */
#include "DesignCanvas.h"

#include "PagePainter.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace report {

namespace {

constexpr int CaptionHeight = 18; // band caption strip, pixels
constexpr int Gap = 6;            // between bands
constexpr double Snap = 0.5;      // mm, for the mouse
constexpr double Nudge = 0.1;     // mm, an arrow key; with Shift 1 mm

// Rounds to the nearest half millimetre: 3.26 mm gives 3.5, and 3.24 gives 3.0.
double snap(double mm) {
    return std::round(mm / Snap) * Snap;
}

} // namespace

DesignCanvas::DesignCanvas(Layout& layout, QWidget* parent) : QWidget(parent), m_layout(layout) {
    setObjectName("designCanvas");
    // StrongFocus lets a click or Tab give the canvas focus, so the arrow keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    layoutChanged();
}

double DesignCanvas::pxPerMm() const {
    // Logical dots per inch over 25.4 mm per inch, times the zoom: at 96 dpi and zoom 1.5 this is
    // about 5.67 pixels per mm.
    return logicalDpiX() / 25.4 * m_zoom;
}

void DesignCanvas::setZoom(double zoom) {
    m_zoom = zoom;
    layoutChanged();
}

void DesignCanvas::layoutChanged() {
    double h = 0;
    for (const Band& b : m_layout.bands)
        h += CaptionHeight + b.height * pxPerMm() + Gap;
    setFixedSize(int(m_layout.paper.pageWidth() * pxPerMm()) + 2, int(h) + 2);
    // Removing bands or elements can leave the current band or a selected reference past the end.
    // The whole selection is then cleared, not trimmed.
    const bool stale =
        m_band >= m_layout.bands.size() ||
        std::any_of(m_selection.begin(), m_selection.end(), [this](const ElementRef& r) {
            return r.band >= m_layout.bands.size() || r.element >= m_layout.bands[r.band].elements.size();
        });
    if (stale)
        select(-1, -1);
    update();
}

double DesignCanvas::bandTop(int band) const {
    double y = 0;
    for (int i = 0; i < band; ++i)
        y += CaptionHeight + m_layout.bands[i].height * pxPerMm() + Gap;
    // Adds the full height of every band above, then skips this band's own caption, so band 0
    // starts at 18 pixels.
    return y + CaptionHeight;
}

QRectF DesignCanvas::elementRect(int band, int element) const {
    const QRectF mm = m_layout.bands[band].elements[element].rect;
    const double k = pxPerMm();
    const double x0 = m_layout.paper.marginLeft * k;
    // normalized() keeps the rectangle positive even for an element stored with a negative width
    // or height.
    return QRectF(x0 + mm.x() * k, bandTop(band) + mm.y() * k, mm.width() * k, mm.height() * k).normalized();
}

QRectF DesignCanvas::handleRect(const QRectF& r) const {
    // An 8-pixel square centred on the bottom-right corner; its size does not follow the zoom.
    return QRectF(r.bottomRight() - QPointF(4, 4), QSizeF(8, 8));
}

bool DesignCanvas::isSelected(int band, int element) const {
    return m_selection.contains(ElementRef{band, element});
}

void DesignCanvas::select(int band, int element) {
    // An element of -1 selects only the band, with an empty element list.
    setSelection(band, element >= 0 ? QList<ElementRef>{{band, element}} : QList<ElementRef>{});
}

void DesignCanvas::setSelection(int band, const QList<ElementRef>& elements) {
    m_band = band;
    m_selection = elements;
    update();
    // Emitted on every call, even when the selection did not change.
    emit selectionChanged();
}

int DesignCanvas::bandAt(double y) const {
    for (int b = 0; b < m_layout.bands.size(); ++b) {
        const double top = bandTop(b);
        // The hit range covers the caption strip and the area but not the gap below, so a y in a
        // gap gives -1.
        if (y >= top - CaptionHeight && y <= top + m_layout.bands[b].height * pxPerMm())
            return b;
    }
    return -1;
}

ElementRef DesignCanvas::elementAt(QPointF pos) const {
    const int band = bandAt(pos.y());
    if (band < 0)
        return {};
    // Searched from the last element down, so where elements overlap, the later one in the list
    // wins. Each rectangle gets a 2-pixel margin for hitting.
    for (int i = int(m_layout.bands[band].elements.size()) - 1; i >= 0; --i)
        if (elementRect(band, i).adjusted(-2, -2, 2, 2).contains(pos))
            return {band, i};
    // A point in a band but on no element gives the band with element -1.
    return {band, -1};
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const double k = pxPerMm();
    const double width = m_layout.paper.pageWidth() * k;
    const Paper& paper = m_layout.paper;
    for (int b = 0; b < m_layout.bands.size(); ++b) {
        const Band& band = m_layout.bands[b];
        const double top = bandTop(b);
        const QRectF caption(0, top - CaptionHeight, width, CaptionHeight);
        p.fillRect(caption,
                   b == m_band && m_selection.isEmpty() ? QColor(160, 190, 230) : QColor(215, 215, 215));
        p.setPen(Qt::black);
        p.setFont(QFont());
        p.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, bandTitle(band.type));
        const QRectF area(0, top, width, band.height * k);
        p.fillRect(area, Qt::white);
        p.setPen(QPen(QColor(200, 200, 255), 0, Qt::DashLine));
        p.drawLine(QPointF(paper.marginLeft * k, top), QPointF(paper.marginLeft * k, area.bottom()));
        p.drawLine(QPointF(width - paper.marginRight * k, top),
                   QPointF(width - paper.marginRight * k, area.bottom()));

        // Elements as they print, field references shown as written.
        PreparedPage page;
        for (const Element& e : band.elements) {
            PageItem item{e, {}};
            item.element.rect.translate(paper.marginLeft, top / k);
            if (e.type != ElementType::Picture)
                page.items.append(item);
        }
        p.save();
        p.scale(m_zoom, m_zoom);
        paintPage(p, page);
        p.restore();
        for (int i = 0; i < band.elements.size(); ++i) {
            const QRectF r = elementRect(b, i);
            if (band.elements[i].type == ElementType::Picture) {
                p.setPen(QPen(Qt::darkGreen, 0, Qt::DashLine));
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter, QStringLiteral("图片"));
            } else if (band.elements[i].type == ElementType::Text) {
                p.setPen(QPen(QColor(180, 180, 180), 0, Qt::DotLine));
                p.drawRect(r);
            }
            // The selection frame is drawn one pixel outside the element, with the resize handle
            // on its corner.
            if (isSelected(b, i)) {
                p.setPen(QPen(Qt::blue, 1));
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                p.fillRect(handleRect(r), Qt::blue);
            }
        }
    }
    if (m_drag == Drag::Rubber) {
        p.setPen(QPen(Qt::blue, 0, Qt::DashLine));
        p.setBrush(QColor(0, 0, 255, 30));
        p.drawRect(QRectF(m_dragStart, m_dragNow).normalized());
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    m_dragStart = m_dragNow = pos;
    m_dragChanged = false;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Handles are tested before elements, so a handle lying over a neighbour still starts a
    // resize.
    const bool onHandle = std::any_of(m_selection.begin(), m_selection.end(), [&](const ElementRef& r) {
        return handleRect(elementRect(r.band, r.element)).contains(pos);
    });
    const ElementRef hit = elementAt(pos);
    if (onHandle) {
        m_drag = Drag::Resize;
    } else if (hit.element < 0) {
        if (!shift)
            select(hit.band, -1);
        m_drag = hit.band >= 0 ? Drag::Rubber : Drag::None;
    } else if (shift) {
        // Shift-click toggles the element. The other selected elements are kept only if they are
        // in the same band, and no drag follows.
        QList<ElementRef> selection = hit.band == m_band ? m_selection : QList<ElementRef>{};
        if (!selection.removeOne(hit))
            selection.append(hit);
        setSelection(hit.band, selection);
        m_drag = Drag::None;
    } else {
        // Pressing an element that is already selected keeps the whole selection, so all of it
        // moves together.
        if (!isSelected(hit.band, hit.element))
            select(hit.band, hit.element);
        m_drag = Drag::Move;
    }
    // Saved in selection order; mouseMoveEvent pairs m_startRects[i] with m_selection[i].
    m_startRects.clear();
    for (const ElementRef& r : m_selection)
        m_startRects.append(m_layout.bands[r.band].elements[r.element].rect);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    m_dragNow = e->position();
    if (m_drag == Drag::Rubber) {
        update();
        return;
    }
    if (m_drag == Drag::None || m_selection.isEmpty())
        return;
    // aboutToChange fires once per drag, on the first motion, so a click without motion records no
    // undo step.
    if (!m_dragChanged) {
        emit aboutToChange();
        m_dragChanged = true;
    }
    // The offset is always taken from the press point and applied to the saved rectangles, so
    // snapping does not build up. At 5.67 px/mm a 10-pixel drag is 1.76 mm, and a start x of 20 mm
    // snaps to 22 mm.
    const QPointF d = (m_dragNow - m_dragStart) / pxPerMm();
    for (int i = 0; i < m_selection.size(); ++i) {
        QRectF& r = m_layout.bands[m_selection[i].band].elements[m_selection[i].element].rect;
        const QRectF& start = m_startRects[i];
        if (m_drag == Drag::Move)
            r.moveTopLeft(QPointF(snap(start.x() + d.x()), snap(start.y() + d.y())));
        else
            r.setSize(QSizeF(std::max(0.0, snap(start.width() + d.x())),
                             std::max(0.0, snap(start.height() + d.y()))));
    }
    update();
    emit elementChanged();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (m_drag == Drag::Rubber) {
        // Only elements of the band where the drag began are caught, whatever other bands the
        // rectangle crosses. With Shift they are added to the current selection.
        const QRectF area = QRectF(m_dragStart, e->position()).normalized();
        QList<ElementRef> selection =
            (e->modifiers() & Qt::ShiftModifier) ? m_selection : QList<ElementRef>{};
        const int band = bandAt(m_dragStart.y());
        for (int i = 0; band >= 0 && i < m_layout.bands[band].elements.size(); ++i)
            if (area.intersects(elementRect(band, i)) && !selection.contains(ElementRef{band, i}))
                selection.append({band, i});
        setSelection(band, selection);
    }
    m_drag = Drag::None;
    update();
}

void DesignCanvas::moveSelection(QPointF mm) {
    // Without a selection nothing moves and no undo step is recorded.
    if (m_selection.isEmpty())
        return;
    emit aboutToChange();
    // Each call is its own undo step, and unlike mouse moves these offsets are not snapped, so 0.1
    // mm steps stay exact.
    for (const ElementRef& r : m_selection)
        m_layout.bands[r.band].elements[r.element].rect.translate(mm);
    update();
    emit elementChanged();
}

void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    const double step = (e->modifiers() & Qt::ShiftModifier) ? 1.0 : Nudge;
    switch (e->key()) {
    case Qt::Key_Left:
        moveSelection({-step, 0});
        break;
    case Qt::Key_Right:
        moveSelection({step, 0});
        break;
    case Qt::Key_Up:
        moveSelection({0, -step});
        break;
    case Qt::Key_Down:
        moveSelection({0, step});
        break;
    default:
        // Other keys go to QWidget, which ignores them so the parent receives them.
        QWidget::keyPressEvent(e);
    }
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags carrying a field reference are accepted, so no other drop reaches dropEvent.
    if (e->mimeData()->hasFormat(FieldMime))
        e->acceptProposedAction();
}

void DesignCanvas::dropEvent(QDropEvent* e) {
    const QPointF pos = e->position();
    const int band = bandAt(pos.y());
    if (band < 0)
        return;
    const double k = pxPerMm();
    // x is measured from the left margin and can be negative. y is clamped at zero because a drop
    // on the caption strip still counts as this band.
    const QPointF mm(snap(pos.x() / k - m_layout.paper.marginLeft),
                     snap(std::max(0.0, pos.y() - bandTop(band)) / k));
    // The canvas adds no element itself; that is left to whatever receives fieldDropped.
    emit fieldDropped(band, mm, QString::fromUtf8(e->mimeData()->data(FieldMime)));
    e->acceptProposedAction();
}

} // namespace report
