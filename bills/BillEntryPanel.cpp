#include "bills/BillEntryPanel.h"

#include "app/DateField.h"
#include "app/RightsCheck.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Operators.h"
#include "app/rules/temp.h"
#include "bills/ComboRefill.h"
#include "bills/NumericKeys.h"
#include "bills/PrintFiles.h"
#include "bills/dcbzxx.h"
#include "bills/dcspxx.h"
#include "bills/pickers/dckhxx.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillMoves.h"
#include "bills/rules/BillPrint.h"
#include "bills/rules/BillSave.h"
#include "bills/rules/LineArithmetic.h"
#include "bills/rules/Lookups.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/grid/ListGrid.h"
#include "platform/report/Report.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MoneyBox.h"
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

namespace {

QString general(double v) {
    return Convert::generalText(v);
}

// A box that can be switched off shows white while it takes input and grey while it does not.
void paintSwitchable(QWidget* box, bool enabled) {
    box->setEnabled(enabled);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, enabled ? QColor(Qt::white) : box->palette().color(QPalette::Button));
    box->setPalette(p);
}

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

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
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    box->setMinimumWidth(widest + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24);
}

void setItems(QComboBox* box, const QStringList& items) {
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    fitToLongestItem(box);
}

} // namespace

BillEntryPanel::BillEntryPanel(TDemoDM& dm, TGlobal& settings, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_settings(settings) {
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
    Edit2->setReadOnly(true);
    Edit33 = namedEdit(GroupBox1, QStringLiteral("Edit33"));
    Edit33->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit33));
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
    paintSwitchable(Edit3, false);
    paintSwitchable(Edit4, false);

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
    for (QWidget* hidden : {static_cast<QWidget*>(espzjh), static_cast<QWidget*>(Edit6),
                            static_cast<QWidget*>(Edit32), static_cast<QWidget*>(comje)})
        hidden->setVisible(false);
    ComboBox6->setEnabled(false);
    paintSwitchable(Edit36, false);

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
    layout->addWidget(GroupBox3, 1);
    layout->addLayout(pay);
    layout->addWidget(
        label(this, QStringLiteral("提示：输入完一行记录后，点“输入完一行确定”按钮，多行记录输好后\n"
                                   "点软件右边中间的“保存整张单据”按钮！")));
}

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
    connectGuarded(BitBtn44, &QPushButton::clicked, this, [](BillEntryPanel* p) { p->moveToBill(-1, true); });
    connectGuarded(BitBtn47, &QPushButton::clicked, this, [](BillEntryPanel* p) { p->moveToBill(+1, true); });
    connectGuarded(BitBtn10, &QPushButton::clicked, this,
                   [](BillEntryPanel* p) { p->moveToBill(-1, false); });
    connectGuarded(BitBtn11, &QPushButton::clicked, this,
                   [](BillEntryPanel* p) { p->moveToBill(+1, false); });
    connectGuarded(Edit3, &ButtonEdit::buttonClicked, this, &BillEntryPanel::BitBtn7Click);
    connectGuarded(Edit7, &ButtonEdit::buttonClicked, this, &BillEntryPanel::BitBtn8Click);
    connectGuarded(ebzsm, &ButtonEdit::buttonClicked, this, &BillEntryPanel::BitBtn55Click);
    connectGuarded(Edit8, &QLineEdit::textChanged, this, &BillEntryPanel::comjeClick);
    connectGuarded(Edit9, &QLineEdit::textChanged, this, &BillEntryPanel::comjeClick);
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

    for (QWidget* box : std::initializer_list<QWidget*>{Edit1, Edit3, Edit4, Edit5, ComboBox2, ComboBox4,
                                                        cbzh, ebzsm, Edit7, Edit6, Edit9, ComboBox1, Edit8,
                                                        Edit10, ComboBox6, Edit36, Edit32, BitBtn5})
        box->installEventFilter(this);
}

void BillEntryPanel::fillTableNumbers(const QStringList& numbers) {
    RefillKeepingText(cbzh, numbers);
    fitToLongestItem(cbzh);
}

void BillEntryPanel::fillPayMethods(const QStringList& methods) {
    RefillKeepingText(ComboBox5, methods);
    fitToLongestItem(ComboBox5);
}

QString BillEntryPanel::statusPanelText(int panel) const {
    return m_panels[panel]->text();
}

// Keys ------------------------------------------------------------------------------------------------

