// The designer's drawing surface: the bands from top to bottom, elements moved and resized with the mouse.
#pragma once

#include "ReportLayout.h"

#include <QWidget>

namespace report {

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    DesignCanvas(Layout& layout, QWidget* parent = nullptr);

    // The selection: a band, and an element of it or -1 for the band itself.
    int selectedBand() const { return m_band; }
    int selectedElement() const { return m_element; }
    void select(int band, int element);
    // Where an element is drawn, in widget pixels.
    QRectF elementRect(int band, int element) const;
    void layoutChanged(); // after bands or the paper changed

signals:
    void selectionChanged();
    void elementChanged(); // moved or resized with the mouse

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double pxPerMm() const;
    double bandTop(int band) const; // pixels, where the band's area begins (below its caption)
    QRectF handleRect(const QRectF& r) const;

    Layout& m_layout;
    int m_band = -1;
    int m_element = -1;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPointF m_dragStart;
    QRectF m_startRect;
};

} // namespace report
