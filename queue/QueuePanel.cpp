/*
 * Builds the queue page: call buttons sit above a registration row, a grid over the data module's
 * qwcx set, a four-panel status bar, and popup menus for moving and deleting rows. Each slot
 * checks its inputs, gets a connected data module through connected(), hands the work to free rule
 * functions and shows their result. Call texts go both to LastCall, which mirrors into epdhm, and
 * to the status panels. BitBtn58's enabled state marks a pending inserted topic. The session's
 * selectedRowId, set by grid clicks, is where the list returns after an edit.
 */
#include "queue/QueuePanel.h"

#include "app/DateField.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "app/xls.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"
#include "queue/TopicBox.h"
#include "queue/gjcxts.h"
#include "queue/movets.h"
#include "queue/rules/Calls.h"
#include "queue/rules/LastCall.h"
#include "queue/rules/Moves.h"
#include "queue/rules/Topics.h"
#include "queue/rules/WaitingDeletes.h"
#include "queue/rules/WaitingList.h"
#include "queue/tfgl.h"
#include "queue/xgxmz.h"

#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>
#include <limits>

namespace {

// Gives the action an object name besides its caption and returns it so the caller can connect it.
QAction* addItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

} // namespace

// m_lastCall is a child of the panel; dm, session and settings are held as references and must
// outlive it.
QueuePanel::QueuePanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent)
    : QWidget(parent), m_lastCall(new LastCall(this)), m_dm(dm), m_session(session), m_settings(settings) {
    setObjectName(QStringLiteral("QueuePanel"));
    auto* box = named<QGroupBox>(this, QStringLiteral("GroupBoxQueue"), QStringLiteral("呼叫排队内容"));
    auto* list = named<QGroupBox>(box, QStringLiteral("GroupBoxWaiting"), QStringLiteral("待呼叫的内容列表"));
    // buildMenus hooks its move menu onto DBGrid13, so it has to run after buildGrid; the layouts
    // below use widgets from every build step.
    buildTopPanel(box);
    buildRegistration(list);
    buildGrid(list);
    buildStatusBar();
    buildMenus();

    auto* top = new QHBoxLayout;
    // Only these four call buttons are laid out; the rest made by buildTopPanel stay hidden.
    for (QWidget* w : {static_cast<QWidget*>(BitBtn58), static_cast<QWidget*>(BitBtn87),
                       static_cast<QWidget*>(BitBtn75), static_cast<QWidget*>(BitBtn69)})
        top->addWidget(w);
    top->addStretch();

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("登记内容"), list));
    entry->addWidget(Edit50, 2);
    entry->addWidget(new QLabel(QStringLiteral("议题"), list));
    entry->addWidget(cbyt, 2);
    entry->addWidget(new QLabel(QStringLiteral("所在日期"), list));
    entry->addWidget(Edit55);
    auto* buttons = new QHBoxLayout;
    // BitBtn82 takes a place in the row but was hidden by buildRegistration.
    for (QPushButton* b : {BitBtn71, BitBtn72, BitBtn73, BitBtn74, BitBtn76, BitBtn86, BitBtn82})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* listLayout = new QVBoxLayout(list);
    listLayout->addLayout(entry);
    listLayout->addLayout(buttons);
    listLayout->addWidget(DBGrid13, 1);
    // Adding sbzt to the list layout moves it from the panel into the list box, under the grid.
    listLayout->addWidget(sbzt);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(top);
    boxLayout->addWidget(list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

void QueuePanel::buildTopPanel(QWidget* box) {
    BitBtn58 = namedButton(box, QStringLiteral("BitBtn58"), QStringLiteral("按顺序呼叫 F2"));
    BitBtn87 = namedButton(box, QStringLiteral("BitBtn87"), QStringLiteral("插队设置下一个议题"));
    BitBtn75 = namedButton(box, QStringLiteral("BitBtn75"), QStringLiteral("插队议题特呼 F5"));
    BitBtn69 = namedButton(box, QStringLiteral("BitBtn69"), QStringLiteral("重呼 F4"));
    BitBtn78 = namedButton(box, QStringLiteral("BitBtn78"), QStringLiteral("开始(正在)开会 F5"));
    BitBtn60 = namedButton(box, QStringLiteral("BitBtn60"), QStringLiteral("呼叫下一个 F3"));
    // The next-call button is forwarded straight to nextCallRequested with a plain connect, so its
    // handling lies with whoever listens.
    connect(BitBtn60, &QPushButton::clicked, this, &QueuePanel::nextCallRequested);
    auto* callLabel = named<QLabel>(box, QStringLiteral("Label59"), QStringLiteral("呼叫姓名"));
    epdhm = namedEdit(box, QStringLiteral("epdhm"));
    // Every LastCall change is copied into epdhm, even though the field is hidden.
    connect(m_lastCall, &LastCall::changed, epdhm, &QLineEdit::setText);
    auto* filterLabel = named<QLabel>(box, QStringLiteral("Label60"), QStringLiteral("议题"));
    cbytcx = named<QComboBox>(box, QStringLiteral("cbytcx"));
    // These stay created and wired but hidden; BitBtn78 runs the same slot as BitBtn75.
    for (QWidget* hidden :
         {static_cast<QWidget*>(BitBtn78), static_cast<QWidget*>(BitBtn60), static_cast<QWidget*>(callLabel),
          static_cast<QWidget*>(epdhm), static_cast<QWidget*>(filterLabel), static_cast<QWidget*>(cbytcx)})
        hidden->setVisible(false);

    connectGuarded(BitBtn58, &QPushButton::clicked, this, &QueuePanel::N7Click);
    connectGuarded(BitBtn87, &QPushButton::clicked, this, &QueuePanel::BitBtn87Click);
    connectGuarded(BitBtn75, &QPushButton::clicked, this, &QueuePanel::N12Click);
    connectGuarded(BitBtn78, &QPushButton::clicked, this, &QueuePanel::N12Click);
    connectGuarded(BitBtn69, &QPushButton::clicked, this, &QueuePanel::N9Click);
    // activated fires only on a user choice, so fillTopics selecting 所有 in code does not run the
    // filter.
    connectGuarded(cbytcx, &QComboBox::activated, this, &QueuePanel::cbytcxChange);
}

void QueuePanel::buildRegistration(QWidget* list) {
    Edit50 = namedEdit(list, QStringLiteral("Edit50"));
    BitBtn71 = namedButton(list, QStringLiteral("BitBtn71"), QStringLiteral("保存"));
    BitBtn72 = namedButton(list, QStringLiteral("BitBtn72"), QStringLiteral("修改"));
    BitBtn73 = namedButton(list, QStringLiteral("BitBtn73"), QStringLiteral("删除"));
    BitBtn74 = namedButton(list, QStringLiteral("BitBtn74"), QStringLiteral("刷新当日数据"));
    // The button carries its own name as caption; clicking it fills Edit50 with a padding sample
    // of the configured department-name length.
    BitBtn82 = namedButton(list, QStringLiteral("BitBtn82"), QStringLiteral("BitBtn82"));
    BitBtn82->setVisible(false);
    BitBtn76 = namedButton(list, QStringLiteral("BitBtn76"), QStringLiteral("导出Excel"));
    BitBtn86 = namedButton(list, QStringLiteral("BitBtn86"), QStringLiteral("查询待呼叫内容"));
    cbyt = newTopicBox(list);
    Edit55 = DateField::create(list, QStringLiteral("Edit55"), QStringLiteral("BitBtn85"));
    // After a date is picked, focus moves to 保存, so registration can go on from the keyboard.
    Edit55->setFocusAfterPick(BitBtn71);
    // Tab follows the registration row as it reads: content, topic, day, then 保存.
    setTabOrder(Edit50, cbyt);
    setTabOrder(cbyt, Edit55);
    setTabOrder(Edit55, BitBtn71);

    // Enter in the content field goes through Edit50KeyPress, which clicks 保存.
    connectGuarded(Edit50, &QLineEdit::returnPressed, this, &QueuePanel::Edit50KeyPress);
    connectGuarded(BitBtn71, &QPushButton::clicked, this, &QueuePanel::BitBtn71Click);
    connectGuarded(BitBtn72, &QPushButton::clicked, this, &QueuePanel::BitBtn72Click);
    connectGuarded(BitBtn73, &QPushButton::clicked, this, &QueuePanel::BitBtn73Click);
    connectGuarded(BitBtn74, &QPushButton::clicked, this, &QueuePanel::BitBtn74Click);
    connectGuarded(BitBtn82, &QPushButton::clicked, this, &QueuePanel::BitBtn82Click);
    connectGuarded(BitBtn76, &QPushButton::clicked, this, &QueuePanel::BitBtn76Click);
    connectGuarded(BitBtn86, &QPushButton::clicked, this, &QueuePanel::BitBtn86Click);
}

void QueuePanel::buildGrid(QWidget* list) {
    DBGrid13 = named<ListGrid>(list, QStringLiteral("DBGrid13"));
    DBGrid13->setSelection(ListGrid::Selection::Rows);
    DBGrid13->setWheelMovesRow(true);
    // qwcx backs both the grid and the slots that read the current row; the columns are a 57-wide
    // row-number column, then dqyt, xm and sj.
    DBGrid13->setDataSet(&m_dm.qwcx, {GridColumn::rowNumbers(57),
                                      {QStringLiteral("议题"), QStringLiteral("dqyt"), 200},
                                      {QStringLiteral("内容"), QStringLiteral("xm"), 240},
                                      {QStringLiteral("所在日期"), QStringLiteral("sj"), 160}});
    // A click only records the row's iid in the session; it starts no database work.
    connectGuarded(DBGrid13, &DataGrid::rowClicked, this, &QueuePanel::DBGrid13CellClick);
}

void QueuePanel::buildStatusBar() {
    sbzt = named<QStatusBar>(this, QStringLiteral("sbzt"));
    sbzt->setSizeGripEnabled(false);
    // Panels 0 and 2 are raised, centred captions; panels 1 and 3, 320 wide, hold the called and
    // next texts written by showCall and showNextTopic.
    const int widths[4] = {100, 320, 100, 320};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = named<QLabel>(sbzt, QStringLiteral("sbztPanel%1").arg(i + 1));
        m_panels[i]->setFixedWidth(widths[i]);
        if (i % 2 == 0) {
            m_panels[i]->setAlignment(Qt::AlignCenter);
            m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        }
        sbzt->addWidget(m_panels[i]);
    }
    m_panels[0]->setText(QStringLiteral("当前议题"));
    m_panels[2]->setText(QStringLiteral("下一个议题"));
}