bool BillEntryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* box = static_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // A held Enter repeats: the repeats would add the line again, or open the goods picker.
        if (!key->isAutoRepeat())
            RunGuarded([&] { enterFrom(box); });
        return true;
    }
    if ((box == Edit8 || box == Edit9) && RefusesNumericKey(key))
        return true; // the edit never sees a character the filter refused
    return QWidget::eventFilter(watched, event);
}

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
    return BitBtn5; // Edit7, Edit36, Edit32
}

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

// Line amounts and switches ------------------------------------------------------------------------------

void BillEntryPanel::fillEmpty(QLineEdit* box, const QString& text) {
    if (!box->text().isEmpty())
        return;
    box->setText(text);
    box->selectAll(); // the refilled value is replaced by what is typed next
}

void BillEntryPanel::comjeClick() {
    if (m_computing)
        return;
    m_computing = true;
    try {
        for (QLineEdit* box : {Edit8, Edit9, Edit10, Edit36})
            fillEmpty(box, QStringLiteral("0"));
        const bool discountOn = cbb1->isChecked();
        if (discountOn && ComboBox6->currentText().isEmpty())
            ComboBox6->setEditText(QStringLiteral("10"));
        const double price = Convert::toFloat(Edit8->text());
        const double quantity = Convert::toFloat(Edit9->text());
        const double discount = discountOn ? Convert::toFloat(ComboBox6->currentText()) : 10;
        const LineAmounts a =
            ComputeLineAmounts(AmountDecimals(m_settings), price, quantity, discountOn, discount);
        Edit10->setText(general(a.amount));
        if (!discountOn)
            ComboBox6->setEditText(QString());
        Edit36->setText(general(a.discounted));
    } catch (const ConversionError&) {
        // The boxes keep what they had reached.
    }
    m_computing = false;
}

void BillEntryPanel::cbb1Click() {
    const bool on = cbb1->isChecked();
    ComboBox6->setEnabled(on);
    paintSwitchable(Edit36, on);
    BitBtn38->setEnabled(on);
    if (!on) {
        ComboBox6->setEditText(QString());
        Edit36->clear();
    }
}

void BillEntryPanel::cbb2Click() {
    paintSwitchable(Edit3, cbb2->isChecked());
    paintSwitchable(Edit4, cbb2->isChecked());
}

void BillEntryPanel::Edit37Change() {
    if (m_computing)
        return;
    m_computing = true;
    try {
        fillEmpty(Edit37, QStringLiteral("0"));
        if (m_panels[5]->text().isEmpty())
            m_panels[5]->setText(QStringLiteral("0"));
        Edit38->setText(general(
            FromCents(ToCents(ReadAmount(Edit37->text())) - ToCents(ReadAmount(m_panels[5]->text())))));
    } catch (const ConversionError&) {
        // The change keeps its last value until the amount reads as a number.
    }
    m_computing = false;
}

void BillEntryPanel::BitBtn38Click() {
    try {
        Edit36->setText(DropFraction(Edit36->text()));
    } catch (const ConversionError&) {
        // Left as typed.
    }
}

void BillEntryPanel::showReceivedAsTotal() {
    Edit37->setText(m_panels[5]->text());
    Edit37Change();
}

void BillEntryPanel::ShowBillTotals() {
    const BillTotals t = WorkLineTotals(m_settings);
    m_panels[1]->setText(general(t.quantity));
    m_panels[3]->setText(general(t.amount));
    m_panels[5]->setText(general(t.discounted));
}

// New bill and lines ---------------------------------------------------------------------------------------

bool BillEntryPanel::hasLines() const {
    return m_dm.qsplsb.isOpen() && !m_dm.qsplsb.isEmpty();
}

bool BillEntryPanel::linesVanished() {
    if (!hasLines() || WorkLineCount(m_settings) > 0)
        return false;
    reloadLines(true);
    Msg::info(QStringLiteral("本单的明细已不在数据库中（可能被另一个程序清除），单据没有保存，请重新录入！"));
    return true;
}

void BillEntryPanel::reloadLines(bool lastRowCurrent) {
    OpenWorkLines(m_dm, m_settings);
    fitLineColumns();
    if (lastRowCurrent)
        m_dm.qsplsb.setCurrentRow(m_dm.qsplsb.recordCount() - 1);
}

void BillEntryPanel::fitLineColumns() {
    // The set widths are the least; a longer value or title widens its column.
    const QList<GridColumn>& columns = DBGrid1->columns();
    for (int i = 0; i < columns.size(); ++i) {
        DBGrid1->resizeColumnToContents(i); // values and title
        DBGrid1->setColumnWidth(i, std::max(columns[i].width, DBGrid1->columnWidth(i)));
    }
}

