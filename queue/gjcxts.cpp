// gjcxts: the conditions of the waiting-list query.
#include "queue/gjcxts.h"

#include "app/DateField.h"
#include "platform/data/Convert.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Widgets.h"
#include "queue/TopicBox.h"
#include "queue/rules/Topics.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

// A dialog with a topic box and a date range whose fields FormShow fills again each time the
// program shows it.
TFormgjcxts::TFormgjcxts(TDemoDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("Formgjcxts"));
    setWindowTitle(QStringLiteral("待呼叫内容查询条件"));
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBox1"), QStringLiteral("查询条件"));
    cbyt = newTopicBox(box);
    Edit55 = DateField::create(box, QStringLiteral("Edit55"), QStringLiteral("BitBtn85"));
    Edit1 = DateField::create(box, QStringLiteral("Edit1"), QStringLiteral("BitBtn3"));
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    auto* back = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    // Picking a day moves the focus on: from the first date to the second, then to 确定.
    Edit55->setFocusAfterPick(Edit1);
    Edit1->setFocusAfterPick(BitBtn1);
    setDialogButtons(this, BitBtn1, back);

    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("议题"), cbyt);
    form->addRow(QStringLiteral("所在日期从"), Edit55);
    form->addRow(QStringLiteral("到"), Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
}

void TFormgjcxts::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only a
    // show by the program resets the fields, so conditions already chosen survive a restore.
    if (!event->spontaneous())
        FormShow();
}

void TFormgjcxts::FormShow() {
    const QDate today = Convert::today();
    // The default range runs from today to 30 days after today.
    Edit55->setText(Convert::dateText(today));
    Edit1->setText(Convert::dateText(today.addDays(30)));
    cbyt->clear();
    // "所有" comes first and is selected, so no topic limit applies unless one is picked; the topics
    // follow in list order.
    cbyt->addItem(QStringLiteral("所有"));
    cbyt->addItems(TopicNames(m_dm));
    cbyt->setCurrentIndex(0);
}

QString TFormgjcxts::topic() const {
    // The box also takes typed text, so the topic returned may be one that is not in the list.
    return cbyt->currentText();
}

QString TFormgjcxts::fromDay() const {
    // Returned as typed; nothing here checks that it is a valid day.
    return Edit55->text();
}

QString TFormgjcxts::toDay() const {
    return Edit1->text();
}