void QueuePanel::buildMenus() {
    popmov = named<QMenu>(this, QStringLiteral("popmov"));
    connectGuarded(addItem(popmov, QStringLiteral("N16"), QStringLiteral("往前移1位")), &QAction::triggered,
                   this, &QueuePanel::N16Click);
    popmov->addSeparator();
    connectGuarded(addItem(popmov, QStringLiteral("N18"), QStringLiteral("往后移1位")), &QAction::triggered,
                   this, &QueuePanel::N18Click);
    popmov->addSeparator();
    connectGuarded(addItem(popmov, QStringLiteral("N20"), QStringLiteral("往前移(多位移动)")),
                   &QAction::triggered, this, &QueuePanel::N20Click);
    popmov->addSeparator();
    connectGuarded(addItem(popmov, QStringLiteral("N22"), QStringLiteral("往后移(多位移动)")),
                   &QAction::triggered, this, &QueuePanel::N22Click);
    DBGrid13->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid13, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popmov->popup(DBGrid13->viewport()->mapToGlobal(pos)); });

    popdel = named<QMenu>(this, QStringLiteral("popdel"));
    connectGuarded(addItem(popdel, QStringLiteral("MenuItem1"), QStringLiteral("删除选中的一行记录")),
                   &QAction::triggered, this, &QueuePanel::MenuItem1Click);
    popdel->addSeparator();
    connectGuarded(addItem(popdel, QStringLiteral("MenuItem3"), QStringLiteral("删除当日所有待呼叫记录")),
                   &QAction::triggered, this, &QueuePanel::MenuItem3Click);
    popdel->addSeparator();
    connectGuarded(addItem(popdel, QStringLiteral("N14"), QStringLiteral("删除不是当日的所有待呼叫记录")),
                   &QAction::triggered, this, &QueuePanel::N14Click);
}