void BillEntryPanel::N2Click() {
    m_settings.RememberPrice = QStringLiteral("N");
    setItems(ComboBox1, GoodsUnits());
    fillStaff(OperatorNames(m_dm));
    Edit2->setText(MakeBillNumber(*DemoDM));
    Edit33->setText(MakeBillQueueNumber(*DemoDM));
    Edit1->setText(Convert::dateText(Convert::today()));
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(Edit3), Edit4, Edit5, Edit6, static_cast<QLineEdit*>(Edit7), Edit36, Edit8,
          Edit9, Edit10, espzjh, static_cast<QLineEdit*>(ebzsm), Edit32})
        box->clear();
    comjeClick();
    ComboBox1->setEditText(QString());
    cbzh->setEditText(QString());
    ComboBox2->setEditText(m_settings.Cashier);
    for (int panel : {1, 3, 5})
        m_panels[panel]->clear();
    EmptyWorkLines(m_settings);
    reloadLines(true);
    ComboBox5->setEditText(m_settings.PayMethod);
    const QStringList methods = PayMethods();
    fillPayMethods(methods);
    Q_EMIT payMethodsReloaded(methods);
    Edit37->setText(QStringLiteral("0"));
    Edit38->setText(QStringLiteral("0"));
    m_loadedNumber.clear();
    m_changed = false;
}

LineEntry BillEntryPanel::entryFromBoxes() const {
    LineEntry e;
    e.date = Edit1->text();
    e.number = Edit2->text();
    e.customer = Edit3->text();
    e.phone = Edit4->text();
    e.address = Edit5->text();
    e.cashier = ComboBox2->currentText();
    e.salesman = ComboBox4->currentText();
    e.goods = Edit7->text();
    e.code = espzjh->text();
    e.spec = Edit6->text();
    e.unit = ComboBox1->currentText();
    e.price = Edit8->text();
    e.quantity = Edit9->text();
    e.amount = Edit10->text();
    e.discounted = Edit36->text();
    e.discount = ComboBox6->currentText();
    e.remark = Edit32->text();
    e.discountOn = cbb1->isChecked();
    return e;
}

