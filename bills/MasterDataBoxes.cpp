/*
 * Builds the customers box and the goods box, each as a frame of entry boxes, two rows of buttons
 * and a ListGrid bound to a data set of the TDemoDM: qkh2 for customers, qsp for goods. Each
 * button handler calls a rule function such as SaveCustomer, DeleteCustomer, UpdateCustomer or
 * OpenGoodsSearch, then reopens the grid. Most handlers first check the master-data right. A
 * single click on a grid row stores that row's iid in the shared Session. After an edit, the
 * handlers use that iid to find the row again in the reopened grid. A double click copies the
 * cursor row into the entry boxes.
 */
#include "bills/MasterDataBoxes.h"

#include "app/RightsCheck.h"
#include "app/rules/DataMod.h"
#include "app/rules/HzSpell.h"
#include "app/rules/Session.h"
#include "app/xls.h"
#include "bills/cxtj.h"
#include "bills/khcxtj.h"
#include "bills/rules/Customers.h"
#include "bills/rules/Goods.h"
#include "bills/xgdj.h"
#include "bills/xgkh.h"
#include "platform/data/Convert.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>
#include <optional>

namespace {

// The right checked by save, delete, edit, export and import. The search and all-rows buttons do
// not check it.
const QString MasterDataRight = QStringLiteral("基础数据管理");

// A closed data set counts as empty, so no handler reads a field from a closed set or from a set
// with no rows.
bool hasRows(const SqlDataSet& ds) {
    return ds.isOpen() && !ds.isEmpty();
}

// The right, then a silent stop when the grid has no row to act on.
bool mayActOnCursorRow(const Session& session, const SqlDataSet& ds) {
    // The right is tested first, so an operator without it is stopped even when the grid is empty.
    return HasRight(session, MasterDataRight) && hasRows(ds);
}

// True only when the operator confirms. Callers ask after the right and row checks, so the
// question never appears when nothing could be deleted.
bool askDelete() {
    return Msg::ask(QStringLiteral("您确定要删除此条记录吗？"));
}

// After an edit the grid keeps its statement (a search stays in force) and returns to the clicked row.
void reopenAtSelectedRow(SqlDataSet& ds, int selectedRowId) {
    // The locate runs on the reopened rows and looks up the iid stored by the last single click,
    // which is not necessarily the row that was edited.
    ds.reopen();
    ds.locate(QStringLiteral("iid"), selectedRowId);
}

// The typed condition, or nothing when the dialog was closed without "确定".
template <class Dialog> std::optional<QString> askCondition(QWidget* owner) {
    // The dialog is parented to the owner's top-level window, so it is modal over that window
    // rather than over the box.
    Dialog dialog(owner->window());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.condition();
}

// Gives the box its only layout, holding the new frame. Call it once per box, since a widget takes
// one layout.
QFrame* entryPanel(QGroupBox* box, const QString& name) {
    auto* panel = named<QFrame>(box, name);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(panel);
    return panel;
}

// Entry boxes in a form, the buttons in two rows below, the grid under them.
void layOut(QFrame* panel, const QList<QPair<QString, QLineEdit*>>& edits, const QList<QPushButton*>& buttons,
            ListGrid* grid) {
    auto* form = new QFormLayout;
    for (const auto& [label, edit] : edits)
        form->addRow(label, edit);
    auto* row = new QGridLayout;
    // Half the buttons, rounded up. For example, seven buttons give perRow 4: indices 0 to 3 fill
    // row 0, and 4 to 6 fill row 1 from column 0.
    const int perRow = (int(buttons.size()) + 1) / 2;
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setAutoDefault(true); // Enter presses the focused button
        row->addWidget(buttons[i], i / perRow, i % perRow);
    }
    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(form);
    layout->addLayout(row);
    // Stretch factor 1 gives the grid all the spare height below the form and the buttons.
    layout->addWidget(grid, 1);
}

// Rows are selected whole. The grid shows only the listed columns of the data set, in the given
// order and widths.
ListGrid* masterGrid(QWidget* parent, const QString& name, SqlDataSet* ds, QList<GridColumn> columns) {
    auto* grid = named<ListGrid>(parent, name);
    grid->setSelection(ListGrid::Selection::Rows);
    grid->setDataSet(ds, std::move(columns));
    return grid;
}

} // namespace

