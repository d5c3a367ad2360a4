// The designer's drawing surface: the bands from top to bottom; elements selected by click, Shift-click or
// a rubber band, moved and resized together with the mouse or nudged with the arrow keys; fields dropped in.
#pragma once

#include "ReportLayout.h"

#include <QWidget>

namespace report {

struct ElementRef {
    int band = -1;
    int element = -1;
    bool operator==(const ElementRef&) const = default;
};

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    DesignCanvas(Layout& layout, QWidget* parent = nullptr);

    // The current band, and its first selected element or -1 for the band itself.
    int selectedBand() const { return m_band; }
    int selectedElement() const { return m_selection.isEmpty() ? -1 : m_selection.first().element; }
    const QList<ElementRef>& selection() const { return m_selection; }
    void select(int band, int element);
    void setSelection(int band, const QList<ElementRef>& elements);
    // Where an element is drawn, in widget pixels.
    QRectF elementRect(int band, int element) const;
    void layoutChanged(); // after bands or the paper changed

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double pxPerMm() const;
    double bandTop(int band) const; // pixels, where the band's area begins (below its caption)
    // Moves the selected elements by the given mm.
    void moveSelection(QPointF mm);

    static constexpr const char* FieldMime = "application/x-report-field";

signals:
    void selectionChanged();
    void aboutToChange();  // before the canvas changes the layout (undo takes a copy)
    void elementChanged(); // moved or resized
    void fieldDropped(int band, QPointF mm, const QString& reference);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QRectF handleRect(const QRectF& r) const;
    int bandAt(double y) const;
    ElementRef elementAt(QPointF pos) const;
    bool isSelected(int band, int element) const;

    Layout& m_layout;
    double m_zoom = 1.5;
    int m_band = -1;
    QList<ElementRef> m_selection;
    enum class Drag { None, Move, Resize, Rubber } m_drag = Drag::None;
    bool m_dragChanged = false;
    QPointF m_dragStart;
    QPointF m_dragNow;
    QList<QRectF> m_startRects; // of the selection, when the drag began
};

} // namespace report
