// The page "销售分析": the saved bill lines of a date range summed per customer or per goods, with
// the totals of the range and the export of the list shown.
#pragma once

#include <QWidget>

class DateField;
class ListGrid;
class QPushButton;
class QRadioButton;
class TDemoDM;
class TGlobal;
struct Session;
class TotalsStatusBar;

class SalesAnalysisPanel : public QWidget {
    Q_OBJECT
public:
    SalesAnalysisPanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent = nullptr);

    // First show: the last 30 days up to today.
    void setDefaults(const QString& from, const QString& to);

public Q_SLOTS:
    void BitBtn32Click();
    void BitBtn33Click();
    void rb1Click();
    void rb2Click();

private:
    DateField* Edit34;     // 日期从, ">>>" BitBtn34
    DateField* Edit35;     // 到, ">>>" BitBtn35
    QRadioButton* rb1;     // 按客户
    QRadioButton* rb2;     // 按商品
    QPushButton* BitBtn32; // 查询
    QPushButton* BitBtn33; // 导出到Excel
    ListGrid* DBGrid8;     // per customer (qfx)
    ListGrid* DBGrid9;     // per goods (qfx)
    TotalsStatusBar* sb4;

    void buildGrids();
    ListGrid* shownGrid() const;

    TDemoDM& m_dm;
    TGlobal& m_settings;
    Session& m_session;
};
