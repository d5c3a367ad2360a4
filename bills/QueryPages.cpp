/*
 * Builds the bill query row: a date range, three labelled text filters and an editable
 * payment-method box, placed left to right in one horizontal row that ends in a stretch.
 * setDefaults and fillPayMethods refill these controls later; both dereference the pointers stored
 * by the constructor, so they work only on a constructed panel.
 */
#include "bills/QueryPages.h"

#include "app/DateField.h"
#include "bills/ComboRefill.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace {

// Adds the caption label first and then the named edit, so each label sits directly before its
// field in the row.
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

// Puts "所有" in front of the given methods, e.g. {"A","B"} becomes {"所有","A","B"}; an empty list
// gives just {"所有"}.
QStringList withAll(const QStringList& methods) {
    return QStringList{QStringLiteral("所有")} + methods;
}

} // namespace

BillQueryPanel::BillQueryPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BillQueryPanel"));
    auto* row = new QHBoxLayout(this);
    const DateRange r = addDateRange(row, this, QStringLiteral("Edit14"), QStringLiteral("BitBtn18"),
                                     QStringLiteral("Edit15"), QStringLiteral("BitBtn19"));
    Edit14 = r.from;
    Edit15 = r.to;
    Edit11 = labelledEdit(row, this, QStringLiteral("单据号"), QStringLiteral("Edit11"));
    Edit12 = labelledEdit(row, this, QStringLiteral("客户"), QStringLiteral("Edit12"));
    Edit13 = labelledEdit(row, this, QStringLiteral("商品"), QStringLiteral("Edit13"));
    ComboBox7 = paymentFilter(row, this, QStringLiteral("ComboBox7"));
    row->addStretch();
}

// Only the number, customer and goods filters are cleared; the payment filter keeps whatever text
// it had.
void BillQueryPanel::setDefaults(const QString& from, const QString& to) {
    Edit14->setText(from);
    Edit15->setText(to);
    Edit11->clear();
    Edit12->clear();
    Edit13->clear();
}

void BillQueryPanel::fillPayMethods(const QStringList& methods) {
    RefillKeepingText(ComboBox7, withAll(methods));
}
