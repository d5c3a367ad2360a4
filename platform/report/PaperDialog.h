// Editing the paper of a layout: size, continuous roll, orientation and margins.
#pragma once

#include "ReportLayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace report {

class PaperDialog : public QDialog {
    Q_OBJECT
public:
    PaperDialog(const Paper& paper, QWidget* parent = nullptr);
    Paper paper() const;

private:
    QDoubleSpinBox* spin(double value);

    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QCheckBox* m_roll;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_bottom;
};

} // namespace report
