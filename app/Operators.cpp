/*
 * Database rules for the operator table zgxxb, run through the shared TDemoDM queries. qzg holds
 * the grid's listing, qcx serves one-off reads, qin inserts, and qup updates or deletes. Each
 * function sets its SQL, binds named parameters, then opens or executes, and reads close qcx
 * afterwards so the next caller finds it free. Refusals come back as messages, plus the field to
 * focus when adding, and the caller decides how to show them.
 */
#include "app/Operators.h"

#include "app/DataMod.h"
#include "app/Rights.h"
#include "platform/security/PasswordHash.h"

namespace {

OperatorResult refuse(const char* message, OperatorResult::Field focus = OperatorResult::None) {
    return {false, QString::fromUtf8(message), focus};
}

// Counts the rows that carry this number. Any count other than zero means the number is taken, so
// AddOperator refuses the duplicate.
bool numberExists(TDemoDM& dm, const QString& number) {
    dm.qcx.setSql(QStringLiteral("select count(*) as expr1001 from zgxxb where py= :py "));
    dm.qcx.bind(QStringLiteral("py"), number);
    dm.qcx.open();
    const bool exists = dm.qcx.integer(QStringLiteral("expr1001")) != 0;
    dm.qcx.close();
    return exists;
}

} // namespace

void OpenOperators(TDemoDM& dm) {
    dm.qzg.setSql(QStringLiteral("select * from zgxxb  order by iid "));
    dm.qzg.open();
}

// Returns each operator's name, one per row, in the order the query yields them. An empty table
// gives an empty list.
QStringList OperatorNames(TDemoDM& dm) {
    dm.qcx.setSql(QStringLiteral("select  * from zgxxb "));
    dm.qcx.open();
    QStringList names;
    for (dm.qcx.first(); !dm.qcx.eof(); dm.qcx.next())
        names << dm.qcx.text(QStringLiteral("zgxm"));
    dm.qcx.close();
    return names;
}

// The checks follow the order of the entry form, so the first empty field is the one reported and
// focused. The mismatch and duplicate checks come last and name no field.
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
    if (op.password != op.confirmation)
        return refuse("登密码和确认密码不相同，不能保存数据！");
    if (numberExists(dm, op.number))
        return refuse("员工编号相同，不能保存！");
    dm.qin.setSql(
        QStringLiteral("insert into zgxxb (py, zgxm, bz, mm, qxmc) values (:py, :zgxm, :bz, :mm, :qxmc) "));
    dm.qin.bind(QStringLiteral("py"), op.number);
    dm.qin.bind(QStringLiteral("zgxm"), op.name);
    dm.qin.bind(QStringLiteral("bz"), op.type);
    // The confirmation is hashed because at this point it equals the password.
    dm.qin.bind(QStringLiteral("mm"), PasswordHash::hash(op.confirmation));
    // A new operator starts with only the first right name, so the stored rights text is "所有|".
    dm.qin.bind(QStringLiteral("qxmc"), RightsText({RightNames().first()}));
    dm.qin.exec();
    return {true, {}, OperatorResult::None};
}

// Returns an empty string when the delete has run, otherwise the refusal. The number only decides
// whether this is the super operator.
QString DeleteOperator(TDemoDM& dm, const QString& number, const QString& name) {
    if (IsSuperOperator(number))
        return QStringLiteral("系统超级用户不能删除");
    // Namesakes go too, but never the super operator, who could otherwise be lost through a namesake.
    dm.qup.setSql(QStringLiteral("delete from zgxxb where zgxm= :zgxm and coalesce(py, '')<> :py "));
    dm.qup.bind(QStringLiteral("zgxm"), name);
    dm.qup.bind(QStringLiteral("py"), SuperOperatorId);
    dm.qup.exec();
    return {};
}

QString SetOperatorRights(TDemoDM& dm, const QString& number, const QStringList& granted) {
    const QString rights = RightsText(granted);
    // RightsText keeps only names found in RightNames. So {"x"} yields an empty text and this
    // refusal, while {"查询"} stores "查询|".
    if (rights.isEmpty())
        return QStringLiteral("至少要选择一项权限！");
    dm.qup.setSql(QStringLiteral("update zgxxb set qxmc= :qxmc where py= :py "));
    dm.qup.bind(QStringLiteral("qxmc"), rights);
    dm.qup.bind(QStringLiteral("py"), number);
    dm.qup.exec();
    return {};
}

void RenameOperator(TDemoDM& dm, const QString& number, const QString& name) {
    dm.qup.setSql(QStringLiteral("update zgxxb set zgxm= :zgxm where py= :py "));
    dm.qup.bind(QStringLiteral("zgxm"), name);
    dm.qup.bind(QStringLiteral("py"), number);
    dm.qup.exec();
}
