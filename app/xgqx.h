// xgqx: the rights dialog of an operator, one check box per right name.
#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

class TFormxgqx : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgqx(QWidget* parent = nullptr);

    // Checks exactly the boxes whose right name is a piece of the rights text.
    void showRights(const QString& rightsText);
    // The names of the checked boxes, in the fixed order.
    QStringList checkedRights() const;

private:
    QCheckBox *cqx1, *cqx2, *cqx3, *cqx4, *cqx5, *cqx6, *cqx7;
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 返回

    QList<QCheckBox*> m_boxes;
};
