// The condition dialog of a master-data search: one text under "输入查询条件", "确定" and "返回".
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class SearchConditionDialog : public QDialog {
    Q_OBJECT
public:
    SearchConditionDialog(const QString& objectName, const QString& caption, const QString& label,
                          QWidget* parent);

    // The typed condition.
    QString condition() const;

private:
    QLineEdit* Edit1;
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 返回
};
