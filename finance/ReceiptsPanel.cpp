#include "finance/ReceiptsPanel.h"

#include "app/DateField.h"
#include "platform/ui/Widgets.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

ReceiptsPanel::ReceiptsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReceiptsPanel"));
    auto* tabs = named<QTabWidget>(this, QStringLiteral("PageControl1"));
    auto* receipts = new QWidget(tabs);
    auto* row = new QHBoxLayout(receipts);
    const DateRange r = addDateRange(row, receipts, QStringLiteral("Edit71"), QStringLiteral("BitBtn88"),
                                     QStringLiteral("Edit72"), QStringLiteral("BitBtn91"));
    Edit71 = r.from;
    Edit72 = r.to;
    row->addStretch();
    tabs->addTab(receipts, QStringLiteral("收款管理"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("财务收款账期对账管理"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

void ReceiptsPanel::setDefaults(const QString& from, const QString& to) {
    Edit71->setText(from);
    Edit72->setText(to);
}
