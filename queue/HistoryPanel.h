// The page "已呼叫查询": the called history of a date range, its export, and announcing a row again.
#pragma once

#include <QWidget>

class TDemoDM;
class DateField;
class ListGrid;
class QAction;
class QLineEdit;
class QMenu;
class TGlobal;
class QPushButton;

class HistoryPanel : public QWidget {
    Q_OBJECT
public:
    HistoryPanel(TDemoDM& dm, TGlobal& settings, QWidget* parent = nullptr);

    // First show: the content filter emptied and both days today.
    void setDefaults(const QString& today);
    // Runs the query again with the current conditions.
    void reload();

Q_SIGNALS:
    // A history row is announced again: its text becomes the current call.
    void callTextChanged(const QString& text);

public Q_SLOTS:
    void BitBtn61Click();
    void BitBtn62Click();
    void MenuItem4Click();

private:
    TDemoDM& m_dm;
    TGlobal& m_settings;
    QLineEdit* Edit42;     // 内容
    DateField* Edit43;     // 日期从, with its ">>>" button BitBtn63
    DateField* Edit44;     // 到, with its ">>>" button BitBtn64
    QPushButton* BitBtn61; // 查询
    QPushButton* BitBtn62; // 导出Excel
    ListGrid* DBGrid12;
    QMenu* PopupMenu3;
    QAction* MenuItem4; // 呼叫选中的记录
};
