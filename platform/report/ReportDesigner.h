// The modal layout designer: bands and elements on a canvas, a property panel, paper, preview and saving.
#pragma once

#include "ReportLayout.h"

#include <QDialog>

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
    void addElement(ElementType type);
    void deleteSelected();
    void editPaper();
    void preview();

protected:
    void reject() override; // asks to save changes

private:
    QWidget* buildElementPanel();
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
    DesignCanvas* m_canvas;
    QStackedWidget* m_panels;
    // element properties
    QLineEdit* m_text;
    QFontComboBox* m_font;
    QDoubleSpinBox* m_size;
    QCheckBox* m_bold;
    QComboBox* m_align;
    QCheckBox* m_wrap;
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
    QCheckBox* m_newPage;
};

} // namespace report