CustomersBox::CustomersBox(TDemoDM& dm, Session& session, QWidget* parent)
    : QGroupBox(QStringLiteral("客户信息设置"), parent), m_dm(dm), m_session(session) {
    setObjectName(QStringLiteral("GroupBox7"));
    Panel2 = entryPanel(this, QStringLiteral("Panel2"));
    Edit18 = namedEdit(Panel2, QStringLiteral("Edit18"));
    Edit21 = namedEdit(Panel2, QStringLiteral("Edit21"));
    Edit22 = namedEdit(Panel2, QStringLiteral("Edit22"));
    Edit23 = namedEdit(Panel2, QStringLiteral("Edit23"));
    BitBtn21 = namedButton(Panel2, QStringLiteral("BitBtn21"), QStringLiteral("保存"));
    BitBtn22 = namedButton(Panel2, QStringLiteral("BitBtn22"), QStringLiteral("删除"));
    BitBtn37 = namedButton(Panel2, QStringLiteral("BitBtn37"), QStringLiteral("修改"));
    BitBtn48 = namedButton(Panel2, QStringLiteral("BitBtn48"), QStringLiteral("查询客户"));
    BitBtn49 = namedButton(Panel2, QStringLiteral("BitBtn49"), QStringLiteral("所有记录"));
    BitBtn26 = namedButton(Panel2, QStringLiteral("BitBtn26"), QStringLiteral("导出Excel"));
    BitBtn46 = namedButton(Panel2, QStringLiteral("BitBtn46"), QStringLiteral("导入数据"));
    DBGrid5 = masterGrid(Panel2, QStringLiteral("DBGrid5"), &m_dm.qkh2,
                         {GridColumn::rowNumbers(42),
                          {QStringLiteral("客户名称"), QStringLiteral("khmc"), 160},
                          {QStringLiteral("电话"), QStringLiteral("khdh"), 110},
                          {QStringLiteral("地址"), QStringLiteral("khdz"), 220},
                          {QStringLiteral("拼音助记符"), QStringLiteral("pyzjh"), 90}});
    layOut(Panel2,
           {{QStringLiteral("客户名称"), Edit18},
            {QStringLiteral("拼音助记符"), Edit21},
            {QStringLiteral("客户电话"), Edit22},
            {QStringLiteral("客户地址"), Edit23}},
           {BitBtn21, BitBtn22, BitBtn37, BitBtn48, BitBtn49, BitBtn26, BitBtn46}, DBGrid5);
    // Watched so that leaving the name box fills the pinyin box; see eventFilter.
    Edit18->installEventFilter(this);

    connectGuarded(BitBtn21, &QPushButton::clicked, this, &CustomersBox::BitBtn21Click);
    connectGuarded(BitBtn22, &QPushButton::clicked, this, &CustomersBox::BitBtn22Click);
    connectGuarded(BitBtn26, &QPushButton::clicked, this, &CustomersBox::BitBtn26Click);
    connectGuarded(BitBtn46, &QPushButton::clicked, this, &CustomersBox::BitBtn46Click);
    connectGuarded(BitBtn37, &QPushButton::clicked, this, &CustomersBox::BitBtn37Click);
    connectGuarded(BitBtn48, &QPushButton::clicked, this, &CustomersBox::BitBtn48Click);
    connectGuarded(BitBtn49, &QPushButton::clicked, this, &CustomersBox::BitBtn49Click);
    // rowClicked carries the clicked row's index, which DBGrid5CellClick reads the iid from.
    connectGuarded(DBGrid5, &DataGrid::rowClicked, this, &CustomersBox::DBGrid5CellClick);
    connectGuarded(DBGrid5, &QAbstractItemView::doubleClicked, this, &CustomersBox::DBGrid5DblClick);
    // Present but not shown in the delivered configuration.
    setVisible(false);
}

void CustomersBox::load() {
    OpenCustomers(m_dm);
}

// The focus-out only triggers Edit18Exit. The event still goes to the base filter, so the edit
// loses focus as usual.
bool CustomersBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit18 && event->type() == QEvent::FocusOut)
        Edit18Exit();
    return QGroupBox::eventFilter(watched, event);
}

// Any non-empty name replaces whatever is typed in the pinyin box on each focus-out. An empty name
// leaves the pinyin box as it is.
void CustomersBox::Edit18Exit() {
    if (!Edit18->text().isEmpty())
        Edit21->setText(GetPinyinInitials(Edit18->text()));
}

// SaveCustomer returns refusal text, and an empty text means saved. A refusal keeps all four boxes
// for correction; a save clears them and reopens the grid on every customer, which drops any
// search in force.
void CustomersBox::BitBtn21Click() {
    if (!HasRight(m_session, MasterDataRight))
        return;
    const QString refusal =
        SaveCustomer(m_dm, {Edit18->text(), Edit21->text(), Edit22->text(), Edit23->text()});
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        Edit18->setFocus();
        return;
    }
    Edit18->clear();
    Edit21->clear();
    Edit22->clear();
    Edit23->clear();
    OpenCustomers(m_dm);
}

// Deletes the cursor row's iid, not the iid stored by the last click, then reopens on every
// customer.
void CustomersBox::BitBtn22Click() {
    if (!mayActOnCursorRow(m_session, m_dm.qkh2) || !askDelete())
        return;
    DeleteCustomer(m_dm, m_dm.qkh2.value(QStringLiteral("iid")));
    OpenCustomers(m_dm);
}

