/*
 * Builds the main window: ten tab pages, each a scroll area around a vertical layout, holding the
 * queue, bill, finance, history, voice, master-data and topic panels that share the data module,
 * settings and session. Hidden popup-menu actions carry the function keys as window shortcuts and
 * pass them on to the panels. On its first show the window centres itself and then, through a
 * queued call, opens the login; the lock timer, the default dates and the lists are set up only
 * after a successful login. Closing after login closes queries, disconnects and backs up the local
 * database, and each tab change reloads the page that becomes current.
 */
#include "shell/main.h"

#include "app/OperatorsBox.h"
#include "app/dl.h"
#include "app/dyzl.h"
#include "app/qcsj.h"
#include "app/rules/AutoBackup.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Operators.h"
#include "app/rules/Rights.h"
#include "app/rules/temp.h"
#include "app/xtbf.h"
#include "app/zxbz.h"
#include "bills/BillEntryPanel.h"
#include "bills/CompanyDataBox.h"
#include "bills/DetailQueryPanel.h"
#include "bills/ListSettingBoxes.h"
#include "bills/MasterDataBoxes.h"
#include "bills/PrintSettingsBox.h"
#include "bills/RemarksBox.h"
#include "bills/SalesAnalysisPanel.h"
#include "bills/SummaryPanel.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/TableNumbers.h"
#include "finance/ReceiptsPanel.h"
#include "finance/cwskgl.h"
#include "platform/data/Convert.h"
#include "platform/ui/CopyProgress.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"
#include "queue/HistoryPanel.h"
#include "queue/QueuePanel.h"
#include "queue/SpokenCalls.h"
#include "queue/SuffixBox.h"
#include "queue/TopicsPanel.h"
#include "queue/VoicePanel.h"
#include "queue/rules/CallListImport.h"
#include "queue/rules/LastCall.h"
#include "queue/rules/Speech.h"
#include "queue/rules/Topics.h"
#include "queue/rules/WaitingList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFont>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

// Sets process-wide defaults: the application name, the font for widgets that do not set their
// own, and the default message-box title.
void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("meetingroom"));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    Msg::setDefaultTitle(ApplicationTitle);
}

