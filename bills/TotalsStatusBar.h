// The totals bar under a query list: six panels of width 140 holding "总数量", the total quantity,
// "总金额", the total amount, "折扣后总金额" and the total discounted amount.
#pragma once

#include <QStatusBar>

class QLabel;
struct SumTotals;

class TotalsStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TotalsStatusBar(QWidget* parent, const QString& name);

    // Panels 2, 4 and 6 (counting from 1) take the three figures.
    void showTotals(const SumTotals& totals);
    // The text of a panel, 0..5.
    QString panelText(int panel) const;

private:
    QLabel* m_panels[6];
};
