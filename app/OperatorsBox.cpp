/*
 * A group box that manages the operator table, with an entry form and buttons above and a grid
 * bound to the shared qzg query below. Each button handler first runs the super-operator check,
 * and the row actions also need qzg to be open and non-empty. The handler then reads qzg's current
 * record and calls an Operators rule or a dialog. A single click on the grid stores that row's
 * number in the session, and the rights path uses it to relocate after reopening. Adding or
 * deleting emits operatorNamesChanged with a freshly read name list.
 */
#include "app/OperatorsBox.h"

#include "app/RightsCheck.h"
#include "app/mmxg.h"
#include "app/rules/DataMod.h"
#include "app/rules/Operators.h"
#include "app/rules/Rights.h"
#include "app/rules/Session.h"
#include "app/xgqx.h"
#include "app/xgxm.h"
#include "platform/grid/ListGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// A closed data set counts as having no rows, so row actions do nothing until OpenOperators has
// run.
bool hasRows(const SqlDataSet& ds) {
    return ds.isOpen() && !ds.isEmpty();
}

} // namespace

OperatorsBox::OperatorsBox(TDemoDM& dm, Session& session, QWidget* parent)
    : QGroupBox(QStringLiteral("员工表/操作员"), parent), m_dm(dm), m_session(session) {
    setObjectName(QStringLiteral("OperatorsBox"));
    Edit46 = namedEdit(this, QStringLiteral("Edit46"));
    Edit47 = namedEdit(this, QStringLiteral("Edit47"));
    ComboBox3 = namedEditableCombo(this, QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("操作员"), QStringLiteral("经手人"), QStringLiteral("管理员")});
    // Index -1 leaves the editable combo blank, so a type nobody chose reads as empty and
    // AddOperator refuses it.
    ComboBox3->setCurrentIndex(-1);
    Edit48 = namedPasswordEdit(this, QStringLiteral("Edit48"));
    Edit49 = namedPasswordEdit(this, QStringLiteral("Edit49"));
    SpeedButton17 = namedButton(this, QStringLiteral("SpeedButton17"), QStringLiteral("保存"));
    SpeedButton18 = namedButton(this, QStringLiteral("SpeedButton18"), QStringLiteral("删除"));
    SpeedButton25 = namedButton(this, QStringLiteral("SpeedButton25"), QStringLiteral("密码修改"));
    SpeedButton4 = namedButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("修改姓名"));
    SpeedButton3 = namedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("权限信息及修改"));
    // The rights button stays hidden. The grid's double click reaches its handler through click().
    SpeedButton3->setVisible(false);
    DBGrid7 = named<ListGrid>(this, QStringLiteral("DBGrid7"));
    DBGrid7->setTitlePixelSize(12);
    DBGrid7->setDataSet(&m_dm.qzg, {{QStringLiteral("姓名"), QStringLiteral("zgxm"), 100},
                                    {QStringLiteral("编号"), QStringLiteral("py"), 80},
                                    {QStringLiteral("类型"), QStringLiteral("bz"), 80}});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工姓名："), Edit46);
    form->addRow(QStringLiteral("员工编号："), Edit47);
    form->addRow(QStringLiteral("员工类型："), ComboBox3);
    form->addRow(QStringLiteral("登录密码："), Edit48);
    form->addRow(QStringLiteral("确认密码："), Edit49);
    auto* buttons = new QGridLayout;
    buttons->addWidget(SpeedButton17, 0, 0);
    buttons->addWidget(SpeedButton18, 0, 1);
    buttons->addWidget(SpeedButton25, 1, 0);
    buttons->addWidget(SpeedButton4, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid7, 1);

    connectGuarded(SpeedButton17, &QPushButton::clicked, this, &OperatorsBox::SpeedButton17Click);
    connectGuarded(SpeedButton18, &QPushButton::clicked, this, &OperatorsBox::SpeedButton18Click);
    connectGuarded(SpeedButton25, &QPushButton::clicked, this, &OperatorsBox::SpeedButton25Click);
    connectGuarded(SpeedButton3, &QPushButton::clicked, this, &OperatorsBox::SpeedButton3Click);
    connectGuarded(SpeedButton4, &QPushButton::clicked, this, &OperatorsBox::SpeedButton4Click);
    connectGuarded(DBGrid7, &DataGrid::rowClicked, this, &OperatorsBox::DBGrid7CellClick);
    connectGuarded(DBGrid7, &QAbstractItemView::doubleClicked, this, &OperatorsBox::DBGrid7DblClick);
}

