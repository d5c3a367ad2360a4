/*
 * Builds the bill entry panel's widgets and layouts, wires its buttons, boxes and grid to
 * handlers, and drives Enter from box to box. The constructor builds the header, the goods line,
 * the lines grid and the loose page parts in that order, and only then calls connectHandlers,
 * which uses widgets from all four. An event filter on the entry boxes turns Enter into enterFrom.
 * That runs the customer or goods look-up on those two boxes and otherwise moves along chainNext,
 * and focusChain skips any box that is hidden or switched off. The entrybox helpers and
 * fitToLongestItem keep the editable combo boxes empty of a choice and wide enough for their
 * longest item.
 */
#include "bills/BillEntryPanel.h"

#include "app/DateField.h"
#include "app/rules/DataMod.h"
#include "app/rules/temp.h"
#include "bills/BillEntryBoxes.h"
#include "bills/ComboRefill.h"
#include "bills/NumericKeys.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MoneyBox.h"
#include "platform/ui/PresetBox.h"
#include "platform/ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

// A switched-off box takes the Button colour of its own palette as background, so it reads as
// greyed; switching it on again restores white.
void entrybox::paintSwitchable(QWidget* box, bool enabled) {
    box->setEnabled(enabled);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, enabled ? QColor(Qt::white) : box->palette().color(QPalette::Button));
    box->setPalette(p);
}

namespace {

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// NoInsert keeps typed text out of the item list, so only the program's refills change the items.
QComboBox* editableCombo(QWidget* parent, const QString& name) {
    auto* box = namedEditableCombo(parent, name);
    box->setInsertPolicy(QComboBox::NoInsert);
    // As wide as its longest item, and never narrower than a short Chinese word.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumContentsLength(5);
    return box;
}

// An editable box whose text fills it to the brim scrolls its first characters away: room for the longest
// item, the text margins and the arrow.
void fitToLongestItem(QComboBox* box) {
    // Measures every item in the box's own font, so a refill or a font change needs another call.
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    // Example: a widest item of 60 pixels with a 16-pixel scroll bar extent gives a minimum width
    // of 60 + 16 + 24 = 100.
    box->setMinimumWidth(widest + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24);
}

} // namespace

// Clearing the index and the edit text leaves no item chosen and an empty box, whatever was chosen
// before the refill.
void entrybox::setItems(QComboBox* box, const QStringList& items) {
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    fitToLongestItem(box);
}

// The build steps only create widgets and layouts; connectHandlers comes last because it reaches
// widgets that every one of them creates.
BillEntryPanel::BillEntryPanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("BillEntryPanel"));
    buildHeader();
    buildLine();
    buildLines();
    buildPage();
    connectHandlers();
    // Present but not shown in the delivered configuration.
    setVisible(false);
}