void BillEntryPanel::N1Click() {
    if (const QString refusal = LineRefusal(entryFromBoxes(), cbb2->isChecked()); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    fillEmpty(Edit8, QStringLiteral("0"));
    fillEmpty(Edit9, QStringLiteral("0"));
    fillEmpty(Edit36, QStringLiteral("0"));
    if (ComboBox6->currentText().isEmpty())
        ComboBox6->setEditText(QStringLiteral("10"));
    AddLine(m_settings, entryFromBoxes());
    m_changed = true;
    ShowBillTotals();
    showReceivedAsTotal();
    BitBtn1Click();
}

void BillEntryPanel::BitBtn1Click() {
    setItems(ComboBox1, GoodsUnits());
    for (QLineEdit* box : {Edit6, static_cast<QLineEdit*>(Edit7), Edit8, Edit9, Edit10, Edit32, espzjh})
        box->clear();
    comjeClick();
    ComboBox1->setEditText(QString());
    ComboBox6->setEditText(QString());
    focusChain(Edit7);
    reloadLines(true);
}

void BillEntryPanel::BitBtn12Click() {
    if (!hasLines())
        return;
    if (const QString refusal = LineRefusal(entryFromBoxes(), cbb2->isChecked()); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    for (QLineEdit* box : {Edit8, Edit9, Edit10})
        fillEmpty(box, QStringLiteral("0"));
    if (ComboBox6->currentText().isEmpty())
        ComboBox6->setEditText(QStringLiteral("10"));
    ModifyLine(m_settings, entryFromBoxes(), m_dm.qsplsb.value(QStringLiteral("iid")).toLongLong());
    m_changed = true;
    reloadLines(false);
    m_dm.qsplsb.locate(QStringLiteral("iid"), SelectedRowId);
    ShowBillTotals();
    showReceivedAsTotal();
}

void BillEntryPanel::BitBtn13Click() {
    if (!hasLines())
        return;
    const QString spec = m_dm.qsplsb.text(QStringLiteral("xhgg"));
    if (!Msg::ask(QStringLiteral("您确定要删除型号规格为") + spec + QStringLiteral("的一行记录吗？")))
        return;
    DeleteLine(m_settings, m_dm.qsplsb.value(QStringLiteral("iid")).toLongLong());
    m_changed = true;
    BitBtn1Click();
    ShowBillTotals();
    showReceivedAsTotal();
}

void BillEntryPanel::DBGrid1DblClick() {
    if (!hasLines())
        return;
    const SqlDataSet& line = m_dm.qsplsb;
    const auto number = [&](const char* field) {
        return general(line.value(QLatin1String(field)).toDouble());
    };
    Edit1->setText(line.text(QStringLiteral("drq")));
    Edit2->setText(line.text(QStringLiteral("djh")));
    Edit3->setText(line.text(QStringLiteral("khmc")));
    Edit4->setText(line.text(QStringLiteral("khdh")));
    Edit5->setText(line.text(QStringLiteral("khdz")));
    ComboBox2->setEditText(line.text(QStringLiteral("jsr")));
    Edit6->setText(line.text(QStringLiteral("xhgg")));
    Edit7->setText(line.text(QStringLiteral("spmc")));
    ComboBox1->setEditText(line.text(QStringLiteral("dw")));
    Edit8->setText(number("dj"));
    Edit9->setText(number("sl"));
    Edit10->setText(number("je"));
    Edit32->setText(line.text(QStringLiteral("bz")));
    // A line added since the bill began has no queue number yet: the bill's stays.
    if (!line.text(QStringLiteral("sgdh")).isEmpty())
        Edit33->setText(line.text(QStringLiteral("sgdh")));
    espzjh->setText(line.text(QStringLiteral("spzjh")));
    Edit36->setText(number("zkhje"));
    const SavedHeader saved = ReadSavedHeader(Edit2->text());
    if (!saved.found)
        return;
    ComboBox4->setEditText(saved.salesman);
    ComboBox5->setEditText(saved.payMethod);
    Edit37->setText(saved.received);
    Edit38->setText(saved.change);
    ebzsm->setText(saved.remark);
    cbzh->setEditText(saved.tableNumber);
}

void BillEntryPanel::DBGrid1CellClick(int row) {
    if (!hasLines() || row < 0)
        return;
    SelectedRowId = m_dm.qsplsb.valueAt(row, QStringLiteral("iid")).toInt();
}

// Look-ups
// ----------------------------------------------------------------------------------------------------

void BillEntryPanel::BitBtn7Click() {
    CustomerLookupCall call;
    call.lookup = {Edit3->text(), LikePattern::Prefix, BillHeaderCustomerSql()};
    call.noMatchFocus = Edit4;
    call.nextFocus = Edit4;
    call.copy = [this](const SqlDataSet& chosen) {
        Edit3->setText(chosen.text(QStringLiteral("khmc")));
        Edit4->setText(chosen.text(QStringLiteral("khdh")));
        Edit5->setText(chosen.text(QStringLiteral("khdz")));
    };
    RunCustomerLookup(m_dm, call, window());
}

void BillEntryPanel::BitBtn8Click() {
    const Matches matches = LookupGoods(m_dm, Edit7->text());
    if (matches == Matches::None) {
        focusChain(BitBtn5);
        return;
    }
    if (matches == Matches::Many) {
        TFormdcspxx picker(m_dm, window());
        if (picker.exec() != QDialog::Accepted || !HasCurrentRow(m_dm.qdcsp))
            return;
    }
    takeGoodsRow();
}

void BillEntryPanel::takeGoodsRow() {
    const SqlDataSet& goods = m_dm.qdcsp;
    Edit6->setText(goods.text(QStringLiteral("xhgg")));
    Edit7->setText(goods.text(QStringLiteral("spmc")));
    ComboBox1->setEditText(goods.text(QStringLiteral("dw")));
    Edit8->setText(general(goods.value(QStringLiteral("dj")).toDouble()));
    espzjh->setText(goods.text(QStringLiteral("pyzjh")));
    Edit9->setText(QStringLiteral("1"));
    focusChain(BitBtn5);
    const double remembered = RememberedPrice(m_settings, Edit3->text(), Edit7->text(), Edit6->text());
    if (remembered != 0)
        Edit8->setText(general(remembered));
}

void BillEntryPanel::BitBtn55Click() {
    if (LookupRemarks(m_dm, ebzsm->text()) == Matches::None) {
        focusChain(Edit7);
        return;
    }
    TFormdcbzxx picker(m_dm, window());
    if (picker.exec() == QDialog::Accepted && HasCurrentRow(m_dm.qdcbz))
        ebzsm->setText(m_dm.qdcbz.text(QStringLiteral("bzsm")));
    m_dm.qdcbz.close();
}

// Moves
// -----------------------------------------------------------------------------------------------------------

void BillEntryPanel::moveToBill(int direction, bool wholeHeader) {
    if (Edit2->text().isEmpty())
        N2Click();
    const QString target = NeighbourBill(Edit2->text(), direction, Convert::today());
    if (target.isEmpty()) {
        Msg::info(direction < 0 ? QStringLiteral("已经是今天第一张了！")
                                : QStringLiteral("已经是今天最后一张了！"));
        return;
    }
    if (m_changed && hasLines() && !Msg::ask(QStringLiteral("当前单据尚未保存，确定要放弃吗？")))
        return;
    loadSavedBill(target, wholeHeader);
    if (wholeHeader && direction < 0)
        m_dm.qsplsb.setCurrentRow(m_dm.qsplsb.recordCount() - 1);
}

void BillEntryPanel::takeSavedBill(const QString& number) {
    N2Click();
    loadSavedBill(number, true);
}

void BillEntryPanel::loadSavedBill(const QString& number, bool wholeHeader) {
    LoadSavedBill(m_settings, number);
    Edit2->setText(number);
    m_loadedNumber = number;
    m_changed = false;
    reloadLines(false);
    const SqlDataSet& first = m_dm.qsplsb;
    Edit1->setText(first.text(QStringLiteral("drq")));
    Edit3->setText(first.text(QStringLiteral("khmc")));
    Edit4->setText(first.text(QStringLiteral("khdh")));
    Edit5->setText(first.text(QStringLiteral("khdz")));
    ComboBox2->setEditText(first.text(QStringLiteral("jsr")));
    if (wholeHeader) {
        Edit33->setText(first.text(QStringLiteral("sgdh")));
        cbb2->setChecked(!Edit3->text().isEmpty());
        // Without a saved header the boxes keep what they hold.
        if (const SavedHeader saved = ReadSavedHeader(number); saved.found) {
            ComboBox4->setEditText(saved.salesman);
            ComboBox5->setEditText(saved.payMethod);
            Edit37->setText(saved.received);
            Edit38->setText(saved.change);
            ebzsm->setText(saved.remark);
            cbzh->setEditText(saved.tableNumber);
        }
    }
    ShowBillTotals();
}

// Saving and deleting
// ----------------------------------------------------------------------------------------

BillHeader BillEntryPanel::headerFromBoxes() const {
    BillHeader h;
    h.date = Edit1->text();
    h.customer = Edit3->text();
    h.phone = Edit4->text();
    h.address = Edit5->text();
    h.cashier = ComboBox2->currentText();
    h.salesman = ComboBox4->currentText();
    h.queueNumber = Edit33->text();
    h.remark = ebzsm->text();
    h.payMethod = ComboBox5->currentText();
    h.tableNumber = cbzh->currentText();
    h.received = Edit37->text();
    h.change = Edit38->text();
    h.timeText = BillTimeText;
    h.loadedNumber = m_loadedNumber;
    return h;
}

bool BillEntryPanel::renumbered(const SaveResult& result) {
    if (result.outcome != SaveResult::Renumbered)
        return false;
    Edit2->setText(result.number);
    Edit33->setText(result.queueNumber);
    reloadLines(false);
    Msg::info(QStringLiteral("单据号已被使用，已改为") + result.number + QStringLiteral("，请重新保存！"));
    return true;
}

BillEntryPanel::SaveOutcome BillEntryPanel::BitBtn2Click() {
    if (WorkLineCount(m_settings) == 0) {
        Msg::info(QStringLiteral("您已经点击过打印按了，请先关闭打印界面！"));
        return SaveOutcome::Refused;
    }
    m_settings.Cashier = ComboBox2->currentText();
    const SaveResult result = SaveBill(m_settings, headerFromBoxes());
    if (result.outcome != SaveResult::Saved) {
        renumbered(result);
        return SaveOutcome::Refused;
    }
    N2Click();
    focusChain(Edit7); // ready for the next bill
    return SaveOutcome::Saved;
}

QString BillEntryPanel::headerRefusal() const {
    if (Edit1->text().isEmpty())
        return QStringLiteral("日期不能为空！");
    if (Edit2->text().isEmpty())
        return QStringLiteral("单据号不能为空！");
    if (cbb2->isChecked() && Edit3->text().trimmed().isEmpty())
        return QStringLiteral("客户名称不能为空！");
    return QString();
}

// Printing
// --------------------------------------------------------------------------------------------------------

bool BillEntryPanel::preparePrint(PrintKind kind, report::Report& rmkdst) {
    if (WorkLineCount(m_settings) == 0)
        return false;
    const bool picture = PrintsPicture(m_settings, kind);
    if (!LoadPrintLayout(rmkdst,
                         m_settings.programFolder() + PrintLayoutFile(m_settings.PrinterLayout, picture)))
        return false;
    QByteArray jpeg;
    if (picture) {
        jpeg = LoadPrintPicture(PrintPictureFile(m_settings));
        if (jpeg.isEmpty())
            return false;
    }
    BillPrintRequest request;
    request.kind = kind;
    request.header = headerFromBoxes();
    request.customerShown = cbb2->isChecked();
    request.discountOn = cbb1->isChecked();
    request.pictureJpeg = jpeg;
    QList<report::BufferGroup> groups = PrepareBillPrint(m_settings, request);
    reloadLines(false);
    if (groups.isEmpty())
        return false;
    rmkdst.setData(std::move(groups));
    return true;
}

bool BillEntryPanel::saveOncePrinting(bool& saved) {
    if (saved) {
        Msg::info(QStringLiteral("您已经点击过打印按了，请先关闭打印界面！"));
        return false;
    }
    RunGuarded([&] { saved = BitBtn2Click() == SaveOutcome::Saved; });
    return saved;
}

void BillEntryPanel::N3Click() {
    if (!HasRight(QStringLiteral("单据录入保存")))
        return;
    if (const QString refusal = headerRefusal(); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    if (linesVanished())
        return;
    BillTimeText = Convert::timeText(Convert::now().time());
    m_settings.PayMethod = ComboBox5->currentText();
    report::Report rmkdst(QSqlDatabase::database(TDemoDM::democnn, false));
    if (!preparePrint(PrintKind::Preview, rmkdst))
        return;
    ShowPrintDialog = true;
    rmkdst.setShowPrintDialog(true);
    bool saved = false;
    rmkdst.setPrintHook([this, &saved] { return saveOncePrinting(saved); });
    rmkdst.showPreview(window());
}

void BillEntryPanel::prt2Click() {
    const int copies = int(Convert::toInt(m_settings.PrintCopies));
    report::Report rmkdst(QSqlDatabase::database(TDemoDM::democnn, false));
    if (!preparePrint(PrintKind::Direct, rmkdst))
        return;
    ShowPrintDialog = false;
    rmkdst.setShowPrintDialog(false);
    if (copies > 0)
        rmkdst.print(copies);
}

void BillEntryPanel::prtClick() {
    report::Report rmkdst(QSqlDatabase::database(TDemoDM::democnn, false));
    if (!preparePrint(PrintKind::Reduced, rmkdst))
        return;
    rmkdst.setShowPrintDialog(ShowPrintDialog);
    rmkdst.print(1);
}

void BillEntryPanel::btnfhClick() {
    SplitBillPages(m_settings);
    reloadLines(false);
}

void BillEntryPanel::N4Click() {
    if (!HasRight(QStringLiteral("单据录入保存")))
        return;
    if (const QString refusal = headerRefusal(); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    if (!hasLines() || linesVanished())
        return;
    m_settings.Cashier = ComboBox2->currentText();
    m_settings.PayMethod = ComboBox5->currentText();
    BillTimeText = Convert::timeText(Convert::now().time());
    const SaveResult result = SaveBill(m_settings, headerFromBoxes());
    if (result.outcome != SaveResult::Saved) {
        renumbered(result);
        return;
    }
    if (m_settings.PrintOnSaveOnly == QStringLiteral("是"))
        prt2Click(); // a print that cannot start leaves the saved bill on the page

    N2Click();
    focusChain(Edit7); // ready for the next bill
}

void BillEntryPanel::N5Click() {
    if (!hasLines())
        return;
    if (IsSavedBill(Edit2->text()) && !HasRight(QStringLiteral("修改删除")))
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除整张单据吗？")))
        return;
    DeleteBill(m_settings, Edit2->text());
    N2Click();
    focusChain(Edit1);
}

void BillEntryPanel::fillStaff(const QStringList& names) {
    setItems(ComboBox2, names);
    setItems(ComboBox4, names);
}

void BillEntryPanel::setCashier(const QString& name) {
    ComboBox2->setEditText(name);
}
