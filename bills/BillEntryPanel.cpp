#include "bills/BillEntryPanel.h"

#include "app/rules/DataMod.h"
#include "bills/ComboRefill.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>

BillEntryPanel::BillEntryPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BillEntryPanel"));
    GroupBox1 = named<QGroupBox>(this, QStringLiteral("GroupBox1"), QString());
    GroupBox2 = named<QGroupBox>(this, QStringLiteral("GroupBox2"), QStringLiteral("输入一行商品记录"));
    GroupBox3 =
        named<QGroupBox>(this, QStringLiteral("GroupBox3"), QStringLiteral("双击下面网格的一行记录可以修改"));

    ComboBox2 = named<QComboBox>(GroupBox1, QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox4 = named<QComboBox>(GroupBox1, QStringLiteral("ComboBox4"));
    ComboBox4->setVisible(false);
    cbzh = named<QComboBox>(GroupBox1, QStringLiteral("cbzh"));
    cbzh->setEditable(true);
    ComboBox5 = named<QComboBox>(GroupBox1, QStringLiteral("ComboBox5"));
    ComboBox5->setEditable(true);
    auto* header = new QFormLayout(GroupBox1);
    header->addRow(QStringLiteral("收银员"), ComboBox2);
    header->addRow(QStringLiteral("桌号"), cbzh);
    header->addRow(QStringLiteral("收款方式"), ComboBox5);

    BitBtn9 = namedButton(GroupBox3, QStringLiteral("BitBtn9"), QStringLiteral("新增一张单据"));
    DBGrid1 = named<QTableView>(GroupBox3, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&DemoDM->qsplsb);
    auto* lines = new QVBoxLayout(GroupBox3);
    lines->addWidget(BitBtn9);
    lines->addWidget(DBGrid1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3, 1);
    // Present but not shown in the delivered configuration.
    setVisible(false);
}

void BillEntryPanel::fillStaff(const QStringList& names) {
    for (QComboBox* box : {ComboBox2, ComboBox4}) {
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(-1);
    }
}

void BillEntryPanel::setCashier(const QString& name) {
    ComboBox2->setEditText(name);
}

void BillEntryPanel::fillTableNumbers(const QStringList& numbers) {
    RefillKeepingText(cbzh, numbers);
}

void BillEntryPanel::fillPayMethods(const QStringList& methods) {
    RefillKeepingText(ComboBox5, methods);
}