void BillEntryPanel::buildHeader() {
    GroupBox1 = named<QGroupBox>(this, QStringLiteral("GroupBox1"), QString());
    Edit1 = DateField::create(GroupBox1, QStringLiteral("Edit1"), QStringLiteral("BitBtn6"));
    Edit2 = namedEdit(GroupBox1, QStringLiteral("Edit2"));
    // The bill number is filled only by the program: new bills, loaded bills and moves.
    Edit2->setReadOnly(true);
    Edit33 = namedEdit(GroupBox1, QStringLiteral("Edit33"));
    // Allows digits only, from none up to QueueNumberDigits of them, so an empty queue number is
    // accepted while typing.
    Edit33->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(QueueNumberDigits)), Edit33));
    cbb2 = named<QCheckBox>(GroupBox1, QStringLiteral("cbb2"), QStringLiteral("客户"));
    Edit3 = named<ButtonEdit>(GroupBox1, QStringLiteral("Edit3"));
    Edit3->button()->setObjectName(QStringLiteral("BitBtn7"));
    Edit4 = namedEdit(GroupBox1, QStringLiteral("Edit4"));
    Edit5 = namedEdit(GroupBox1, QStringLiteral("Edit5"));
    Edit5->setVisible(false);
    ComboBox2 = editableCombo(GroupBox1, QStringLiteral("ComboBox2"));
    ComboBox4 = editableCombo(GroupBox1, QStringLiteral("ComboBox4"));
    ComboBox4->setVisible(false);
    cbzh = editableCombo(GroupBox1, QStringLiteral("cbzh"));
    ebzsm = named<ButtonEdit>(GroupBox1, QStringLiteral("ebzsm"));
    ebzsm->button()->setObjectName(QStringLiteral("BitBtn55"));
    // The customer name and phone start switched off, and focusChain passes over switched-off
    // boxes, so Enter skips them until they are switched on.
    entrybox::paintSwitchable(Edit3, false);
    entrybox::paintSwitchable(Edit4, false);

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(label(GroupBox1, QStringLiteral("填单日期")), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(label(GroupBox1, QStringLiteral("自动单据号")), 0, 2);
    grid->addWidget(Edit2, 0, 3);
    grid->addWidget(label(GroupBox1, QStringLiteral("排队序号")), 0, 4);
    grid->addWidget(Edit33, 0, 5);
    grid->addWidget(cbb2, 1, 0);
    auto* customerLabel = label(GroupBox1, QStringLiteral("客户名称"));
    customerLabel->setToolTip(QStringLiteral("(客户有保存的话\n可输拼音助记符)"));
    grid->addWidget(customerLabel, 1, 1);
    grid->addWidget(Edit3, 1, 2, 1, 2);
    grid->addWidget(label(GroupBox1, QStringLiteral("(客户有保存的话\n可输拼音助记符)")), 1, 4);
    grid->addWidget(label(GroupBox1, QStringLiteral("客户电话")), 2, 0);
    grid->addWidget(Edit4, 2, 1);
    grid->addWidget(Edit5, 2, 2, 1, 2);
    grid->addWidget(label(GroupBox1, QStringLiteral("收银员")), 3, 0);
    grid->addWidget(ComboBox2, 3, 1);
    // The hidden salesman box shares this cell with the table-number label.
    grid->addWidget(ComboBox4, 3, 2);
    grid->addWidget(label(GroupBox1, QStringLiteral("桌号")), 3, 2);
    grid->addWidget(cbzh, 3, 3);
    grid->addWidget(label(GroupBox1, QStringLiteral("备注")), 3, 4);
    grid->addWidget(ebzsm, 3, 5);
}

