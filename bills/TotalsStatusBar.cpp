/*
 * Builds the label panels of the totals bar and writes the three figure texts of a SumTotals into
 * them, leaving the captions as they are.
 */
#include "bills/TotalsStatusBar.h"

#include "bills/rules/RoundedSums.h"

#include <QLabel>

TotalsStatusBar::TotalsStatusBar(QWidget* parent, const QString& name) : QStatusBar(parent) {
    setObjectName(name);
    setSizeGripEnabled(false);
    // Even indexes hold the captions and odd indexes start empty, which is why showTotals writes
    // only to 2 * i + 1.
    const QString titles[6] = {QStringLiteral("总数量"),       {}, QStringLiteral("总金额"), {},
                               QStringLiteral("折扣后总金额"), {}};
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = new QLabel(titles[i], this);
        m_panels[i]->setObjectName(name + QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setFixedWidth(140);
        addWidget(m_panels[i]);
    }
}

void TotalsStatusBar::showTotals(const SumTotals& totals) {
    const QStringList texts = totals.texts();
    // texts() must give at least three entries: text i lands on panel index 2i+1, so 0, 1 and 2 go
    // to 1, 3 and 5.
    for (int i = 0; i < 3; ++i)
        m_panels[2 * i + 1]->setText(texts[i]);
}

QString TotalsStatusBar::panelText(int panel) const {
    return m_panels[panel]->text();
}
