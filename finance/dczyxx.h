// dczyxx: the summary-text picker "摘要信息查询" over qzy; "选择" closes it with Accepted, "返回" and Esc
// with Rejected. The caller reads the chosen text from qzy's current row.
#pragma once

#include <QDialog>

class ListGrid;
class QLineEdit;
class QPushButton;
class TDemoDM;

class TFormdczyxx : public QDialog {
    Q_OBJECT
public:
    TFormdczyxx(TDemoDM& dm, QWidget* parent);

public Q_SLOTS:
    void spSkinButton1Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Edit1;           // 摘要名称
    QPushButton* spSkinButton1; // 查询
    QPushButton* BitBtn1;       // 选择
    QPushButton* BitBtn2;       // 返回
    QPushButton* BitBtn3;       // 删除
    ListGrid* DBGrid1;

    // Double click and Enter in the grid choose only when there is a row to choose.
    void chooseWithRows();

    TDemoDM& m_dm;
};
