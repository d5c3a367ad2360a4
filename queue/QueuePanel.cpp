#include "queue/QueuePanel.h"

#include "app/DataMod.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

QueuePanel::QueuePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QueuePanel"));
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxQueue"), QStringLiteral("呼叫排队内容"));

    BitBtn58 = namedButton(box, QStringLiteral("BitBtn58"), QStringLiteral("按顺序呼叫 F2"));
    BitBtn87 = namedButton(box, QStringLiteral("BitBtn87"), QStringLiteral("插队设置下一个议题"));
    BitBtn75 = namedButton(box, QStringLiteral("BitBtn75"), QStringLiteral("插队议题特呼 F5"));
    auto* filterLabel = new QLabel(QStringLiteral("议题"), box);
    cbytcx = named<QComboBox>(box, QStringLiteral("cbytcx"));
    filterLabel->setVisible(false);
    cbytcx->setVisible(false);

    auto* list = named<QGroupBox>(box, QStringLiteral("GroupBoxWaiting"), QStringLiteral("待呼叫的内容列表"));
    cbyt = named<QComboBox>(list, QStringLiteral("cbyt"));
    cbyt->setEditable(true);
    cbyt->setCompleter(nullptr);
    cbyt->setMaxVisibleItems(33);
    Edit55 = namedEdit(list, QStringLiteral("Edit55"));
    DBGrid13 = named<QTableView>(list, QStringLiteral("DBGrid13"));
    DBGrid13->setModel(&DemoDM->qwcx);

    auto* top = new QHBoxLayout;
    top->addWidget(BitBtn58);
    top->addWidget(BitBtn87);
    top->addWidget(BitBtn75);
    top->addWidget(filterLabel);
    top->addWidget(cbytcx);
    top->addStretch();
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("议题"), list));
    entry->addWidget(cbyt, 1);
    entry->addWidget(new QLabel(QStringLiteral("所在日期"), list));
    entry->addWidget(Edit55);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addLayout(entry);
    listLayout->addWidget(DBGrid13, 1);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(top);
    boxLayout->addWidget(list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

void QueuePanel::setRegistrationDay(const QString& date) { Edit55->setText(date); }

void QueuePanel::fillTopics(const QStringList& topics) {
    cbyt->clear();
    cbyt->setEditText(QString());
    cbytcx->clear();
    cbytcx->addItem(QStringLiteral("所有"));
    cbytcx->addItems(topics);
    cbyt->addItems(topics);
    cbyt->setCurrentIndex(-1);
    cbytcx->setCurrentIndex(0);
}

void QueuePanel::setSpecialCallPending(bool pending) {
    BitBtn58->setEnabled(!pending);
    BitBtn87->setEnabled(true);
    BitBtn75->setEnabled(true);
}
