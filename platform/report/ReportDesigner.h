// The modal layout designer: a field list, bands and elements on a canvas with rulers, a property panel,
// undo and redo, copying, aligning, paper, zoom, preview and saving.
#pragma once

#include "ReportLayout.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QStackedWidget;

namespace report {

class DesignCanvas;
class Report;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(Report& report, QWidget* parent = nullptr);

    DesignCanvas* canvas() const { return m_canvas; }
    const Layout& layout() const { return m_layout; }

public slots:
    bool save();
    bool saveAs();
    void addElement(ElementType type);
    void deleteSelected();
    void deleteBand();
    void editPaper();
    void preview();
    void undo();
    void redo();
    void copy();
    void paste();
    // Lines the selection up with its first element.
    void alignLeft();
    void alignRight();
    void alignTop();
    void sameWidth();

protected:
    void reject() override; // asks to save changes

private:
    QWidget* buildFieldList();
    QWidget* buildCanvasArea();
    QWidget* buildElementPanel();
    bool saveTo(const QString& path);
    // Takes a copy for undo before a change; repeated edits from one source make one step.
    void changing(const QObject* source = nullptr);
    void restored(); // after undo or redo
    void insertField(const QString& reference);
    void addFieldElement(int band, QPointF mm, const QString& reference);
    void alignSelection(const std::function<void(QRectF&, const QRectF&)>& apply);
    void setZoom(int index);
    QWidget* buildBandPanel();
    QDoubleSpinBox* mmSpin(const char* name);
    void addBand(BandType type);
    void showSelection();
    void applyElement();
    void applyBand();
    Element* selectedElement();
    Band* selectedBand();

    Report& m_report;
    Layout m_layout;
    bool m_modified = false;
    bool m_filling = false;
    QList<Layout> m_undo;
    QList<Layout> m_redo;
    const QObject* m_lastSource = nullptr;
    QList<Element> m_clipboard;
    QComboBox* m_zoomBox;
    QList<QWidget*> m_rulers;
    DesignCanvas* m_canvas;
    QStackedWidget* m_panels;
    // element properties
    QLineEdit* m_text;
    QFontComboBox* m_font;
    QDoubleSpinBox* m_size;
    QCheckBox* m_bold;
    QComboBox* m_align;
    QCheckBox* m_wrap;
    QCheckBox* m_shrink;
    QCheckBox* m_hideEmpty;
    QLineEdit* m_format;
    QCheckBox* m_frame[4];
    QDoubleSpinBox* m_x;
    QDoubleSpinBox* m_y;
    QDoubleSpinBox* m_w;
    QDoubleSpinBox* m_h;
    QDoubleSpinBox* m_lineWidth;
    QLineEdit* m_field;
    QLineEdit* m_file;
    // band properties
    QDoubleSpinBox* m_bandHeight;
    QCheckBox* m_stretch;
    QCheckBox* m_shrinkBand;
    QCheckBox* m_newPage;
};

} // namespace report