void BillEntryPanel::buildLine() {
    GroupBox2 = named<QGroupBox>(this, QStringLiteral("GroupBox2"), QStringLiteral("输入一行商品记录"));
    Edit7 = named<ButtonEdit>(GroupBox2, QStringLiteral("Edit7"));
    Edit7->button()->setObjectName(QStringLiteral("BitBtn8"));
    espzjh = namedEdit(GroupBox2, QStringLiteral("espzjh"));
    Edit6 = namedEdit(GroupBox2, QStringLiteral("Edit6"));
    Edit9 = namedEdit(GroupBox2, QStringLiteral("Edit9"));
    ComboBox1 = editableCombo(GroupBox2, QStringLiteral("ComboBox1"));
    Edit8 = namedEdit(GroupBox2, QStringLiteral("Edit8"));
    Edit10 = namedEdit(GroupBox2, QStringLiteral("Edit10"));
    cbb1 = named<QCheckBox>(GroupBox2, QStringLiteral("cbb1"), QStringLiteral("折扣："));
    ComboBox6 = editableCombo(GroupBox2, QStringLiteral("ComboBox6"));
    // The discount list is "10", then 9.9 down to 1.0 in steps of 0.1: tenths 99 gives "9.9" and
    // 10 gives "1.0", 91 items in all.
    ComboBox6->addItem(QStringLiteral("10"));
    for (int tenths = 99; tenths >= 10; --tenths)
        ComboBox6->addItem(QString::number(tenths / 10.0, 'f', 1));
    ComboBox6->setCurrentIndex(-1);
    Edit36 = namedEdit(GroupBox2, QStringLiteral("Edit36"));
    BitBtn38 = namedButton(GroupBox2, QStringLiteral("BitBtn38"), QStringLiteral("抹零"));
    Edit32 = namedEdit(GroupBox2, QStringLiteral("Edit32"));
    BitBtn5 = namedButton(GroupBox2, QStringLiteral("BitBtn5"), QStringLiteral("输入完一行确定(F4)"));
    BitBtn1 = namedButton(GroupBox2, QStringLiteral("BitBtn1"), QStringLiteral("重填一行"));
    BitBtn12 = namedButton(GroupBox2, QStringLiteral("BitBtn12"), QStringLiteral("修改一行保存"));
    BitBtn13 = namedButton(GroupBox2, QStringLiteral("BitBtn13"), QStringLiteral("删除一行"));
    comje = namedButton(GroupBox2, QStringLiteral("comje"), QStringLiteral("comje"));
    // These four stay hidden; Edit6 and Edit32 still sit in the Enter chain, where focusChain
    // steps past them.
    for (QWidget* hidden : {static_cast<QWidget*>(espzjh), static_cast<QWidget*>(Edit6),
                            static_cast<QWidget*>(Edit32), static_cast<QWidget*>(comje)})
        hidden->setVisible(false);
    // chainNext reaches the discount box only while cbb1 is checked.
    ComboBox6->setEnabled(false);
    entrybox::paintSwitchable(Edit36, false);

    auto* grid = new QGridLayout(GroupBox2);
    grid->addWidget(label(GroupBox2, QStringLiteral("商品名称")), 0, 0);
    grid->addWidget(Edit7, 0, 1, 1, 3);
    grid->addWidget(Edit6, 0, 4);
    grid->addWidget(espzjh, 0, 5);
    grid->addWidget(label(GroupBox2, QStringLiteral("数量")), 1, 0);
    grid->addWidget(Edit9, 1, 1);
    grid->addWidget(label(GroupBox2, QStringLiteral("单位")), 1, 2);
    grid->addWidget(ComboBox1, 1, 3);
    grid->addWidget(label(GroupBox2, QStringLiteral("单价")), 1, 4);
    grid->addWidget(Edit8, 1, 5);
    grid->addWidget(label(GroupBox2, QStringLiteral("金额")), 2, 0);
    grid->addWidget(Edit10, 2, 1);
    grid->addWidget(cbb1, 2, 2);
    grid->addWidget(ComboBox6, 2, 3);
    grid->addWidget(label(GroupBox2, QStringLiteral("折后金额")), 2, 4);
    grid->addWidget(Edit36, 2, 5);
    grid->addWidget(BitBtn38, 2, 6);
    grid->addWidget(Edit32, 3, 0);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn5, BitBtn1, BitBtn12, BitBtn13, comje})
        buttons->addWidget(b);
    grid->addLayout(buttons, 4, 0, 1, 7);
}

