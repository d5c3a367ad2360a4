#include "bills/QueryPages.h"

#include "app/DateField.h"
#include "bills/ComboRefill.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace {

QLineEdit* labelledEdit(QBoxLayout* row, QWidget* parent, const QString& label, const QString& name) {
    row->addWidget(new QLabel(label, parent));
    QLineEdit* e = namedEdit(parent, name);
    row->addWidget(e);
    return e;
}

QComboBox* paymentFilter(QBoxLayout* row, QWidget* parent, const QString& name) {
    row->addWidget(new QLabel(QStringLiteral("收款方式"), parent));
    auto* box = named<QComboBox>(parent, name);
    box->setEditable(true);
    row->addWidget(box);
    return box;
}

QStringList withAll(const QStringList& methods) {
    return QStringList{QStringLiteral("所有")} + methods;
}

} // namespace

BillSummaryPanel::BillSummaryPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BillSummaryPanel"));
    auto* row = new QHBoxLayout(this);
    const DateRange r = addDateRange(row, this, QStringLiteral("Edit19"), QStringLiteral("BitBtn24"),
                                     QStringLiteral("Edit20"), QStringLiteral("BitBtn25"));
    Edit19 = r.from;
    Edit20 = r.to;
    Edit17 = labelledEdit(row, this, QStringLiteral("客户"), QStringLiteral("Edit17"));
    Edit16 = labelledEdit(row, this, QStringLiteral("单据号"), QStringLiteral("Edit16"));
    ComboBox8 = paymentFilter(row, this, QStringLiteral("ComboBox8"));
    row->addStretch();
}

void BillSummaryPanel::setDefaults(const QString& from, const QString& to) {
    Edit19->setText(from);
    Edit20->setText(to);
    Edit17->clear();
    Edit16->clear();
}

void BillSummaryPanel::fillPayMethods(const QStringList& methods) {
    RefillKeepingText(ComboBox8, withAll(methods));
}

SalesAnalysisPanel::SalesAnalysisPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesAnalysisPanel"));
    auto* row = new QHBoxLayout(this);
    const DateRange r = addDateRange(row, this, QStringLiteral("Edit34"), QStringLiteral("BitBtn34"),
                                     QStringLiteral("Edit35"), QStringLiteral("BitBtn35"));
    Edit34 = r.from;
    Edit35 = r.to;
    row->addStretch();
}

void SalesAnalysisPanel::setDefaults(const QString& from, const QString& to) {
    Edit34->setText(from);
    Edit35->setText(to);
}
