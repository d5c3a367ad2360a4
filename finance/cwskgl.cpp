/*
 * Builds a maximized window with two tabs over three datasets of m_dm. On the first tab,
 * BitBtn1Click runs BuildStatement, and showStatement then opens qcwhzbd for the id that
 * CurrentStatementId returns, keeping it in m_statementId. Saving, printing, exporting and each
 * fetched batch compare that id with the current one. A statement rebuilt elsewhere is therefore
 * never saved, printed or scrolled under this window's customer. The second tab lists saved
 * headers in qckhzcx and, on a header click, their rows in qckmxcx, where a context-menu action
 * edits one row. Closing closes all three datasets, and the destructor removes the batch check
 * that captures this.
 */
#include "finance/cwskgl.h"

#include "app/DateField.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "app/xls.h"
#include "bills/pickers/dckhxx.h"
#include "finance/rules/SavedStatements.h"
#include "finance/rules/Statement.h"
#include "finance/rules/StatementPrint.h"
#include "finance/xgcwdz.h"
#include "platform/data/Convert.h"
#include "platform/grid/EhGrid.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool hasRows(const SqlDataSet& data) {
    return data.isOpen() && !data.isEmpty();
}

// The columns of the statement grid and of the saved rows grid.
QList<GridColumn> statementColumns(int remarkWidth) {
    // The three money columns show two decimals. The remark width differs between the statement
    // grid (365) and the saved rows grid (337).
    GridColumn je{QStringLiteral("销售金额"), QStringLiteral("je"), 99};
    GridColumn yfkje{QStringLiteral("收款金额"), QStringLiteral("yfkje"), 99};
    GridColumn qkje{QStringLiteral("余额(欠款)"), QStringLiteral("qkje"), 99};
    je.decimals = yfkje.decimals = qkje.decimals = 2;
    return {{QStringLiteral("日期"), QStringLiteral("strdrq"), 160},
            {QStringLiteral("单据号"), QStringLiteral("djh"), 111},
            {QStringLiteral("商品名称"), QStringLiteral("spmc"), 150},
            {QStringLiteral("商品编号/助记符"), QStringLiteral("xhgg"), 99},
            {QStringLiteral("单位"), QStringLiteral("dw"), 55},
            {QStringLiteral("数量"), QStringLiteral("sl"), 99},
            {QStringLiteral("单价"), QStringLiteral("dj"), 99},
            je,
            yfkje,
            qkje,
            {QStringLiteral("备注说明"), QStringLiteral("bzsm"), remarkWidth}};
}

QList<GridColumn> savedHeaderColumns() {
    QList<GridColumn> columns{{QStringLiteral("客户编号"), QStringLiteral("khbh"), 160},
                              {QStringLiteral("客户名称"), QStringLiteral("khmc"), 111},
                              {QStringLiteral("联系人"), QStringLiteral("lxr"), 150},
                              {QStringLiteral("联系电话"), QStringLiteral("lxdh"), 99},
                              {QStringLiteral("传真号码"), QStringLiteral("czhm"), 55},
                              {QStringLiteral("账期开始日期"), QStringLiteral("ksrq"), 99},
                              {QStringLiteral("截止日期"), QStringLiteral("jsrq"), 99},
                              {QStringLiteral("上期余额(欠款)"), QStringLiteral("sqje"), 99},
                              {QStringLiteral("本账期销售金额"), QStringLiteral("bqxsje"), 99},
                              {QStringLiteral("本账期余额(欠款)"), QStringLiteral("bqjyje"), 99},
                              {QStringLiteral("对账日期"), QStringLiteral("dzrq"), 80},
                              {QStringLiteral("对账人"), QStringLiteral("zdr"), 90}};
    // Indices 7 to 9 are sqje, bqxsje and bqjyje in the list above, the three money columns, which
    // get two decimals.
    for (int i = 7; i <= 9; ++i)
        columns[i].decimals = 2;
    return columns;
}

// The look-up button gets its own object name so it can be found by name like the other controls.
ButtonEdit* customerField(QWidget* parent, const QString& name, const QString& buttonName) {
    auto* field = named<ButtonEdit>(parent, name);
    field->button()->setObjectName(buttonName);
    return field;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    return named<QLabel>(parent, name, text);
}

} // namespace

