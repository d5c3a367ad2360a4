/*
 * Runs the operator-management statements on table zgxxb through RuleQuery, on the connection of
 * the data module the caller passes. AddOperator checks its fields in a fixed order and stops at
 * the first failure, returning the message and the field to focus. It then checks the text lengths
 * and that the number is not yet taken, and only then inserts. DeleteOperator and
 * SetOperatorRights return an empty text when done, otherwise the refusal to show. Rows are found
 * by number (py), except in DeleteOperator, which deletes by name.
 */
#include "app/rules/Operators.h"

#include "app/rules/DataMod.h"
#include "app/rules/Rights.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Query.h"
#include "platform/data/TextLimit.h"
#include "platform/security/PasswordHash.h"

namespace {

// The refusal is never done; a focus of None leaves the focus where it is.
OperatorResult refuse(const char* message, OperatorResult::Field focus = OperatorResult::None) {
    return {false, QString::fromUtf8(message), focus};
}

// Any count above zero means the number is taken, so a duplicate already in the table also counts
// as taken.
bool numberExists(const TDemoDM& dm, const QString& number) {
    Query qcx = RuleQuery(dm, QStringLiteral("select count(*) as expr1001 from zgxxb where py= :py "));
    qcx.bind(QStringLiteral("py"), number);
    qcx.open();
    return qcx.integer(QStringLiteral("expr1001")) != 0;
}

// Sets one column of the operator's row; the column name is one of the callers' fixed names.
void setOperatorColumn(TDemoDM& dm, const QString& number, const QString& column, const QString& value) {
    // Only the column name is spliced into the text; the value and the number are bound.
    Query qup = RuleQuery(dm, QStringLiteral("update zgxxb set %1= :value where py= :py ").arg(column));
    qup.bind(QStringLiteral("value"), value);
    qup.bind(QStringLiteral("py"), number);
    qup.exec();
}

} // namespace

void OpenOperators(TDemoDM& dm) {
    dm.qzg.setSql(QStringLiteral("select * from zgxxb  order by iid "));
    dm.qzg.open();
}

QStringList OperatorNames(const TDemoDM& dm) {
    Query qcx = RuleQuery(dm, QStringLiteral("select  * from zgxxb "));
    qcx.open();
    QStringList names;
    for (qcx.first(); !qcx.eof(); qcx.next())
        names << qcx.text(QStringLiteral("zgxm"));
    return names;
}

OperatorResult AddOperator(TDemoDM& dm, const NewOperator& op) {
    if (op.name.isEmpty())
        return refuse("员工姓名不能为空！", OperatorResult::Name);
    if (op.number.isEmpty())
        return refuse("员工编号不能为空！", OperatorResult::Number);
    if (op.type.isEmpty())
        return refuse("员工类型不能为空！", OperatorResult::Type);
    if (op.password.isEmpty())
        return refuse("登录密码不能为空！", OperatorResult::Password);
    if (op.confirmation.isEmpty())
        return refuse("确认密码不能为空！", OperatorResult::Confirmation);
    // Runs only after both texts are known to be non-empty; this refusal sets no focus.
    if (op.password != op.confirmation)
        return refuse("登密码和确认密码不相同，不能保存数据！");
    CheckTextLengths({{QStringLiteral("员工姓名"), op.name},
                      {QStringLiteral("员工编号"), op.number},
                      {QStringLiteral("员工类型"), op.type}});
    if (numberExists(dm, op.number))
        return refuse("员工编号相同，不能保存！");
    Query qin = RuleQuery(
        dm,
        QStringLiteral("insert into zgxxb (py, zgxm, bz, mm, qxmc) values (:py, :zgxm, :bz, :mm, :qxmc) "));
    qin.bind(QStringLiteral("py"), op.number);
    qin.bind(QStringLiteral("zgxm"), op.name);
    qin.bind(QStringLiteral("bz"), op.type);
    // The confirmation is hashed, which equals the password after the check above.
    qin.bind(QStringLiteral("mm"), PasswordHash::hash(op.confirmation));
    // RightNames().first() is "所有", so the new operator's rights text is "所有|", which RightGranted
    // treats as every right.
    qin.bind(QStringLiteral("qxmc"), RightsText({RightNames().first()}));
    qin.exec();
    return {true, {}, OperatorResult::None};
}

QString DeleteOperator(TDemoDM& dm, const QString& number, const QString& name) {
    // Tested by number, while the delete below matches by name, so both keep the super operator.
    if (IsSuperOperator(number))
        return QStringLiteral("系统超级用户不能删除");
    // Namesakes go too, but never the super operator, who could otherwise be lost through a namesake.
    Query qup =
        RuleQuery(dm, QStringLiteral("delete from zgxxb where zgxm= :zgxm and coalesce(py, '')<> :py "));
    qup.bind(QStringLiteral("zgxm"), name);
    qup.bind(QStringLiteral("py"), SuperOperatorId);
    qup.exec();
    return {};
}

QString SetOperatorRights(TDemoDM& dm, const QString& number, const QStringList& granted) {
    const QString rights = RightsText(granted);
    // Empty when no granted name is a right name, for example an empty list, so the operator
    // always keeps at least one right.
    if (rights.isEmpty())
        return QStringLiteral("至少要选择一项权限！");
    setOperatorColumn(dm, number, QStringLiteral("qxmc"), rights);
    return {};
}

void RenameOperator(TDemoDM& dm, const QString& number, const QString& name) {
    // The length is checked before the update runs.
    CheckTextLength(QStringLiteral("员工姓名"), name);
    setOperatorColumn(dm, number, QStringLiteral("zgxm"), name);
}
