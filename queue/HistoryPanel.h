// The page of the called history: a date range, a content filter and the history grid.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

class HistoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPanel(QWidget* parent = nullptr);

    void setDefaults(const QString& today);

    QLineEdit* Edit42; // 内容
    QLineEdit* Edit43; // 日期从
    QLineEdit* Edit44; // 到
    QPushButton* BitBtn61; // 查询
    QTableView* DBGrid12;
};