TFormcwskgl::TFormcwskgl(TDemoDM& dm, const TGlobal& settings, Session& session, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint),
      m_dm(dm), m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("Formcwskgl"));
    setWindowTitle(QStringLiteral("财务收款账期对账管理"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    resize(1102, 594);
    // The window opens maximized. The resize gives its size when restored.
    setWindowState(Qt::WindowMaximized);

    pgc = named<QTabWidget>(this, QStringLiteral("pgc"));
    TabSheet1 = named<QWidget>(pgc, QStringLiteral("TabSheet1"));
    TabSheet2 = named<QWidget>(pgc, QStringLiteral("TabSheet2"));
    pgc->addTab(TabSheet1, QStringLiteral("财务收款账期对账管理"));
    pgc->addTab(TabSheet2, QStringLiteral("历史对账查询"));
    // The pages must be built before connectHandlers, which connects the controls they create.
    buildStatementPage();
    buildHistoryPage();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgc);
    connectHandlers();
    // The first fill runs through RunGuarded, as the connected handlers do.
    RunGuarded([this] { FormShow(); });
}

void TFormcwskgl::buildStatementPage() {
    GroupBox1 = named<QGroupBox>(TabSheet1, QStringLiteral("GroupBox1"), QStringLiteral("查询账期条件"));
    GroupBox1->setFixedHeight(136);
    Label1 = label(GroupBox1, QStringLiteral("Label1"), QStringLiteral("客户名称"));
    Edit1 = customerField(GroupBox1, QStringLiteral("Edit1"), QStringLiteral("BitBtn9"));
    Edit1->setMinimumWidth(200);
    Label2 = label(GroupBox1, QStringLiteral("Label2"), QStringLiteral("账期开始日期"));
    Edit2 = DateField::create(GroupBox1, QStringLiteral("Edit2"), QStringLiteral("BitBtn7"));
    Label3 = label(GroupBox1, QStringLiteral("Label3"), QStringLiteral("截止日期"));
    Edit3 = DateField::create(GroupBox1, QStringLiteral("Edit3"), QStringLiteral("BitBtn8"));
    Edit2->setFocusAfterPick(Edit3);
    BitBtn1 = namedButton(GroupBox1, QStringLiteral("BitBtn1"), QStringLiteral("查询统计"));
    pgg1 = named<QProgressBar>(GroupBox1, QStringLiteral("pgg1"));
    pgg1->setRange(0, 100);
    pgg1->setValue(0);
    BitBtn5 = namedButton(GroupBox1, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    BitBtn17 = namedButton(GroupBox1, QStringLiteral("BitBtn17"), QStringLiteral("打印"));
    BitBtn2 = namedButton(GroupBox1, QStringLiteral("BitBtn2"), QStringLiteral("报表设计"));
    // btnfh is hidden and no handler is connected to it.
    btnfh = namedButton(GroupBox1, QStringLiteral("btnfh"), QStringLiteral("btnfh"));
    btnfh->setVisible(false);
    BitBtn3 = namedButton(GroupBox1, QStringLiteral("BitBtn3"), QStringLiteral("保存对账数据"));
    BitBtn4 = namedButton(GroupBox1, QStringLiteral("BitBtn4"), QStringLiteral("删除当前对账数据"));
    BitBtn6 = namedButton(GroupBox1, QStringLiteral("BitBtn6"), QStringLiteral("返回"));
    Label8 = label(
        GroupBox1, QStringLiteral("Label8"),
        QStringLiteral("提示：对账数据统计好后，请点“保存对账数据”按钮，方便下次在历史对账查询里快速查询"));
    Label8->setStyleSheet(QStringLiteral("color: blue"));
    Label4 = label(
        GroupBox1, QStringLiteral("Label4"),
        QStringLiteral(
            "最后一行总的\"余额(欠款)\"=上期余额(欠款)“加”最后一行总的销售金额“减”最后一行总的收款金额"));
    Label4->setStyleSheet(QStringLiteral("color: red"));

    auto* fields = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Edit1, Label2, Edit2, Label3, Edit3})
        fields->addWidget(w);
    fields->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, pgg1, BitBtn5, BitBtn17, BitBtn2, btnfh,
                                                      BitBtn3, BitBtn4, BitBtn6})
        buttons->addWidget(w);
    buttons->addStretch();
    auto* group = new QVBoxLayout(GroupBox1);
    group->addLayout(fields);
    group->addLayout(buttons);
    group->addWidget(Label8);
    group->addWidget(Label4);

    DBGridEh2 = named<EhGrid>(TabSheet1, QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&m_dm.qcwhzbd, statementColumns(365));
    auto* page = new QVBoxLayout(TabSheet1);
    page->addWidget(GroupBox1);
    page->addWidget(DBGridEh2);
}