TFormmain::TFormmain(TDemoDM& dm, TGlobal& settings, QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_settings(settings) {
    setObjectName(QStringLiteral("Formmain"));
    setWindowTitle(ApplicationTitle);
    // 1024×720, reduced to the screen's available area when that is smaller in either direction.
    resize(QSize(1024, 720).boundedTo(screen()->availableGeometry().size()));

    pg1 = named<QTabWidget>(this, QStringLiteral("pg1"));
    setCentralWidget(pg1);
    // The third argument decides whether the tab is visible; five pages (2, 3, 6, 7, 8) are
    // hidden.
    TabSheet1 = addPage(QStringLiteral("TabSheet1"), QStringLiteral("呼叫内容管理"), true);
    TabSheet2 = addPage(QStringLiteral("TabSheet2"), QStringLiteral("单据明细查询"), false);
    TabSheet3 = addPage(QStringLiteral("TabSheet3"), QStringLiteral("单据汇总"), false);
    TabSheet6 = addPage(QStringLiteral("TabSheet6"), QStringLiteral("销售分析"), false);
    TabSheet7 = addPage(QStringLiteral("TabSheet7"), QStringLiteral("财务收款管理"), false);
    TabSheet9 = addPage(QStringLiteral("TabSheet9"), QStringLiteral("已呼叫查询"), true);
    TabSheet8 = addPage(QStringLiteral("TabSheet8"), QStringLiteral("语音库设置"), false);
    TabSheet4 = addPage(QStringLiteral("TabSheet4"), QStringLiteral("基础数据管理"), true);
    TabSheet5 = addPage(QStringLiteral("TabSheet5"), QStringLiteral("在线帮助"), true);
    TabSheet10 = addPage(QStringLiteral("TabSheet10"), QStringLiteral("议题设置"), true);

    queue = new QueuePanel(m_dm, m_settings, m_session, TabSheet1);
    billEntry = new BillEntryPanel(m_dm, m_settings, m_session, TabSheet1);
    // Kept hidden; after login it holds the session's rights, one per line.
    Memo2 = named<QPlainTextEdit>(TabSheet1, QStringLiteral("Memo2"));
    Memo2->setVisible(false);
    pageLayout(TabSheet1)->addWidget(queue);
    pageLayout(TabSheet1)->addWidget(billEntry);
    pageLayout(TabSheet1)->addWidget(Memo2);
    BitBtn31 = namedButton(TabSheet1, QStringLiteral("BitBtn31"), QStringLiteral("报表设计"));
    BitBtn31->setAutoDefault(true); // Enter presses the focused button
    BitBtn31->setVisible(false);
    pageLayout(TabSheet1)->addWidget(BitBtn31);

    billQuery = new DetailQueryPanel(m_dm, m_settings, m_session, TabSheet2);
    pageLayout(TabSheet2)->addWidget(billQuery);
    connectGuarded(billQuery, &DetailQueryPanel::billChangeRequested, this, &TFormmain::changeSavedBill);
    // When the entry panel reloads the payment methods, both query panels reset theirs.
    connect(billEntry, &BillEntryPanel::payMethodsReloaded, billQuery, &DetailQueryPanel::resetPayMethods);
    billSummary = new BillSummaryPanel(m_dm, m_settings, m_session, TabSheet3);
    pageLayout(TabSheet3)->addWidget(billSummary);
    connect(billEntry, &BillEntryPanel::payMethodsReloaded, billSummary, &BillSummaryPanel::resetPayMethods);
    salesAnalysis = new SalesAnalysisPanel(m_dm, m_settings, m_session, TabSheet6);
    pageLayout(TabSheet6)->addWidget(salesAnalysis);
    receipts = new ReceiptsPanel(m_dm, m_session, TabSheet7);
    pageLayout(TabSheet7)->addWidget(receipts);
    connectGuarded(receipts, &ReceiptsPanel::statementWindowRequested, this, &TFormmain::openStatementWindow);
    history = new HistoryPanel(m_dm, m_settings, TabSheet9);
    pageLayout(TabSheet9)->addWidget(history);
    // A call text chosen in the history goes to the queue panel's LastCall.
    connect(history, &HistoryPanel::callTextChanged, &queue->lastCall(), &LastCall::set);
    topics = new TopicsPanel(m_dm, m_settings, TabSheet10);
    pageLayout(TabSheet10)->addWidget(topics);
    connect(topics, &TopicsPanel::topicsChanged, this,
            [this] { RunGuarded([this] { queue->fillTopics(TopicNames(m_dm)); }); });
    voice = new VoicePanel(m_settings, TabSheet8);
    pageLayout(TabSheet8)->addWidget(voice);
    operators = new OperatorsBox(m_dm, m_session, TabSheet4);
    pageLayout(TabSheet4)->addWidget(operators);
    connectGuarded(operators, &OperatorsBox::operatorNamesChanged, this, &TFormmain::fillStaffBoxes);
    // Placed inside the operators box's own layout, not directly in the page.
    companyData = new CompanyDataBox(m_settings, m_session, operators);
    operators->layout()->addWidget(companyData);
    buildHelpPage();
    m_deskLockTimer = new QTimer(this);
    connectGuarded(m_deskLockTimer, &QTimer::timeout, this, &TFormmain::keepDeskLock);
    // printSettings is created in buildHelpPage, so this connect has to follow that call.
    connectGuarded(BitBtn31, &QPushButton::clicked, printSettings, &PrintSettingsBox::BitBtn31Click);
    // Has to follow buildHelpPage, since it inserts above the stretch that call adds, and follow
    // the creation of billEntry, which it connects to.
    buildMasterDataBoxes();
    // Creates N1..N15, which the connects below need.
    buildPopupMenu();
    voice->fillVoiceList();
    spokenCalls = new SpokenCalls(m_dm, *queue, *voice, m_settings, this);
    connectGuarded(N8, &QAction::triggered, spokenCalls, &SpokenCalls::N8Click);
    // The queue panel's request for the next call triggers N8, so the request and F3 both reach
    // SpokenCalls::N8Click.
    connect(queue, &QueuePanel::nextCallRequested, N8, &QAction::trigger);
    connectGuarded(N7, &QAction::triggered, queue, &QueuePanel::N7Click);
    connectGuarded(N9, &QAction::triggered, queue, &QueuePanel::N9Click);
    connectGuarded(N12, &QAction::triggered, queue, &QueuePanel::N12Click);
    connectGuarded(N15, &QAction::triggered, queue, &QueuePanel::N15Click);
    connectGuarded(N1, &QAction::triggered, billEntry, &BillEntryPanel::N1Click);
    connectGuarded(N2, &QAction::triggered, billEntry, &BillEntryPanel::N2Click);
    connectGuarded(N3, &QAction::triggered, billEntry, &BillEntryPanel::N3Click);
    connectGuarded(N4, &QAction::triggered, billEntry, &BillEntryPanel::N4Click);
    connectGuarded(N5, &QAction::triggered, billEntry, &BillEntryPanel::N5Click);

    connectGuarded(pg1, &QTabWidget::currentChanged, this, &TFormmain::pg1Change);
    // Focus changes of the whole application arrive here; showFocusedBox ignores widgets outside
    // this window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showFocusedBox(now); });
}

QWidget* TFormmain::addPage(const QString& name, const QString& caption, bool tabShown) {
    // The page holds only the scroll area; all content goes into the scroll area's inner widget,
    // which pageLayout finds.
    auto* page = named<QWidget>(pg1, name);
    // A page taller or wider than the window scrolls, so a small screen reaches its last row.
    auto* scroll = named<QScrollArea>(page, name + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no stop of its own between the page's boxes
    auto* content = new QWidget;
    new QVBoxLayout(content);
    scroll->setWidget(content);
    // The page keeps the background the tab gives it.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* frame = new QVBoxLayout(page);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);
    const int index = pg1->addTab(page, caption);
    // A page whose tab is hidden is never shown, but its controls exist and its handlers run.
    pg1->setTabVisible(index, tabShown);
    return page;
}

QVBoxLayout* TFormmain::pageLayout(QWidget* page) {
    // Relies on addPage: the page's direct QScrollArea child, whose widget holds the QVBoxLayout
    // created there, which the static_cast assumes.
    auto* scroll = page->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    return static_cast<QVBoxLayout*>(scroll->widget()->layout());
}

// A box the focus reaches by Enter or by a handler comes into view as it does by Tab.
void TFormmain::showFocusedBox(QWidget* now) {
    // Ignores a null widget and any widget outside this window.
    if (!now || !isAncestorOf(now))
        return;
    // Walks up to the first scroll area that is a page of pg1, passing over scroll areas nested
    // inside panels.
    for (QWidget* w = now->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w);
            scroll && pg1->indexOf(scroll->parentWidget()) >= 0) {
            scroll->ensureWidgetVisible(now);
            return;
        }
}

void TFormmain::buildHelpPage() {
    SpeedButton27 = namedButton(TabSheet5, QStringLiteral("SpeedButton27"), QStringLiteral("在线帮助"));
    SpeedButton2 = namedButton(TabSheet5, QStringLiteral("SpeedButton2"), QStringLiteral("操作说明"));
    // Hidden, but its click handler is still connected.
    SpeedButton2->setVisible(false);
    SpeedButton1 = namedButton(TabSheet5, QStringLiteral("SpeedButton1"), QStringLiteral("清除已呼叫的数据"));
    SpeedButton36 = namedButton(TabSheet5, QStringLiteral("SpeedButton36"), QStringLiteral("数据备份"));
    SpeedButton36->setVisible(false);
    suffixes = new SuffixBox(m_dm, m_settings, TabSheet5);
    printSettings = new PrintSettingsBox(m_dm, m_settings, TabSheet5);
    remarks = new RemarksBox(m_dm, TabSheet5);
    QVBoxLayout* layout = pageLayout(TabSheet5);
    layout->addWidget(SpeedButton27);
    layout->addWidget(SpeedButton2);
    layout->addWidget(SpeedButton1);
    layout->addWidget(SpeedButton36);
    layout->addWidget(suffixes);
    layout->addWidget(printSettings);
    layout->addWidget(remarks);
    // The stretch keeps the boxes at the top; buildMasterDataBoxes inserts the payment-methods box
    // above it.
    layout->addStretch();
    connectGuarded(SpeedButton27, &QPushButton::clicked, this, &TFormmain::SpeedButton27Click);
    connectGuarded(SpeedButton2, &QPushButton::clicked, this, &TFormmain::SpeedButton2Click);
    connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TFormmain::SpeedButton1Click);
    connectGuarded(SpeedButton36, &QPushButton::clicked, this, &TFormmain::SpeedButton36Click);
}

