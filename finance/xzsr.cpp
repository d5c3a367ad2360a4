/*
 * New-receipt dialog. The user types or picks a summary, amount, date, customer name and phone,
 * and a manual bill number. Save checks them with ReceiptRefusal, stores them with SaveReceipt,
 * refreshes the receipt list and clears the form for the next receipt. The summary button looks up
 * remembered texts through dm.qzy, and the customer button runs the shared customer look-up. The
 * hidden ini button resets the boxes, and Save does the same reset after each receipt.
 */
#include "finance/xzsr.h"

#include "app/DateField.h"
#include "app/rules/DataMod.h"
#include "bills/pickers/dckhxx.h"
#include "finance/dczyxx.h"
#include "finance/rules/Receipts.h"
#include "finance/rules/SummaryTexts.h"
#include "platform/data/Convert.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MoneyBox.h"
#include "platform/ui/Widgets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Gives a list of families so that a Song face is used where one is installed and a CJK face
// otherwise; a pixel size keeps the text the same size for the fixed dialog size.
QFont dialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    return font;
}

} // namespace

TFormxzsr::TFormxzsr(TDemoDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(dm) {
    setObjectName(QStringLiteral("Formxzsr"));
    setWindowTitle(QStringLiteral("新增收款"));
    setFixedSize(589, 448);
    setFont(dialogFont());

    // Hidden and read-only; it only holds the bill number that SaveReceipt returns.
    edjh = namedEdit(this, QStringLiteral("edjh"));
    edjh->setReadOnly(true);
    edjh->setVisible(false);
    Edit1 = namedEdit(this, QStringLiteral("Edit1"));
    BitBtn4 = namedButton(this, QStringLiteral("BitBtn4"), QStringLiteral("选择"));
    Edit2 = namedEdit(this, QStringLiteral("Edit2"));
    RoundMoneyWhenLeft(Edit2);
    Edit3 = DateField::create(this, QStringLiteral("Edit3"), QStringLiteral("BitBtn3"));
    Edit3->setButtonAlwaysVisible(true);
    GroupBox1 = named<QGroupBox>(this, QStringLiteral("GroupBox1"), QStringLiteral("客户信息（必填）"));
    Edit5 = named<ButtonEdit>(GroupBox1, QStringLiteral("Edit5"));
    Edit5->button()->setObjectName(QStringLiteral("BitBtn5"));
    Edit5->setButtonAlwaysVisible(true);
    Edit7 = namedEdit(GroupBox1, QStringLiteral("Edit7"));
    Edit6 = namedEdit(this, QStringLiteral("Edit6"));
    BitBtn1 = namedButton(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    BitBtn2 = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    // Hidden; its click resets the form to empty boxes and today's date.
    ini = namedButton(this, QStringLiteral("ini"), QStringLiteral("ini"));
    ini->setVisible(false);
    // Enter saves from any box and presses a focused button.
    for (QPushButton* b : {BitBtn4, BitBtn1, BitBtn2})
        b->setAutoDefault(true);
    BitBtn1->setDefault(true);

    auto* summary = new QHBoxLayout;
    summary->addWidget(Edit1, 1);
    summary->addWidget(BitBtn4);
    auto* customer = new QFormLayout(GroupBox1);
    customer->addRow(QStringLiteral("客户名称"), Edit5);
    customer->addRow(QStringLiteral("联系电话"), Edit7);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("摘要"), summary);
    form->addRow(QStringLiteral("收入金额"), Edit2);
    form->addRow(QStringLiteral("登记日期"), Edit3);
    auto* manual = new QFormLayout;
    manual->addRow(QStringLiteral("手工单据号"), Edit6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addLayout(form);
    layout->addWidget(GroupBox1);
    layout->addLayout(manual);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(edjh);
    layout->addWidget(ini);
    // The boxes in the order the eye reads them; the buttons last.
    QWidget* order[] = {Edit1,           BitBtn4, Edit2, Edit3,   Edit3->button(), Edit5,
                        Edit5->button(), Edit7,   Edit6, BitBtn1, BitBtn2};
    // Links each widget to the next one, from order[0] to the last: ten links for eleven widgets.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connectGuarded(ini, &QPushButton::clicked, this, &TFormxzsr::iniClick);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFormxzsr::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &TFormxzsr::BitBtn4Click);
    connectGuarded(Edit5, &ButtonEdit::buttonClicked, this, &TFormxzsr::BitBtn5Click);
}

// edjh is not in this list, so after a save it still holds the last saved bill number.
void TFormxzsr::iniClick() {
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{Edit1, Edit2, Edit5, Edit6, Edit7})
        box->clear();
    Edit3->setText(Convert::todayText());
    Edit1->setFocus();
}

// A refusal keeps every typed value so the user can correct it. Only a successful save clears the
// form: the list is refreshed first, then the form is cleared, then the message is shown.
void TFormxzsr::BitBtn1Click() {
    const NewReceipt receipt{Edit1->text(), Edit2->text(), Edit3->text(),
                             Edit5->text(), Edit7->text(), Edit6->text()};
    if (const QString refusal = ReceiptRefusal(receipt); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    edjh->setText(SaveReceipt(m_dm, receipt, CurrentUserId));
    RefreshReceipts(m_dm);
    iniClick();
    Msg::info(QStringLiteral("数据保存成功！"));
}

// With no match, nothing changes. With one match, the single text is copied into the summary. With
// several, the picker opens on qzy, and the chosen text is copied only when the picker is
// accepted.
void TFormxzsr::BitBtn4Click() {
    const Matches matches = LookupSummaryTexts(m_dm, Edit1->text());
    if (matches == Matches::None)
        return;
    if (matches == Matches::One) {
        Edit1->setText(m_dm.qzy.text(QStringLiteral("zymc")));
        return;
    }
    {
        // The picker lives in its own block so that it is destroyed before qzy is closed.
        TFormdczyxx picker(m_dm, this);
        if (picker.exec() == QDialog::Accepted)
            Edit1->setText(m_dm.qzy.text(QStringLiteral("zymc")));
    }
    m_dm.qzy.close();
}

// Looks up customers whose name begins with the typed text and copies the chosen name and phone
// into Edit5 and Edit7. Focus is sent back to the name box both when nothing matches and after a
// customer is taken.
void TFormxzsr::BitBtn5Click() {
    CustomerLookupCall call;
    call.lookup = {Edit5->text(), LikePattern::Prefix, BillHeaderCustomerSql()};
    call.noMatchFocus = Edit5;
    call.copy = [this](const SqlDataSet& chosen) {
        Edit5->setText(chosen.text(QStringLiteral("khmc")));
        Edit7->setText(chosen.text(QStringLiteral("khdh")));
    };
    call.nextFocus = Edit5;
    RunCustomerLookup(m_dm, call, this);
}