void TFormcwskgl::buildHistoryPage() {
    GroupBox2 = named<QGroupBox>(TabSheet2, QStringLiteral("GroupBox2"), QStringLiteral("查询账期条件"));
    GroupBox2->setFixedHeight(81);
    Edit5 = customerField(GroupBox2, QStringLiteral("Edit5"), QStringLiteral("BitBtn16"));
    Edit5->setMinimumWidth(200);
    Edit6 = DateField::create(GroupBox2, QStringLiteral("Edit6"), QStringLiteral("BitBtn14"));
    Edit7 = DateField::create(GroupBox2, QStringLiteral("Edit7"), QStringLiteral("BitBtn15"));
    Edit6->setFocusAfterPick(Edit7);
    BitBtn10 = namedButton(GroupBox2, QStringLiteral("BitBtn10"), QStringLiteral("查询历史记录"));
    BitBtn11 = namedButton(GroupBox2, QStringLiteral("BitBtn11"), QStringLiteral("导出明细到Excel"));
    BitBtn13 = namedButton(GroupBox2, QStringLiteral("BitBtn13"), QStringLiteral("打印"));
    BitBtn21 = namedButton(GroupBox2, QStringLiteral("BitBtn21"), QStringLiteral("删除对账数据"));
    btnfh2 = namedButton(GroupBox2, QStringLiteral("btnfh2"), QStringLiteral("btnfh2"));
    btnfh2->setVisible(false);
    BitBtn12 = namedButton(GroupBox2, QStringLiteral("BitBtn12"), QStringLiteral("返回"));
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("客户名称"), GroupBox2));
    fields->addWidget(Edit5);
    fields->addWidget(new QLabel(QStringLiteral("账期开始日期"), GroupBox2));
    fields->addWidget(Edit6);
    fields->addWidget(new QLabel(QStringLiteral("截止日期"), GroupBox2));
    fields->addWidget(Edit7);
    fields->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{BitBtn10, BitBtn11, BitBtn13, BitBtn21, btnfh2, BitBtn12})
        buttons->addWidget(w);
    buttons->addStretch();
    auto* group = new QVBoxLayout(GroupBox2);
    group->setContentsMargins(6, 2, 6, 2);
    group->setSpacing(2);
    group->addLayout(fields);
    group->addLayout(buttons);

    GroupBox3 = named<QGroupBox>(TabSheet2, QStringLiteral("GroupBox3"), QStringLiteral("历史对账汇总记录"));
    GroupBox3->setFixedHeight(264);
    DBGridEh1 = named<EhGrid>(GroupBox3, QStringLiteral("DBGridEh1"));
    // The headers grid reads qckhzcx. Clicking one of its rows loads that header's rows into
    // DBGridEh3.
    DBGridEh1->setDataSet(&m_dm.qckhzcx, savedHeaderColumns());
    (new QVBoxLayout(GroupBox3))->addWidget(DBGridEh1);

    GroupBox4 = named<QGroupBox>(TabSheet2, QStringLiteral("GroupBox4"), QStringLiteral("历史对账明细记录"));
    DBGridEh3 = named<EhGrid>(GroupBox4, QStringLiteral("DBGridEh3"));
    DBGridEh3->setDataSet(&m_dm.qckmxcx, statementColumns(337));
    // With ActionsContextMenu, a right click on the rows grid offers the widget's actions, here
    // only N1.
    DBGridEh3->setContextMenuPolicy(Qt::ActionsContextMenu);
    N1 = new QAction(QStringLiteral("修改一行记录"), DBGridEh3);
    N1->setObjectName(QStringLiteral("N1"));
    DBGridEh3->addAction(N1);
    (new QVBoxLayout(GroupBox4))->addWidget(DBGridEh3);

    auto* page = new QVBoxLayout(TabSheet2);
    page->addWidget(GroupBox2);
    page->addWidget(GroupBox3);
    page->addWidget(GroupBox4);
}