// The super-operator check comes first and shows its own refusal. && stops there, so a non-super
// operator never reaches the row test.
bool OperatorsBox::mayActOnCurrentRow() const {
    return SuperOperatorCheck(m_session) && hasRows(m_dm.qzg);
}

void OperatorsBox::SpeedButton17Click() {
    if (!SuperOperatorCheck(m_session))
        return;
    const OperatorResult r = AddOperator(
        m_dm, {Edit46->text(), Edit47->text(), ComboBox3->currentText(), Edit48->text(), Edit49->text()});
    if (!r.done) {
        Msg::info(r.message);
        // The list is indexed by r.focus, so its order must match OperatorResult::Field with None
        // first. None maps to nullptr and leaves the focus where it is.
        const QList<QWidget*> focus = {nullptr, Edit46, Edit47, ComboBox3, Edit48, Edit49};
        if (QWidget* w = focus[r.focus])
            w->setFocus();
        return;
    }
    // OperatorNames reads through qcx rather than qzg, so emitting before the grid's query reopens
    // leaves the grid untouched.
    Q_EMIT operatorNamesChanged(OperatorNames(m_dm));
    OpenOperators(m_dm);
    clearEntry();
}

void OperatorsBox::clearEntry() {
    Edit46->clear();
    Edit47->clear();
    Edit48->clear();
    Edit49->clear();
    // An editable combo needs both calls: the index reset clears the chosen item, and
    // clearEditText clears whatever was typed.
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->clearEditText();
    Edit46->setFocus();
}

void OperatorsBox::SpeedButton18Click() {
    if (!mayActOnCurrentRow())
        return;
    const QString name = m_dm.qzg.text(QStringLiteral("zgxm"));
    if (!Msg::ask(QStringLiteral("您确定要删除员工姓名为：") + name + QStringLiteral("记录吗？")))
        return;
    // The current row's number lets DeleteOperator refuse the super operator. The list and names
    // are refreshed only after a delete that actually ran.
    const QString refusal = DeleteOperator(m_dm, m_dm.qzg.text(QStringLiteral("py")), name);
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    OpenOperators(m_dm);
    Q_EMIT operatorNamesChanged(OperatorNames(m_dm));
}

void OperatorsBox::SpeedButton25Click() {
    if (!mayActOnCurrentRow())
        return;
    const QString name = m_dm.qzg.text(QStringLiteral("zgxm"));
    if (!Msg::ask(QStringLiteral("您确定要修改姓名为：") + name + QStringLiteral("的密码吗？")))
        return;
    TFormmmxg dialog(m_dm, this);
    dialog.exec();
}

void OperatorsBox::SpeedButton3Click() {
    if (!mayActOnCurrentRow())
        return;
    TFormxgqx dialog(this);
    // Loads the row's stored rights text so the dialog opens showing those rights.
    dialog.showRights(m_dm.qzg.text(QStringLiteral("qxmc")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString refusal =
        SetOperatorRights(m_dm, m_dm.qzg.text(QStringLiteral("py")), dialog.checkedRights());
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    OpenOperators(m_dm);
    // Reopening moves qzg off the row, so it is located again by the number that DBGrid7CellClick
    // last stored in the session.
    m_dm.qzg.locate(QStringLiteral("py"), m_session.selectedStaffId);
}

void OperatorsBox::SpeedButton4Click() {
    if (!mayActOnCurrentRow())
        return;
    // The number is read before the dialog runs, and it alone picks the row that RenameOperator
    // updates. reopen then refreshes the grid.
    const QString number = m_dm.qzg.text(QStringLiteral("py"));
    TFormxgxm dialog(number, m_dm.qzg.text(QStringLiteral("zgxm")), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RenameOperator(m_dm, number, dialog.name());
    m_dm.qzg.reopen();
}

void OperatorsBox::DBGrid7CellClick(int row) {
    if (hasRows(m_dm.qzg))
        m_session.selectedStaffId = m_dm.qzg.valueAt(row, QStringLiteral("py")).toString();
}

void OperatorsBox::DBGrid7DblClick() {
    // A double click goes through the hidden button, so it takes the same guarded click path and
    // the same checks as a button press.
    if (hasRows(m_dm.qzg))
        SpeedButton3->click();
}