void QueuePanel::setRegistrationDay(const QString& date) {
    Edit55->setText(date);
}

// cbyt gets the topics with no selection and empty text, so 保存 refuses until a topic is chosen;
// cbytcx puts 所有 before the same topics and selects it.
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
    // Only the ordered-call button follows the flag; the insert and special-call buttons are
    // enabled either way.
    BitBtn58->setEnabled(!pending);
    BitBtn87->setEnabled(true);
    BitBtn75->setEnabled(true);
}

void QueuePanel::focusRegistration() {
    Edit50->setFocus();
}

QString QueuePanel::statusPanelText(int panel) const {
    // panel counts from 1: statusPanelText(2) returns the called text held in m_panels[1].
    return m_panels[panel - 1]->text();
}

void QueuePanel::showCall(const CallPanels& panels) {
    m_panels[1]->setText(panels.called);
    showNextTopic(panels.next);
}

void QueuePanel::showNextTopic(const QString& text) {
    m_panels[3]->setText(text);
}

bool QueuePanel::listHasRows() const {
    // Looks only at the data set already loaded and makes no connection.
    return m_dm.qwcx.isOpen() && !m_dm.qwcx.isEmpty();
}

TDemoDM& QueuePanel::connected() {
    // Slots reach the database through here, so the connection is made with the current settings
    // before the data module is used.
    m_dm.EnsureConnection(m_settings);
    return m_dm;
}