void TFormcwskgl::connectHandlers() {
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFormcwskgl::BitBtn1Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFormcwskgl::BitBtn2Click);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &TFormcwskgl::BitBtn3Click);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &TFormcwskgl::BitBtn4Click);
    connectGuarded(BitBtn5, &QPushButton::clicked, this, &TFormcwskgl::BitBtn5Click);
    connectGuarded(BitBtn17, &QPushButton::clicked, this, &TFormcwskgl::BitBtn17Click);
    connectGuarded(BitBtn10, &QPushButton::clicked, this, &TFormcwskgl::BitBtn10Click);
    connectGuarded(BitBtn11, &QPushButton::clicked, this, &TFormcwskgl::BitBtn11Click);
    connectGuarded(BitBtn13, &QPushButton::clicked, this, &TFormcwskgl::BitBtn13Click);
    connectGuarded(BitBtn21, &QPushButton::clicked, this, &TFormcwskgl::BitBtn21Click);
    // Both return buttons close the dialog, which goes through closeEvent.
    connect(BitBtn6, &QPushButton::clicked, this, &QDialog::close);
    connect(BitBtn12, &QPushButton::clicked, this, &QDialog::close);
    connectGuarded(Edit1, &ButtonEdit::buttonClicked, this, &TFormcwskgl::BitBtn9Click);
    connectGuarded(Edit5, &ButtonEdit::buttonClicked, this, &TFormcwskgl::BitBtn16Click);
    // Switching tabs refreshes the tab that is now shown, see pgcChange.
    connectGuarded(pgc, &QTabWidget::currentChanged, this, &TFormcwskgl::pgcChange);
    connectGuarded(DBGridEh1, &DataGrid::rowClicked, this, &TFormcwskgl::DBGridEh1CellClick);
    connectGuarded(DBGridEh3, &DataGrid::rowClicked, this, &TFormcwskgl::DBGridEh3CellClick);
    connectGuarded(N1, &QAction::triggered, this, &TFormcwskgl::N1Click);
}

void TFormcwskgl::FormShow() {
    // Defaults: the customer is empty, and the period runs from 30 days ago to today. The history
    // fields copy the same period.
    Edit1->clear();
    const QDate today = Convert::today();
    Edit2->setText(Convert::dateText(today.addDays(-30)));
    Edit6->setText(Edit2->text());
    Edit3->setText(Convert::dateText(today));
    Edit7->setText(Edit3->text());
    // Shows the statement that is current now, without building a new one.
    showStatement();
}

void TFormcwskgl::closeEvent(QCloseEvent* event) {
    // Each dataset is closed, so the next opening of the window fetches fresh rows.
    m_dm.qcwhzbd.close();
    m_dm.qckhzcx.close();
    m_dm.qckmxcx.close();
    QDialog::closeEvent(event);
}

TFormcwskgl::~TFormcwskgl() {
    // The check installed by showStatement captures this, while qcwhzbd lives in m_dm beyond the
    // window. Clearing it stops later fetches from calling into a destroyed window.
    m_dm.qcwhzbd.setBatchCheck({});
}

void TFormcwskgl::showStatement() {
    // The id is read before opening and bound as iid, so the rows fetched and m_statementId refer
    // to the same statement.
    m_statementId = CurrentStatementId(m_dm);
    m_dm.qcwhzbd.setSql(StatementRowsSql());
    m_dm.qcwhzbd.bind(QStringLiteral("iid"), m_statementId);
    // Scrolled further after another desk's build, the grid would show the other statement's rows under
    // this customer's name: it stops and says so, once the scroll is done.
    m_dm.qcwhzbd.setBatchCheck([this] {
        // Returning true lets the next batch load. Returning false stops fetching, and the message
        // is deferred so that it shows after the fetch returns.
        if (statementStillShown())
            return true;
        QTimer::singleShot(0, this, [] { Msg::info(QString::fromUtf8(StatementChangedText)); });
        return false;
    });
    m_dm.qcwhzbd.open();
}

bool TFormcwskgl::statementStillShown() const {
    return CurrentStatementId(m_dm) == m_statementId;
}

// Look-ups and the build
// ----------------------------------------------------------------------------------------------------

void TFormcwskgl::lookUpCustomer(ButtonEdit* field, QWidget* next) {
    // The look-up matches the typed text anywhere in the name, over the customers that
    // StatementCustomerSql selects. With no match focus returns to the field. With a choice, the
    // name in khmc is copied and focus moves to the next date field.
    CustomerLookupCall call;
    call.lookup = {field->text(), LikePattern::Anywhere, StatementCustomerSql(m_dm)};
    call.noMatchFocus = field;
    call.nextFocus = next;
    call.copy = [field](const SqlDataSet& chosen) { field->setText(chosen.text(QStringLiteral("khmc"))); };
    RunCustomerLookup(m_dm, call, this);
}

