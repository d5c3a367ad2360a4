#include "queue/HistoryPanel.h"

#include "app/DataMod.h"
#include "platform/ui/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

HistoryPanel::HistoryPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HistoryPanel"));
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxHistory"), QStringLiteral("查询条件"));
    auto* row = new QHBoxLayout(box);
    const DateRange range = addDateRange(row, box, QStringLiteral("Edit43"), QStringLiteral("Edit44"));
    Edit43 = range.from;
    Edit44 = range.to;
    row->addWidget(new QLabel(QStringLiteral("内容"), box));
    Edit42 = namedEdit(box, QStringLiteral("Edit42"));
    row->addWidget(Edit42);
    BitBtn61 = namedButton(box, QStringLiteral("BitBtn61"), QStringLiteral("查询"));
    row->addWidget(BitBtn61);
    row->addStretch();
    DBGrid12 = named<QTableView>(this, QStringLiteral("DBGrid12"));
    DBGrid12->setModel(&DemoDM->qpdcx);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(DBGrid12, 1);
}

void HistoryPanel::setDefaults(const QString& today) {
    Edit42->clear();
    Edit43->setText(today);
    Edit44->setText(today);
}