void TFormmain::buildMasterDataBoxes() {
    customers = new CustomersBox(m_dm, m_session, TabSheet4);
    goods = new GoodsBox(m_dm, m_session, TabSheet4);
    pageLayout(TabSheet4)->addWidget(customers);
    pageLayout(TabSheet4)->addWidget(goods);
    connectGuarded(customers, &CustomersBox::importRequested, this, &TFormmain::openImportWindow);
    connectGuarded(goods, &GoodsBox::importRequested, this, &TFormmain::openImportWindow);
    paymentMethods = new PaymentMethodsBox(m_dm, TabSheet5);
    // count() - 1 is the index of the stretch, so the box goes just above it.
    pageLayout(TabSheet5)->insertWidget(pageLayout(TabSheet5)->count() - 1, paymentMethods);
    tableNumbers = new TableNumbersBox(m_dm, TabSheet8);
    pageLayout(TabSheet8)->addWidget(tableNumbers);
    connectGuarded(paymentMethods, &PaymentMethodsBox::paymentMethodsChanged, this,
                   &TFormmain::fillPayMethods);
    connectGuarded(tableNumbers, &TableNumbersBox::tableNumbersChanged, billEntry,
                   &BillEntryPanel::fillTableNumbers);
}

void TFormmain::fillPayMethods(const QStringList& methods) {
    // One list fills the payment-method boxes of all three bill panels.
    billEntry->fillPayMethods(methods);
    billQuery->fillPayMethods(methods);
    billSummary->fillPayMethods(methods);
}