void CustomersBox::BitBtn26Click() {
    if (HasRight(m_session, MasterDataRight))
        ExportGridSkipFirst(m_dm.qkh2, DBGrid5);
}

void CustomersBox::BitBtn46Click() {
    if (HasRight(m_session, MasterDataRight))
        emit importRequested();
}

// Reads the iid before the dialog opens, from the cursor row at click time. The dialog starts with
// name, pinyin, phone and address in that order. Cancelling changes nothing. A refusal leaves the
// grid as it was; a success reopens it with the same statement.
void CustomersBox::BitBtn37Click() {
    if (!mayActOnCursorRow(m_session, m_dm.qkh2))
        return;
    SqlDataSet& ds = m_dm.qkh2;
    const QVariant iid = ds.value(QStringLiteral("iid"));
    TFormxgkh dialog({ds.text(QStringLiteral("khmc")), ds.text(QStringLiteral("pyzjh")),
                      ds.text(QStringLiteral("khdh")), ds.text(QStringLiteral("khdz"))},
                     window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString refusal = UpdateCustomer(m_dm, iid, dialog.entry());
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    reopenAtSelectedRow(ds, m_session.selectedRowId);
}

// A cancelled dialog leaves the grid and its current statement untouched.
void CustomersBox::BitBtn48Click() {
    if (const auto text = askCondition<TFormkhcxtj>(this))
        OpenCustomerSearch(m_dm, *text);
}

void CustomersBox::BitBtn49Click() {
    OpenCustomers(m_dm);
}

// The row index comes from the click, not from the cursor. The iid is stored in the session field
// that reopenAtSelectedRow reads after an edit.
void CustomersBox::DBGrid5CellClick(int row) {
    if (hasRows(m_dm.qkh2))
        m_session.selectedRowId = m_dm.qkh2.valueAt(row, QStringLiteral("iid")).toInt();
}

// Fills the entry boxes from the cursor row. Pressing 保存 afterwards sends them through
// SaveCustomer like typed values.
void CustomersBox::DBGrid5DblClick() {
    const SqlDataSet& ds = m_dm.qkh2;
    if (!hasRows(ds))
        return;
    Edit18->setText(ds.text(QStringLiteral("khmc")));
    Edit22->setText(ds.text(QStringLiteral("khdh")));
    Edit23->setText(ds.text(QStringLiteral("khdz")));
    Edit21->setText(ds.text(QStringLiteral("pyzjh")));
}

// Built like the customers box, but without the focus-out filter: the goods code box is not filled
// from the name.
GoodsBox::GoodsBox(TDemoDM& dm, Session& session, QWidget* parent)
    : QGroupBox(QStringLiteral("商品信息设置"), parent), m_dm(dm), m_session(session) {
    setObjectName(QStringLiteral("GroupBox8"));
    Panel3 = entryPanel(this, QStringLiteral("Panel3"));
    Edit24 = namedEdit(Panel3, QStringLiteral("Edit24"));
    Edit25 = namedEdit(Panel3, QStringLiteral("Edit25"));
    Edit26 = namedEdit(Panel3, QStringLiteral("Edit26"));
    Edit27 = namedEdit(Panel3, QStringLiteral("Edit27"));
    BitBtn29 = namedButton(Panel3, QStringLiteral("BitBtn29"), QStringLiteral("保存"));
    BitBtn28 = namedButton(Panel3, QStringLiteral("BitBtn28"), QStringLiteral("删除"));
    BitBtn36 = namedButton(Panel3, QStringLiteral("BitBtn36"), QStringLiteral("修改"));
    BitBtn50 = namedButton(Panel3, QStringLiteral("BitBtn50"), QStringLiteral("查询商品"));
    BitBtn51 = namedButton(Panel3, QStringLiteral("BitBtn51"), QStringLiteral("查询所有"));
    BitBtn27 = namedButton(Panel3, QStringLiteral("BitBtn27"), QStringLiteral("导出Excel"));
    BitBtn45 = namedButton(Panel3, QStringLiteral("BitBtn45"), QStringLiteral("导入数据"));
    DBGrid6 = masterGrid(Panel3, QStringLiteral("DBGrid6"), &m_dm.qsp,
                         {GridColumn::rowNumbers(42),
                          {QStringLiteral("商品名称"), QStringLiteral("spmc"), 180},
                          {QStringLiteral("商品编号/助记符"), QStringLiteral("pyzjh"), 120},
                          {QStringLiteral("单位"), QStringLiteral("dw"), 60},
                          {QStringLiteral("单价"), QStringLiteral("dj"), 80}});
    layOut(Panel3,
           {{QStringLiteral("商品名称"), Edit24},
            {QStringLiteral("商品编号/助记符"), Edit25},
            {QStringLiteral("商品单位"), Edit26},
            {QStringLiteral("商品单价"), Edit27}},
           {BitBtn29, BitBtn28, BitBtn36, BitBtn50, BitBtn51, BitBtn27, BitBtn45}, DBGrid6);

    connectGuarded(BitBtn29, &QPushButton::clicked, this, &GoodsBox::BitBtn29Click);
    connectGuarded(BitBtn28, &QPushButton::clicked, this, &GoodsBox::BitBtn28Click);
    connectGuarded(BitBtn27, &QPushButton::clicked, this, &GoodsBox::BitBtn27Click);
    connectGuarded(BitBtn45, &QPushButton::clicked, this, &GoodsBox::BitBtn45Click);
    connectGuarded(BitBtn36, &QPushButton::clicked, this, &GoodsBox::BitBtn36Click);
    connectGuarded(BitBtn50, &QPushButton::clicked, this, &GoodsBox::BitBtn50Click);
    connectGuarded(BitBtn51, &QPushButton::clicked, this, &GoodsBox::BitBtn51Click);
    connectGuarded(DBGrid6, &DataGrid::rowClicked, this, &GoodsBox::DBGrid6CellClick);
    connectGuarded(DBGrid6, &QAbstractItemView::doubleClicked, this, &GoodsBox::DBGrid6DblClick);
    // Present but not shown in the delivered configuration.
    setVisible(false);
}

void GoodsBox::load() {
    OpenGoods(m_dm);
}

// An empty price becomes "0" in the box itself before the save. The fifth field is passed empty,
// while the edit dialog fills it from xhgg.
void GoodsBox::BitBtn29Click() {
    if (!HasRight(m_session, MasterDataRight))
        return;
    if (Edit27->text().isEmpty())
        Edit27->setText(QStringLiteral("0"));
    const QString refusal =
        SaveGoods(m_dm, {Edit24->text(), Edit25->text(), Edit26->text(), Edit27->text(), QString()});
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        Edit24->setFocus();
        return;
    }
    Edit24->clear();
    Edit25->clear();
    Edit26->clear();
    Edit27->clear();
    Edit24->setFocus();
    OpenGoods(m_dm);
}