void BillEntryPanel::buildLines() {
    GroupBox3 =
        named<QGroupBox>(this, QStringLiteral("GroupBox3"), QStringLiteral("双击下面网格的一行记录可以修改"));
    DBGrid1 = named<ListGrid>(GroupBox3, QStringLiteral("DBGrid1"));
    DBGrid1->setSelection(ListGrid::Selection::Rows);
    DBGrid1->setWheelMovesRow(true);
    // The grid shows m_dm.qsplsb directly; the line boxes and the totals read the same data set.
    DBGrid1->setDataSet(&m_dm.qsplsb, {GridColumn::rowNumbers(42),
                                       {QStringLiteral("客户名称"), QStringLiteral("khmc"), 100, false},
                                       {QStringLiteral("客户电话"), QStringLiteral("khdh"), 100, false},
                                       {QStringLiteral("客户地址"), QStringLiteral("khdz"), 100, false},
                                       {QStringLiteral("商品名称"), QStringLiteral("spmc"), 180},
                                       {QStringLiteral("编号/助记符"), QStringLiteral("spzjh"), 100},
                                       {QStringLiteral("数量"), QStringLiteral("sl"), 60},
                                       {QStringLiteral("单位"), QStringLiteral("dw"), 50},
                                       {QStringLiteral("单价"), QStringLiteral("dj"), 70},
                                       {QStringLiteral("金额"), QStringLiteral("je"), 80},
                                       {QStringLiteral("折后金额"), QStringLiteral("zkhje"), 80}});
    sb1 = named<QStatusBar>(GroupBox3, QStringLiteral("sb1"));
    sb1->setSizeGripEnabled(false);
    // Panels 0, 2 and 4 carry the titles; 1, 3 and 5 start empty beside them, and statusPanelText
    // reads any of the six.
    const QString titles[6] = {QStringLiteral("总数量"),     {}, QStringLiteral("总金额"), {},
                               QStringLiteral("折后总金额"), {}};
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = named<QLabel>(sb1, QStringLiteral("sb1Panel%1").arg(i), titles[i]);
        m_panels[i]->setMinimumWidth(80);
        sb1->addWidget(m_panels[i]);
    }
    Panel1 = named<QWidget>(GroupBox3, QStringLiteral("Panel1"));
    BitBtn2 = namedButton(Panel1, QStringLiteral("BitBtn2"), QStringLiteral("保存整张单据"));
    BitBtn10 = namedButton(Panel1, QStringLiteral("BitBtn10"), QStringLiteral("前一张单据"));
    BitBtn11 = namedButton(Panel1, QStringLiteral("BitBtn11"), QStringLiteral("后一张单据"));
    prt2 = namedButton(Panel1, QStringLiteral("prt2"), QStringLiteral("打印"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    for (QPushButton* b : {BitBtn2, BitBtn10, BitBtn11, prt2})
        panelLayout->addWidget(b);
    panelLayout->addStretch();
    // Hiding Panel1 hides its four buttons as well; connectHandlers still connects every one of
    // them.
    Panel1->setVisible(false);

    auto* layout = new QGridLayout(GroupBox3);
    layout->addWidget(DBGrid1, 0, 0);
    layout->addWidget(Panel1, 0, 1);
    layout->addWidget(sb1, 1, 0, 1, 2);
}

void BillEntryPanel::buildPage() {
    ComboBox5 = editableCombo(this, QStringLiteral("ComboBox5"));
    Edit37 = namedEdit(this, QStringLiteral("Edit37"));
    RoundMoneyWhenLeft(Edit37);
    Edit38 = namedEdit(this, QStringLiteral("Edit38"));
    BitBtn9 = namedButton(this, QStringLiteral("BitBtn9"), QStringLiteral("新增一张单据(F5)"));
    BitBtn44 = namedButton(this, QStringLiteral("BitBtn44"), QStringLiteral("前一条记录"));
    BitBtn47 = namedButton(this, QStringLiteral("BitBtn47"), QStringLiteral("后一条记录"));
    BitBtn3 = namedButton(this, QStringLiteral("BitBtn3"), QStringLiteral("打印并保存整张单据(F6)"));
    BitBtn39 = namedButton(this, QStringLiteral("BitBtn39"), QStringLiteral("仅保存整张单据(F7)"));
    BitBtn4 = namedButton(this, QStringLiteral("BitBtn4"), QStringLiteral("删除整张单据(F8)"));
    prt = namedButton(this, QStringLiteral("prt"), QStringLiteral("打印"));
    btnfh = namedButton(this, QStringLiteral("btnfh"), QStringLiteral("分页"));
    // The hidden F6, F7 and F8 buttons and both print buttons remain connected to their handlers.
    for (QPushButton* hidden : {BitBtn3, BitBtn39, BitBtn4, prt, btnfh})
        hidden->setVisible(false);

    auto* pay = new QHBoxLayout;
    pay->addWidget(label(this, QStringLiteral("收款方式")));
    pay->addWidget(ComboBox5);
    pay->addWidget(label(this, QStringLiteral("实收金额")));
    pay->addWidget(Edit37);
    pay->addWidget(label(this, QStringLiteral("找零")));
    pay->addWidget(Edit38);
    for (QPushButton* b : {BitBtn9, BitBtn44, BitBtn47, BitBtn3, BitBtn39, BitBtn4, prt, btnfh})
        pay->addWidget(b);
    pay->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(
        this, QStringLiteral("提示：输入好内容后直接回车光标自动往后移动，数据录入过一次后自动保存！")));
    layout->addWidget(label(this, QStringLiteral("可以不用提前设置基础数据！")));
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    // Stretch factor 1 gives the lines group all spare height, so the header and line groups keep
    // their size.
    layout->addWidget(GroupBox3, 1);
    layout->addLayout(pay);
    layout->addWidget(
        label(this, QStringLiteral("提示：输入完一行记录后，点“输入完一行确定”按钮，多行记录输好后\n"
                                   "点软件右边中间的“保存整张单据”按钮！")));
}