// Calls ---------------------------------------------------------------------------------------------

void QueuePanel::N7Click() {
    // A disabled BitBtn58 is the marker left by BitBtn87Click: an inserted topic must be
    // special-called before calling in order again.
    if (!BitBtn58->isEnabled()) {
        Msg::info(QStringLiteral("您有设置插队议题，请先点击“特呼”"));
        return;
    }
    TDemoDM& dm = connected();
    // After the first show only a reload that failed (the database was unreachable) leaves the list
    // closed: show it again, so that the first call after the database returns works.
    if (!dm.qwcx.isOpen())
        LoadTodayWaitingList(dm);
    // The topic is chosen under the queue's lock: another desk may have called the shown one.
    const std::optional<CalledTopic> call = dm.qwcx.isEmpty() ? std::nullopt : CallInOrder(dm, m_settings);
    // With nothing to call, the list is reloaded to show the current state, and focus returns to
    // registration only where Edit50 can take it.
    if (!call) {
        LoadTodayWaitingList(dm);
        Msg::info(QStringLiteral("没有待呼叫的内容，请先登记！"));
        if (Edit50->isVisible() && Edit50->isEnabled())
            Edit50->setFocus();
        return;
    }
    // Settings are saved only after a successful call; the topic then reaches LastCall, and so
    // epdhm, and the panels get the texts.
    m_settings.Save();
    m_lastCall->set(call->topic);
    showCall(call->panels);
}