void GoodsBox::BitBtn28Click() {
    if (!mayActOnCursorRow(m_session, m_dm.qsp) || !askDelete())
        return;
    // Acts on the cursor row's iid, then reopens the grid on every goods row.
    DeleteGoods(m_dm, m_dm.qsp.value(QStringLiteral("iid")));
    OpenGoods(m_dm);
}

void GoodsBox::BitBtn27Click() {
    if (HasRight(m_session, MasterDataRight))
        ExportGridSkipFirst(m_dm.qsp, DBGrid6);
}

void GoodsBox::BitBtn45Click() {
    if (HasRight(m_session, MasterDataRight))
        emit importRequested();
}

void GoodsBox::BitBtn36Click() {
    if (!mayActOnCursorRow(m_session, m_dm.qsp))
        return;
    SqlDataSet& ds = m_dm.qsp;
    const QVariant iid = ds.value(QStringLiteral("iid"));
    // The price is read as a number and formatted by Convert::generalText, rather than copied as
    // the stored text.
    TFormxgdj dialog(
        {ds.text(QStringLiteral("spmc")), ds.text(QStringLiteral("pyzjh")), ds.text(QStringLiteral("dw")),
         Convert::generalText(ds.value(QStringLiteral("dj")).toDouble()), ds.text(QStringLiteral("xhgg"))},
        window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString refusal = UpdateGoods(m_dm, iid, dialog.entry());
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    reopenAtSelectedRow(ds, m_session.selectedRowId);
}

void GoodsBox::BitBtn50Click() {
    if (const auto text = askCondition<TFormcxtj>(this))
        OpenGoodsSearch(m_dm, *text);
}

void GoodsBox::BitBtn51Click() {
    OpenGoods(m_dm);
}

// Stores the clicked row's iid in the same session field the customers grid writes.
void GoodsBox::DBGrid6CellClick(int row) {
    if (hasRows(m_dm.qsp))
        m_session.selectedRowId = m_dm.qsp.valueAt(row, QStringLiteral("iid")).toInt();
}

// The price is formatted through Convert::generalText, the same way as in the edit dialog.
void GoodsBox::DBGrid6DblClick() {
    const SqlDataSet& ds = m_dm.qsp;
    if (!hasRows(ds))
        return;
    Edit24->setText(ds.text(QStringLiteral("spmc")));
    Edit26->setText(ds.text(QStringLiteral("dw")));
    Edit27->setText(Convert::generalText(ds.value(QStringLiteral("dj")).toDouble()));
    Edit25->setText(ds.text(QStringLiteral("pyzjh")));
}