// Each handler runs through connectGuarded; the lambdas receive the panel as their argument.
void BillEntryPanel::connectHandlers() {
    connectGuarded(BitBtn9, &QPushButton::clicked, this, &BillEntryPanel::N2Click);
    connectGuarded(BitBtn5, &QPushButton::clicked, this, &BillEntryPanel::N1Click);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &BillEntryPanel::BitBtn1Click);
    connectGuarded(BitBtn12, &QPushButton::clicked, this, &BillEntryPanel::BitBtn12Click);
    connectGuarded(BitBtn13, &QPushButton::clicked, this, &BillEntryPanel::BitBtn13Click);
    connectGuarded(BitBtn38, &QPushButton::clicked, this, &BillEntryPanel::BitBtn38Click);
    connectGuarded(comje, &QPushButton::clicked, this, &BillEntryPanel::comjeClick);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &BillEntryPanel::BitBtn2Click);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &BillEntryPanel::N3Click);
    connectGuarded(BitBtn39, &QPushButton::clicked, this, &BillEntryPanel::N4Click);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &BillEntryPanel::N5Click);
    connectGuarded(prt2, &QPushButton::clicked, this, &BillEntryPanel::prt2Click);
    connectGuarded(prt, &QPushButton::clicked, this, &BillEntryPanel::prtClick);
    connectGuarded(btnfh, &QPushButton::clicked, this, &BillEntryPanel::btnfhClick);
    // The page pair loads the whole header of the neighbouring bill, while the grid pair
    // (BitBtn10, BitBtn11) leaves the queue number, customer switch and saved-header boxes as they
    // are.
    connectGuarded(BitBtn44, &QPushButton::clicked, this, [](BillEntryPanel* p) { p->moveToBill(-1, true); });
    connectGuarded(BitBtn47, &QPushButton::clicked, this, [](BillEntryPanel* p) { p->moveToBill(+1, true); });
    connectGuarded(BitBtn10, &QPushButton::clicked, this,
                   [](BillEntryPanel* p) { p->moveToBill(-1, false); });
    connectGuarded(BitBtn11, &QPushButton::clicked, this,
                   [](BillEntryPanel* p) { p->moveToBill(+1, false); });
    connectGuarded(Edit3, &ButtonEdit::buttonClicked, this, &BillEntryPanel::BitBtn7Click);
    connectGuarded(Edit7, &ButtonEdit::buttonClicked, this, &BillEntryPanel::BitBtn8Click);
    connectGuarded(ebzsm, &ButtonEdit::buttonClicked, this, &BillEntryPanel::BitBtn55Click);
    // Price and quantity recompute the line on every text change, including the program's own
    // setText calls such as those in takeGoodsRow.
    connectGuarded(Edit8, &QLineEdit::textChanged, this, &BillEntryPanel::comjeClick);
    connectGuarded(Edit9, &QLineEdit::textChanged, this, &BillEntryPanel::comjeClick);
    // A new discount recomputes the line only while discounting is switched on.
    connectGuarded(ComboBox6, &QComboBox::currentTextChanged, this, [](BillEntryPanel* p) {
        if (p->cbb1->isChecked())
            p->comjeClick();
    });
    connectGuarded(cbb1, &QCheckBox::toggled, this, &BillEntryPanel::cbb1Click);
    connectGuarded(cbb2, &QCheckBox::toggled, this, &BillEntryPanel::cbb2Click);
    connectGuarded(Edit37, &QLineEdit::textChanged, this, &BillEntryPanel::Edit37Change);
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, &BillEntryPanel::DBGrid1DblClick);
    connectGuarded(DBGrid1, &DataGrid::rowClicked, this, &BillEntryPanel::DBGrid1CellClick);
    Edit1->setFocusAfterPick(Edit7);

    // What these show was preset or refilled by the program: the operator types over it.
    for (QLineEdit* box : {static_cast<QLineEdit*>(Edit1), Edit33, Edit9, Edit8, Edit10, Edit36, Edit37})
        SelectPresetOnEntry(box);
    for (QComboBox* box : {ComboBox2, ComboBox1, ComboBox6, ComboBox5})
        SelectPresetOnEntry(box);

    // Enter is caught only on these boxes and the confirm button, so in the payment boxes and the
    // check boxes it keeps its ordinary behaviour.
    for (QWidget* box : std::initializer_list<QWidget*>{Edit1, Edit3, Edit4, Edit5, ComboBox2, ComboBox4,
                                                        cbzh, ebzsm, Edit7, Edit6, Edit9, ComboBox1, Edit8,
                                                        Edit10, ComboBox6, Edit36, Edit32, BitBtn5})
        box->installEventFilter(this);
}