void TFormcwskgl::BitBtn9Click() {
    lookUpCustomer(Edit1, Edit2);
}
void TFormcwskgl::BitBtn16Click() {
    lookUpCustomer(Edit5, Edit6);
}

void TFormcwskgl::BitBtn1Click() {
    const StatementRequest request{Edit1->text(), Edit2->text(), Edit3->text()};
    // An empty refusal means the request is accepted. Otherwise the reason is shown and nothing is
    // built.
    const QString refusal = StatementRefusal(request);
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    // A large customer takes seconds: the window stays painted and its bar moves, while what the operator
    // presses meanwhile is dropped.
    BusyWork busy;
    // The destructor sets the bar back to 0 on every exit, including an exception from
    // BuildStatement.
    struct ProgressReset {
        QProgressBar* bar;
        ~ProgressReset() { bar->setValue(0); }
    } reset{pgg1};
    // Each progress step moves the bar and lets BusyWork keep the window responsive.
    const auto advance = [this, &busy](int percent) {
        pgg1->setValue(percent);
        busy.progress();
    };
    // The bar shows 10 before the build starts. BuildStatement reports the later steps.
    advance(10);
    BuildStatement(m_dm, request, m_session.userName, advance);
    // Reopening after the build picks up the id of the statement just built.
    showStatement();
}

// Save, clear and the history
// ----------------------------------------------------------------------------------------------------

void TFormcwskgl::BitBtn3Click() {
    // The question is asked only when there are rows to save.
    if (!hasRows(m_dm.qcwhzbd) || !Msg::ask(QStringLiteral("您确定要保存当前的对账数据吗？")))
        return;
    // This tests the customer field as it is now, not the customer the statement was built for.
    if (Edit1->text().isEmpty()) {
        Msg::info(QStringLiteral("客户名称不能为空！"));
        return;
    }
    // SaveStatement is given the id shown. False means the current statement is no longer that
    // one, so nothing is reported as saved.
    if (!SaveStatement(m_dm, m_statementId)) {
        Msg::info(QString::fromUtf8(StatementChangedText));
        return;
    }
    Msg::info(QStringLiteral("数据保存成功，可以到历史对账查询里查询！"));
}

void TFormcwskgl::BitBtn4Click() {
    if (!hasRows(m_dm.qcwhzbd) || !Msg::ask(QStringLiteral("您确定要删除当前对账数据吗？")))
        return;
    // After clearing, showStatement reopens qcwhzbd so the grid empties.
    ClearStatement(m_dm);
    showStatement();
    Msg::info(QStringLiteral("数据删除成功！"));
}

void TFormcwskgl::pgcChange(int page) {
    // Index 0 is the statement tab. Any other index reruns the history query with its own date
    // check.
    if (page == 0)
        showStatement();
    else
        BitBtn10Click();
}

void TFormcwskgl::BitBtn10Click() {
    // The refusal tests only the two dates. An empty customer is passed on as it is.
    const QString refusal = HistoryRefusal(Edit6->text(), Edit7->text());
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    OpenSavedHeaders(m_dm, Edit5->text(), Edit6->text(), Edit7->text());
}

void TFormcwskgl::DBGridEh1CellClick() {
    // Opens the rows of the current header of qckhzcx.
    if (hasRows(m_dm.qckhzcx))
        OpenSavedRows(m_dm);
}

void TFormcwskgl::DBGridEh3CellClick(int row) {
    // The clicked row index comes from the signal. Its iid is kept in the session as
    // selectedRowId, and a negative row is ignored.
    if (hasRows(m_dm.qckmxcx) && row >= 0)
        m_session.selectedRowId = m_dm.qckmxcx.valueAt(row, QStringLiteral("iid")).toInt();
}

void TFormcwskgl::N1Click() {
    SqlDataSet& rows = m_dm.qckmxcx;
    if (!hasRows(rows) || rows.currentRow() < 0)
        return;
    // The iid is kept before the dialog so the same row can be found again after the reopen.
    const QVariant iid = rows.value(QStringLiteral("iid"));
    // The editor starts from the row's amounts as AmountText formats them and from its remark.
    TFormxgcwdz editor({AmountText(rows.value(QStringLiteral("je"))),
                        AmountText(rows.value(QStringLiteral("yfkje"))),
                        AmountText(rows.value(QStringLiteral("qkje"))), rows.text(QStringLiteral("bzsm"))},
                       this);
    if (editor.exec() != QDialog::Accepted)
        return;
    UpdateSavedRow(m_dm, iid, editor.row());
    // Reopening shows the edited values. locate then moves back to the row by iid.
    rows.reopen();
    rows.locate(QStringLiteral("iid"), iid);
}