QAction* TFormmain::addMenuItem(const QString& name, const QString& caption, const QKeySequence& key,
                                bool shown) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setVisible(shown);
    PopupMenu1->addAction(action);
    // Only items given a key get a shortcut; N1, N2 and N15 have none.
    if (!key.isEmpty()) {
        // The item is hidden, so its key is a shortcut of the window: it works on every page.
        action->setShortcut(key);
        auto* shortcut = new QShortcut(key, this);
        shortcut->setObjectName(name + QStringLiteral("Shortcut"));
        // A held key must not call topic after topic: one press, one action.
        shortcut->setAutoRepeat(false);
        action->setAutoRepeat(false);
        // The shortcut triggers the action, so the key and the menu item run the same handler.
        connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
    }
    return action;
}

void TFormmain::buildPopupMenu() {
    PopupMenu1 = named<QMenu>(this, QStringLiteral("PopupMenu1"));
    N1 = addMenuItem(QStringLiteral("N1"), QStringLiteral("输入完一行确定"), {}, false);
    N2 = addMenuItem(QStringLiteral("N2"), QStringLiteral("新增一张单据"), {}, false);
    N3 = addMenuItem(QStringLiteral("N3"), QStringLiteral("打印并保存整张单据"), Qt::Key_F6, false);
    N4 = addMenuItem(QStringLiteral("N4"), QStringLiteral("仅保存整张单据"), Qt::Key_F7, false);
    N5 = addMenuItem(QStringLiteral("N5"), QStringLiteral("删除整张单据"), Qt::Key_F8, false);
    N7 = addMenuItem(QStringLiteral("N7"), QStringLiteral("呼叫"), Qt::Key_F2, false);
    N8 = addMenuItem(QStringLiteral("N8"), QStringLiteral("呼叫下一个"), Qt::Key_F3, false);
    N9 = addMenuItem(QStringLiteral("N9"), QStringLiteral("重呼"), Qt::Key_F4, false);
    N12 = addMenuItem(QStringLiteral("N12"), QStringLiteral("特呼"), Qt::Key_F5, false);
    // N15 is the only item visible in the menu.
    N15 = addMenuItem(QStringLiteral("N15"), QStringLiteral("恢复按顺序呼叫有效"), {}, true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click anywhere in the window opens the menu at the cursor, the position mapped to
    // screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

void TFormmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // m_shown is set in FormShow, so later show events neither centre the window nor open the
    // login again.
    if (m_shown)
        return;
    centreOnScreen();
    // After the window is on screen: the login dialog opens over it.
    QMetaObject::invokeMethod(this, &TFormmain::FormShow, Qt::QueuedConnection);
}

// In the middle of the screen; a window larger than the screen starts at its top left corner.
void TFormmain::centreOnScreen() {
    const QRect available = screen()->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    // A window 1200 wide on a 1024-wide area would centre at a negative left edge; qMax pins it to
    // the area's left edge instead.
    move(qMax(frame.left(), available.left()), qMax(frame.top(), available.top()));
}

void TFormmain::FormShow() {
    m_shown = true;
    {
        // In its own block, so the dialog is destroyed before the session is checked.
        TFormdl login(m_dm, m_settings, m_session, this);
        login.exec();
    }
    // A failed or cancelled login quits the application before any list is loaded.
    if (!m_session.loginOk) {
        QApplication::quit();
        return;
    }
    m_loggedIn = true;
    // keepDeskLock runs once every 60000 ms, that is every minute.
    m_deskLockTimer->start(60000);
    Memo2->setPlainText(m_session.rights.join(QLatin1Char('\n')));
    {
        // The blocker stops this tab switch from running pg1Change.
        const QSignalBlocker quiet(pg1);
        pg1->setCurrentWidget(TabSheet1);
    }
    // A database that can only be read is looked at: no new bill empties this desk's work lines.
    if (!m_dm.IsReadOnly())
        billEntry->startNewBill();

    const QDate today = Convert::today();
    const QString todayText = Convert::dateText(today);
    // The query panels default to the 30 days up to today, the receipts panel to the current month
    // from its first day to its last.
    const QString monthAgo = Convert::dateText(today.addDays(-30));
    billQuery->setDefaults(monthAgo, todayText);
    billSummary->setDefaults(monthAgo, todayText);
    salesAnalysis->setDefaults(monthAgo, todayText);
    receipts->setDefaults(Convert::dateText(QDate(today.year(), today.month(), 1)),
                          Convert::dateText(QDate(today.year(), today.month(), today.daysInMonth())));
    history->setDefaults(todayText);
    queue->setRegistrationDay(todayText);
    billEntry->setCashier(m_session.userName);

    loadLists();
    // A special call still pending in the settings is restored in the queue panel.
    queue->setSpecialCallPending(m_settings.specialCallPending());

    voice->showRate(SpeechRate(m_settings));
    const QString folder = m_settings.programFolder();
    // Empty paths get defaults inside the program folder; the Save below writes them.
    if (m_settings.autoBackupPath().isEmpty())
        m_settings.setAutoBackupPath(folder + QStringLiteral("backup"));
    if (m_settings.picturePath().isEmpty())
        m_settings.setPicturePath(folder + QStringLiteral("logo.bmp"));
    printSettings->showPicturePath(m_settings.picturePath());
    suffixes->showCurrentSuffix(m_settings.currentTopicSuffix());
    m_settings.Save();
}

void TFormmain::keepDeskLock() {
    // Saves the settings only when keep returns true.
    if (m_dm.deskLock.keep(m_settings))
        m_settings.Save();
}

void TFormmain::loadLists() {
    billEntry->fillTableNumbers(TableNumbers(m_dm));
    queue->fillTopics(TopicNames(m_dm));
    // Also connected to a restore, so that the lists come from the restored database.
    LoadTodayWaitingList(m_dm);
    OpenWorkLines(m_dm, m_settings);
}

// Each page reloads its data when it becomes current; TabSheet1 is not reloaded here.
void TFormmain::pg1Change(int index) {
    QWidget* page = pg1->widget(index);
    if (page == TabSheet2) {
        billQuery->reload();
    } else if (page == TabSheet4) {
        customers->load();
        goods->load();
        OpenOperators(m_dm);
        companyData->load();
    } else if (page == TabSheet10) {
        topics->load();
    } else if (page == TabSheet7) {
        receipts->reload();
    } else if (page == TabSheet9) {
        history->reload();
    } else if (page == TabSheet8) {
        voice->showSettings();
        tableNumbers->load();
    } else if (page == TabSheet5) {
        paymentMethods->load();
        suffixes->load();
        remarks->load();
        printSettings->load();
    }
}

void TFormmain::closeEvent(QCloseEvent* event) {
    // Closing before login skips the query closing, disconnection and backup.
    if (m_loggedIn)
        FormClose();
    QMainWindow::closeEvent(event);
}

void TFormmain::FormClose() {
    // Nothing here may stop the close: every failure is passed over.
    m_dm.qwcx.close();
    m_dm.qpdcx.close();
    // The connection is closed before the database file is copied.
    m_dm.Disconnect();
    // A copy that takes over a second shows its progress instead of a frozen window.
    CopyProgress progress(this, QStringLiteral("数据备份"), QStringLiteral("正在备份数据，请稍候……"), 1000);
    CopyLocalDatabase(m_settings.databaseFile(), m_settings.programFolder(), m_settings.autoBackupPath(),
                      Convert::now(), progress.callback());
}

void TFormmain::SpeedButton27Click() {
    TFormzxbz support(this);
    support.exec();
}

void TFormmain::SpeedButton2Click() {
    // Opens the help item inside the program folder with the desktop's default handler.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_settings.programFolder() + QStringLiteral("帮助说明")));
}

void TFormmain::changeSavedBill(const QString& number) {
    // Switches to the entry page before the saved bill is loaded into it.
    pg1->setCurrentWidget(TabSheet1);
    billEntry->takeSavedBill(number);
}

void TFormmain::fillStaffBoxes(const QStringList& names) {
    billEntry->fillStaff(names);
}

void TFormmain::SpeedButton1Click() {
    TFormqcsj clearing(m_dm, this);
    clearing.exec();
}

void TFormmain::openStatementWindow() {
    TFormcwskgl statement(m_dm, m_settings, m_session, this);
    statement.exec();
}

void TFormmain::openImportWindow() {
    // The import is built with the stored padding width.
    TFormdyzl import(m_dm, m_settings, CallListSheetImport(m_dm, m_settings.deptNameLength()), this);
    import.exec();
}

void TFormmain::SpeedButton36Click() {
    TFormxtbf backup(m_dm, m_settings, this);
    // After a restore, every list reloads from the restored data.
    connect(&backup, &TFormxtbf::restored, this, &TFormmain::loadLists);
    backup.exec();
}