void BillEntryPanel::fillTableNumbers(const QStringList& numbers) {
    // RefillKeepingText keeps the chosen table number; the width is fitted afterwards to the new
    // items.
    RefillKeepingText(cbzh, numbers);
    fitToLongestItem(cbzh);
}

void BillEntryPanel::fillPayMethods(const QStringList& methods) {
    RefillKeepingText(ComboBox5, methods);
    fitToLongestItem(ComboBox5);
}

// panel must be 0 to 5, the six labels that buildLines creates.
QString BillEntryPanel::statusPanelText(int panel) const {
    return m_panels[panel]->text();
}

// Keys ------------------------------------------------------------------------------------------------

bool BillEntryPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; every other event goes on to QWidget.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* box = static_cast<QWidget*>(watched);
    // Return and Enter are consumed after enterFrom runs, so no watched box or button acts on them
    // itself.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // A held Enter acts once: the application drops its repeats (HeldKeys).
        RunGuarded([&] { enterFrom(box); });
        return true;
    }
    // The numeric filter applies only to the price and quantity boxes.
    if ((box == Edit8 || box == Edit9) && RefusesNumericKey(key))
        return true; // the edit never sees a character the filter refused
    return QWidget::eventFilter(watched, event);
}

// The Enter order runs date, customer name, phone, address, cashier, table, remark, goods, then
// quantity, unit, price, amount, discount and discounted amount to the confirm button. Example:
// with cbb1 off, Edit10 leads straight to BitBtn5; with it on, Edit10 leads to ComboBox6, then
// Edit36, then BitBtn5.
QWidget* BillEntryPanel::chainNext(QWidget* box) const {
    if (box == Edit1)
        return Edit3;
    if (box == Edit3)
        return Edit4;
    if (box == Edit4)
        return Edit5;
    if (box == Edit5)
        return ComboBox2;
    if (box == ComboBox2 || box == ComboBox4)
        return cbzh;
    if (box == cbzh)
        return ebzsm;
    if (box == ebzsm)
        return Edit7;
    if (box == Edit6 || box == Edit9)
        return ComboBox1;
    if (box == ComboBox1)
        return Edit8;
    if (box == Edit8)
        return Edit10;
    if (box == Edit10)
        return cbb1->isChecked() ? static_cast<QWidget*>(ComboBox6) : BitBtn5;
    if (box == ComboBox6)
        return Edit36;
    // Every box not named above, BitBtn5 itself included, leads to the confirm button, which ends
    // the chain.
    return BitBtn5; // Edit7, Edit36, Edit32
}

// Example: at the start, focusChain(Edit3) with Edit3 and Edit4 switched off and Edit5 hidden
// steps through Edit4 and Edit5 and stops on ComboBox2. The walk ends on BitBtn5, whatever its
// state, or after 20 steps.
void BillEntryPanel::focusChain(QWidget* box) {
    // A box switched off or hidden passes the focus on down the chain.
    for (int step = 0; step < 20 && (box->isHidden() || !box->isEnabled()) && box != BitBtn5; ++step)
        box = chainNext(box);
    box->setFocus();
    // What the box holds is a preset that typing replaces.
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

// Enter on the confirm button clicks it, which runs N1Click. On the customer name, the look-up
// runs and the focus is then moved toward the phone box. On the goods name, BitBtn8Click moves the
// focus itself, or leaves it where it is when the picker takes nothing.
void BillEntryPanel::enterFrom(QWidget* box) {
    if (box == BitBtn5) {
        BitBtn5->click();
    } else if (box == Edit3) {
        BitBtn7Click();
        focusChain(Edit4);
    } else if (box == Edit7) {
        BitBtn8Click();
    } else {
        focusChain(chainNext(box));
    }
}

// The cashier and the salesman are chosen from the same names; both start with none chosen.
void BillEntryPanel::fillStaff(const QStringList& names) {
    entrybox::setItems(ComboBox2, names);
    entrybox::setItems(ComboBox4, names);
}

void BillEntryPanel::setCashier(const QString& name) {
    ComboBox2->setEditText(name);
}

void BillEntryPanel::startNewBill() {
    // Runs N2Click under RunGuarded, as the connected button does, for callers outside the panel's
    // own signals.
    RunGuarded([this] { N2Click(); });
}