void QueuePanel::N12Click() {
    // The dialog offers today's waiting topics with the stored next topic preset.
    TFormtfgl dialog(QStringLiteral("插队议题特呼"), TodayWaitingTopics(m_dm), StoredNextTopic(m_dm),
                     window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString topic = dialog.topic();
    if (topic.isEmpty()) {
        Msg::info(QStringLiteral("议题不能为空！"));
        return;
    }
    // The last call is set before CallTopic runs, so N9Click repeats this topic from now on.
    m_lastCall->set(topic);
    showCall(CallTopic(connected(), m_settings, topic));
    m_settings.Save();
    // A special call ends any pending insert, so ordered calling is allowed again.
    BitBtn58->setEnabled(true);
    BitBtn87->setEnabled(true);
    BitBtn75->setEnabled(true);
}

void QueuePanel::BitBtn87Click() {
    TFormtfgl dialog(QStringLiteral("插队设置下一个议题"), TodayWaitingTopics(m_dm), QString(), window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString topic = dialog.topic();
    if (topic.isEmpty()) {
        Msg::info(QStringLiteral("议题不能为空！"));
        return;
    }
    // Panel 4 shows what SetNextTopic returns; BitBtn58 is then disabled so N7Click refuses until
    // a special call.
    showNextTopic(SetNextTopic(connected(), m_settings, topic));
    m_settings.Save();
    BitBtn58->setEnabled(false);
    BitBtn75->setEnabled(true);
}

void QueuePanel::N15Click() {
    // Clears the pending insert in both places, the button and the stored settings, and saves
    // them.
    BitBtn58->setEnabled(true);
    ClearSpecialCallPending(m_settings);
    m_settings.Save();
}

void QueuePanel::N9Click() {
    // A repeat call needs a text in LastCall, which only an ordered or special call sets.
    if (m_lastCall->text().isEmpty()) {
        Msg::info(QStringLiteral("请先顺序呼叫后，再点重呼！"));
        return;
    }
    showCall(Recall(connected(), m_settings, m_lastCall->text()));
}

// Registration ---------------------------------------------------------------------------------------

void QueuePanel::BitBtn71Click() {
    // Fields are checked in row order (content, topic, day) and focus goes to the first empty one.
    if (Edit50->text().isEmpty()) {
        Msg::info(QStringLiteral("登记内容不能为空！"));
        Edit50->setFocus();
        return;
    }
    if (cbyt->currentText().isEmpty()) {
        Msg::info(QStringLiteral("议题不能为空！"));
        cbyt->setFocus();
        return;
    }
    if (Edit55->text().isEmpty()) {
        Msg::info(QStringLiteral("所在日期不能为空！"));
        Edit55->setFocus();
        return;
    }
    // The trimmed text is written back, so the field and the registered entry match.
    Edit50->setText(Edit50->text().trimmed());
    TDemoDM& dm = connected();
    RegisterEntry(dm, Edit50->text(), cbyt->currentText(), Edit55->text(), m_settings.deptNameLength());
    Edit50->clear();
    Edit50->setFocus();
    // The day is passed as normalised by Convert::normalDateText, not as typed.
    LoadWaitingListThrough(dm, Convert::normalDateText(Edit55->text()));
}

void QueuePanel::Edit50KeyPress() {
    if (Edit50->text().isEmpty()) {
        Msg::info(QStringLiteral("请输入姓名！"));
        Edit50->setFocus();
        return;
    }
    // click() goes through the guarded connection to BitBtn71Click and does nothing while the
    // button is disabled.
    BitBtn71->click();
}

void QueuePanel::BitBtn72Click() {
    TDemoDM& dm = connected();
    if (!listHasRows())
        return;
    SqlDataSet& list = dm.qwcx;
    EntryEdit edit;
    // Id, old topic and old day come from the row current when 修改 was pressed and are read before
    // the dialog, so EditEntry receives both old and new values.
    edit.iid = list.value(QStringLiteral("iid")).toLongLong();
    edit.oldTopic = list.text(QStringLiteral("dqyt"));
    edit.oldDay = list.text(QStringLiteral("drq"));
    TFormxgxmz dialog({list.text(QStringLiteral("xm")), edit.oldTopic, edit.oldDay}, TopicNames(dm),
                      window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const EntryFields fields = dialog.entry();
    edit.text = fields.text;
    edit.topic = fields.topic;
    edit.dayText = fields.day;
    EditEntry(dm, edit, m_settings.deptNameLength());
    // After reopening, the list returns to the row last clicked, which need not be the edited one,
    // or to row 0 when that id is not found.
    list.reopen();
    if (!list.locate(QStringLiteral("iid"), m_session.selectedRowId))
        list.setCurrentRow(0);
}

void QueuePanel::DBGrid13CellClick(int row) {
    if (!listHasRows() || row < 0)
        return;
    // The row index given by the grid is read directly, not the data set's current row.
    m_session.selectedRowId = m_dm.qwcx.valueAt(row, QStringLiteral("iid")).toInt();
}

void QueuePanel::BitBtn74Click() {
    // Reloads today's waiting list after making sure of the connection.
    LoadTodayWaitingList(connected());
}

void QueuePanel::BitBtn82Click() {
    Edit50->setText(PaddingSample(m_settings.deptNameLength()));
}

void QueuePanel::cbytcxChange() {
    // The displayed text is passed as it stands, 所有 included.
    FilterWaitingList(connected(), cbytcx->currentText());
}

// Moves ---------------------------------------------------------------------------------------------

void QueuePanel::N16Click() {
    if (!listHasRows())
        return;
    TDemoDM& dm = connected();
    // -1 moves the current row's group one place earlier; a message comes back only at the top
    // edge, and is shown.
    const QString message = MoveTopicGroupOneStep(dm, dm.qwcx.text(QStringLiteral("zdhm")), -1);
    if (!message.isEmpty())
        Msg::info(message);
}

void QueuePanel::N18Click() {
    if (!listHasRows())
        return;
    TDemoDM& dm = connected();
    const QString message = MoveTopicGroupOneStep(dm, dm.qwcx.text(QStringLiteral("zdhm")), +1);
    if (!message.isEmpty())
        Msg::info(message);
}

void QueuePanel::N20Click() {
    moveSeveral(false);
}
void QueuePanel::N22Click() {
    moveSeveral(true);
}

void QueuePanel::moveSeveral(bool forward) {
    if (!listHasRows())
        return;
    // The group is the row that was current when the menu was chosen.
    const QString zdhm = m_dm.qwcx.text(QStringLiteral("zdhm"));
    // Stays 0 when the dialog is cancelled, and MoveTopicGroupBy returns at once for 0.
    qint64 places = 0;
    {
        // The dialog lives only in this block, so it is destroyed before the database work.
        TFormmovets dialog(forward ? QStringLiteral("后移位数") : QStringLiteral("前移位数"), window());
        if (dialog.exec() == QDialog::Accepted) {
            const QString typed = dialog.places();
            if (typed.isEmpty()) {
                Msg::info(forward ? QStringLiteral("后移位数不能为空!")
                                  : QStringLiteral("前移位数不能为空!"));
                return;
            }
            places = Convert::toInt(typed);
            // toInt's result is held as qint64 and checked against the int range before the cast
            // below.
            if (places > std::numeric_limits<int>::max())
                throw ConversionError(QStringLiteral("'%1'不是有效的整数").arg(typed));
        }
    }
    // Backward moves negate the count: 3 typed for 前移 becomes -3.
    const QString message = MoveTopicGroupBy(connected(), zdhm, int(forward ? places : -places));
    if (!message.isEmpty())
        Msg::info(message);
}

// Deletes and the list query ---------------------------------------------------------------------------

void QueuePanel::BitBtn73Click() {
    // 删除 opens the delete menu at the mouse position rather than deleting directly.
    popdel->popup(QCursor::pos());
}

void QueuePanel::MenuItem1Click() {
    if (!listHasRows())
        return;
    const SqlDataSet& list = m_dm.qwcx;
    // The confirmation names the current row's xm; the delete then uses that row's iid and dqyt.
    if (!Msg::ask(QStringLiteral("您确定要删除你选择的这一行记录吗？姓名为：") +
                  list.text(QStringLiteral("xm"))))
        return;
    DeleteWaitingEntry(connected(), list.value(QStringLiteral("iid")).toLongLong(),
                       list.text(QStringLiteral("dqyt")));
}

void QueuePanel::MenuItem3Click() {
    if (!listHasRows())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除当日的所有待呼叫记录吗？")))
        return;
    // The day-wide delete runs only after confirmation, and the menu item does nothing while the
    // list is empty.
    DeleteTodayWaitingEntries(connected());
}

void QueuePanel::N14Click() {
    if (!listHasRows())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除不是当日的所有待呼叫记录吗？")))
        return;
    DeleteOtherDaysWaitingEntries(connected());
}

void QueuePanel::BitBtn86Click() {
    // The advanced query dialog gets the data module directly, and the query runs without going
    // through connected().
    TFormgjcxts dialog(m_dm, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QueryWaitingList(m_dm, dialog.topic(), dialog.fromDay(), dialog.toDay());
}

void QueuePanel::BitBtn76Click() {
    // Export runs only while qwcx is open with rows and is silent otherwise.
    if (listHasRows())
        ExportGridSkipFirst(m_dm.qwcx, DBGrid13);
}