void TFormcwskgl::BitBtn21Click() {
    if (!hasRows(m_dm.qckhzcx) || !Msg::ask(QStringLiteral("您确定要删除选择的对账数据吗？")))
        return;
    // Deletes the current header, reopens the header list and reloads the rows for whichever
    // header is current after that.
    DeleteSavedStatement(m_dm, m_dm.qckhzcx.value(QStringLiteral("iid")));
    m_dm.qckhzcx.reopen();
    OpenSavedRows(m_dm);
    Msg::info(QStringLiteral("数据删除成功！"));
}

// Printing, design and exports
// ----------------------------------------------------------------------------------------------------

QString TFormcwskgl::layoutPath() const {
    // The layout file is taken from the report folder under the program folder.
    return m_settings.programFolder() + QStringLiteral("report/sdgck2w_dz.rmf");
}

namespace {

// The job is named by the statement a row of the grid belongs to.
QString statementDocName(const SqlDataSet& rows) {
    // The job name is made from the row's customer name and the start and end of its period.
    return StatementDocName(rows.text(QStringLiteral("khmc")), rows.text(QStringLiteral("ksrq")),
                            rows.text(QStringLiteral("jsrq")));
}

} // namespace

void TFormcwskgl::previewStatement(QList<report::BufferGroup> groups, const QString& docName) {
    // Passing false gets the named connection without opening it.
    report::Report rmsdg(QSqlDatabase::database(m_dm.connectionName(), false));
    if (!rmsdg.loadFromFile(layoutPath())) {
        Msg::error(QStringLiteral("报表文件无法读取：") + layoutPath());
        return;
    }
    rmsdg.setData(std::move(groups));
    rmsdg.setDocName(docName);
    // Exports from the preview are limited to Excel and JPEG.
    rmsdg.setPreviewExports(report::Report::ExportExcel | report::Report::ExportJpeg);
    rmsdg.showPreview(this);
}

void TFormcwskgl::BitBtn17Click() {
    if (!hasRows(m_dm.qcwhzbd))
        return;
    // An empty result means the statement changed since it was shown, so nothing is printed.
    auto groups = FillCurrentStatementBuffers(m_dm, m_settings, m_statementId, m_session.userName);
    if (!groups) {
        Msg::info(QString::fromUtf8(StatementChangedText));
        return;
    }
    // The name is read from the current row before qcwhzbd is reopened.
    const QString docName = statementDocName(m_dm.qcwhzbd);
    m_dm.qcwhzbd.reopen();
    previewStatement(std::move(*groups), docName);
}

void TFormcwskgl::BitBtn13Click() {
    if (!hasRows(m_dm.qckhzcx))
        return;
    // Prints the saved statement of the current header. Saved rows have no id to compare, so there
    // is no changed check.
    auto groups = FillSavedStatementBuffers(m_dm, m_settings, m_dm.qckhzcx.value(QStringLiteral("iid")),
                                            m_session.userName);
    m_dm.qckmxcx.reopen();
    previewStatement(std::move(groups), statementDocName(m_dm.qckhzcx));
}

void TFormcwskgl::BitBtn2Click() {
    // Opens the same layout file in the designer, with no data set.
    report::Report rmsdg(QSqlDatabase::database(m_dm.connectionName(), false));
    if (!rmsdg.loadFromFile(layoutPath())) {
        Msg::error(QStringLiteral("报表文件无法读取：") + layoutPath());
        return;
    }
    rmsdg.design(this);
}

void TFormcwskgl::BitBtn5Click() {
    // Export is refused only when there are rows and the statement has changed. Otherwise
    // ExportGridEh gets qcwhzbd as it is.
    if (hasRows(m_dm.qcwhzbd) && !statementStillShown()) {
        Msg::info(QString::fromUtf8(StatementChangedText));
        return;
    }
    ExportGridEh(m_dm.qcwhzbd, DBGridEh2);
}
void TFormcwskgl::BitBtn11Click() {
    ExportGridEh(m_dm.qckmxcx, DBGridEh3);
}
