#include "DesignCanvas.h"

#include "PagePainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace report {

namespace {

constexpr int CaptionHeight = 18; // band caption strip, pixels
constexpr int Gap = 6;            // between bands
constexpr double Snap = 0.5;      // mm

double snap(double mm) {
    return std::round(mm / Snap) * Snap;
}

} // namespace

DesignCanvas::DesignCanvas(Layout& layout, QWidget* parent) : QWidget(parent), m_layout(layout) {
    setObjectName("designCanvas");
    setMouseTracking(false);
    layoutChanged();
}

double DesignCanvas::pxPerMm() const {
    return logicalDpiX() / 25.4 * 1.5;
}

void DesignCanvas::layoutChanged() {
    double h = 0;
    for (const Band& b : m_layout.bands)
        h += CaptionHeight + b.height * pxPerMm() + Gap;
    setFixedSize(int(m_layout.paper.pageWidth() * pxPerMm()) + 2, int(h) + 2);
    if (m_band >= m_layout.bands.size() ||
        (m_band >= 0 && m_element >= m_layout.bands[m_band].elements.size()))
        select(-1, -1);
    update();
}

double DesignCanvas::bandTop(int band) const {
    double y = 0;
    for (int i = 0; i < band; ++i)
        y += CaptionHeight + m_layout.bands[i].height * pxPerMm() + Gap;
    return y + CaptionHeight;
}

QRectF DesignCanvas::elementRect(int band, int element) const {
    const QRectF mm = m_layout.bands[band].elements[element].rect;
    const double k = pxPerMm();
    const double x0 = m_layout.paper.marginLeft * k;
    return QRectF(x0 + mm.x() * k, bandTop(band) + mm.y() * k, mm.width() * k, mm.height() * k).normalized();
}

QRectF DesignCanvas::handleRect(const QRectF& r) const {
    return QRectF(r.bottomRight() - QPointF(4, 4), QSizeF(8, 8));
}

void DesignCanvas::select(int band, int element) {
    m_band = band;
    m_element = element;
    update();
    emit selectionChanged();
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
        p.fillRect(caption, b == m_band && m_element < 0 ? QColor(160, 190, 230) : QColor(215, 215, 215));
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
        p.scale(1.5, 1.5);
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
            if (b == m_band && i == m_element) {
                p.setPen(QPen(Qt::blue, 1));
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                p.fillRect(handleRect(r), Qt::blue);
            }
        }
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (m_band >= 0 && m_element >= 0 && handleRect(elementRect(m_band, m_element)).contains(pos)) {
        m_drag = Drag::Resize;
    } else {
        int band = -1, element = -1;
        for (int b = 0; b < m_layout.bands.size() && band < 0; ++b) {
            const double top = bandTop(b);
            if (pos.y() < top - CaptionHeight || pos.y() > top + m_layout.bands[b].height * pxPerMm())
                continue;
            band = b;
            for (int i = int(m_layout.bands[b].elements.size()) - 1; i >= 0 && element < 0; --i)
                if (elementRect(b, i).adjusted(-2, -2, 2, 2).contains(pos))
                    element = i;
        }
        select(band, element);
        m_drag = element >= 0 ? Drag::Move : Drag::None;
    }
    if (m_drag != Drag::None) {
        m_dragStart = pos;
        m_startRect = m_layout.bands[m_band].elements[m_element].rect;
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (m_drag == Drag::None)
        return;
    const QPointF d = (e->position() - m_dragStart) / pxPerMm();
    QRectF& r = m_layout.bands[m_band].elements[m_element].rect;
    if (m_drag == Drag::Move)
        r.moveTopLeft(QPointF(snap(m_startRect.x() + d.x()), snap(m_startRect.y() + d.y())));
    else
        r.setSize(QSizeF(snap(m_startRect.width() + d.x()), snap(m_startRect.height() + d.y())));
    update();
    emit elementChanged();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    m_drag = Drag::None;
}

} // namespace report
