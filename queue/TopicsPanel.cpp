/*
 * Builds the topic settings page from three group boxes: the topic list over qyt with add and
 * delete, the meeting name, and the padding width edit. Topic changes emit topicsChanged and
 * reopen the list, so the queue's topic boxes are filled again. load must run when the page is
 * shown to fill the grid and both edits. Keys typed into the width edit go through eventFilter,
 * which asks Edit53KeyPress whether to let each key through.
 */
#include "queue/TopicsPanel.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"
#include "queue/rules/Topics.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

bool Edit53KeyPress(const QString& keyText) {
    // Keys with no text, such as arrows, pass unfiltered.
    if (keyText.isEmpty())
        return true;
    const QChar key = keyText.front();
    // Only the first character is looked at; a digit key passes.
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return true;
    // Backspace and Esc as typed characters; Tab moves the focus and Delete types nothing.
    return key == QLatin1Char('\b') || key == QChar(0x1b) || key == QLatin1Char('\t') || key == QChar(0x7f);
}

TopicsPanel::TopicsPanel(TDemoDM& dm, TGlobal& settings, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings) {
    setObjectName(QStringLiteral("TopicsPanel"));
    auto* layout = new QHBoxLayout(this);
    // Stretch 2:1:1 gives the topic list half the width.
    layout->addWidget(buildTopics(), 2);
    layout->addWidget(buildMeetingName(), 1);
    layout->addWidget(buildNameLength(), 1);
    // The buttons exist only after the build calls above, so the connections must come after them.
    connectGuarded(BitBtn79, &QPushButton::clicked, this, &TopicsPanel::BitBtn79Click);
    connectGuarded(BitBtn80, &QPushButton::clicked, this, &TopicsPanel::BitBtn80Click);
    connectGuarded(BitBtn84, &QPushButton::clicked, this, &TopicsPanel::BitBtn84Click);
    connectGuarded(BitBtn83, &QPushButton::clicked, this, &TopicsPanel::BitBtn83Click);
}

QWidget* TopicsPanel::buildTopics() {
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxTopics"), QStringLiteral("议题设置"));
    Edit51 = namedEdit(box, QStringLiteral("Edit51"));
    BitBtn79 = namedButton(box, QStringLiteral("BitBtn79"), QStringLiteral("保存"));
    BitBtn80 = namedButton(box, QStringLiteral("BitBtn80"), QStringLiteral("删除"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("议题"), box));
    row->addWidget(Edit51, 1);
    row->addWidget(BitBtn79);
    row->addWidget(BitBtn80);
    DBGrid14 = named<ListGrid>(box, QStringLiteral("DBGrid14"));
    DBGrid14->setSelection(ListGrid::Selection::Cells);
    // One column, the dqyt field headed 议题名称, 360 wide.
    DBGrid14->setDataSet(&m_dm.qyt, {{QStringLiteral("议题名称"), QStringLiteral("dqyt"), 360}});
    auto* column = new QVBoxLayout(box);
    column->addLayout(row);
    column->addWidget(DBGrid14, 1);
    return box;
}

QWidget* TopicsPanel::buildMeetingName() {
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxMeetingName"), QStringLiteral("会议名称设置"));
    Edit54 = namedEdit(box, QStringLiteral("Edit54"));
    BitBtn84 = namedButton(box, QStringLiteral("BitBtn84"), QStringLiteral("保存"));
    auto* column = new QVBoxLayout(box);
    column->addWidget(new QLabel(QStringLiteral("会议名称"), box));
    column->addWidget(Edit54);
    column->addWidget(BitBtn84);
    column->addStretch();
    return box;
}

QWidget* TopicsPanel::buildNameLength() {
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxNameLength"), QStringLiteral("部门名称长度"));
    Edit53 = namedEdit(box, QStringLiteral("Edit53"));
    // Typed characters go through the key filter; an input method would pass around it.
    Edit53->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit53->installEventFilter(this);
    BitBtn83 = namedButton(box, QStringLiteral("BitBtn83"), QStringLiteral("保存"));
    auto* column = new QVBoxLayout(box);
    column->addWidget(new QLabel(QStringLiteral("长度"), box));
    column->addWidget(Edit53);
    column->addWidget(BitBtn83);
    column->addStretch();
    return box;
}

bool TopicsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit53 && event->type() == QEvent::KeyPress)
        return !Edit53KeyPress(static_cast<QKeyEvent*>(event)->text());
    return QWidget::eventFilter(watched, event);
}

void TopicsPanel::load() {
    // The grid's query is opened and both edits are filled from the stored values.
    OpenTopicList(m_dm);
    Edit53->setText(m_settings.deptNameLength());
    Edit54->setText(MeetingName(m_dm));
}

void TopicsPanel::reloadTopics() {
    // The queue's topic boxes refill on this signal, then the grid's own list is reopened.
    Q_EMIT topicsChanged();
    OpenTopicList(m_dm);
}

void TopicsPanel::BitBtn79Click() {
    if (Edit51->text().isEmpty()) {
        Msg::info(QStringLiteral("议题不能为空！"));
        Edit51->setFocus();
        return;
    }
    AddTopic(m_dm, Edit51->text());
    // Cleared only after AddTopic returned; if it throws, the typed topic stays in the edit.
    Edit51->clear();
    reloadTopics();
}

void TopicsPanel::BitBtn80Click() {
    // An empty list has no record to delete, so nothing is asked.
    if (m_dm.qyt.isEmpty())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除你选择的这行记录吗？")))
        return;
    // The record removed is qyt's current one, found by its iid.
    DeleteTopic(m_dm, m_dm.qyt.value(QStringLiteral("iid")));
    reloadTopics();
}

void TopicsPanel::BitBtn84Click() {
    if (Edit54->text().isEmpty()) {
        Msg::info(QStringLiteral("会议名称不能为空！"));
        Edit54->setFocus();
        return;
    }
    // The meeting name is passed to the data module only, so no settings are saved here.
    SaveMeetingName(m_dm, Edit54->text());
    Msg::info(QStringLiteral("保存成功！"));
}

void TopicsPanel::BitBtn83Click() {
    // The edit shows the text SaveDeptNameLength returns, which may differ from the typed one.
    Edit53->setText(SaveDeptNameLength(m_settings, Edit53->text()));
    m_settings.Save();
    Msg::info(QStringLiteral("保存成功！"));
}
