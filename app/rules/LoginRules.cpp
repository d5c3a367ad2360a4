/*
 * Checks operator numbers and passwords against zgxxb, where py holds the number and mm the
 * password, either as a PasswordHash hash or as plain text. Login connects first and only then
 * calls CheckOperatorPassword, which may rewrite a matching plain password as its hash.
 * ChangePassword uses the same check before storing the new hash, and SessionOf reads the name and
 * rights of the same row.
 */
#include "app/rules/LoginRules.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/AppError.h"
#include "platform/data/Query.h"
#include "platform/security/PasswordHash.h"

namespace {

// Stores only a hash, on every row whose py equals number.
void storePassword(TDemoDM& dm, const QString& number, const QString& password) {
    Query qup = RuleQuery(dm, QStringLiteral("update zgxxb set mm= :mm where py= :py "));
    qup.bind(QStringLiteral("mm"), PasswordHash::hash(password));
    qup.bind(QStringLiteral("py"), number);
    qup.exec();
}

} // namespace

bool CheckOperatorPassword(TDemoDM& dm, const QString& number, const QString& password) {
    Query qcx = RuleQuery(dm, QStringLiteral("select * from zgxxb where py= :py "));
    qcx.bind(QStringLiteral("py"), number);
    qcx.open();
    const QString stored = qcx.text(QStringLiteral("mm"));
    // Only found decides whether the operator exists; stored counts only when it is true.
    const bool found = !qcx.isEmpty();
    qcx.close();
    if (!found)
        return false;
    // A hashed value goes to PasswordHash::verify; a plain value must match exactly.
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, password);
    // An old database keeps the password in the clear: accept it once and store its hash (a read-only
    // database keeps it as it is).
    if (stored != password)
        return false;
    if (!dm.IsReadOnly())
        storePassword(dm, number, password);
    return true;
}

LoginResult Login(TDemoDM& dm, TGlobal& settings, const QString& server, const QString& number,
                  const QString& password) {
    // Checks run number first, so when both are empty the message and focus go to the number edit.
    if (number.isEmpty())
        return {LoginResult::Refused, QStringLiteral("用户编号不能为空"), QStringLiteral("number")};
    if (server.isEmpty())
        return {LoginResult::Refused, QStringLiteral("服务器名称或IP不能为空"), QStringLiteral("server")};
    try {
        // Disconnect comes before Connect so that a repeated login starts from no connection. Any
        // AppError from the connection or the desk claim returns ConnectionFailed before the
        // settings change.
        dm.Disconnect();
        dm.Connect(server, settings);
        if (!dm.IsReadOnly())
            dm.deskLock.claim(TDemoDM::connectionParamsFor(server, settings), dm.connectionName(), settings);
    } catch (const AppError& e) {
        // The cause follows, as a sentence that says what to do.
        return {LoginResult::ConnectionFailed, QStringLiteral("SQL数据库连接不对！\n") + e.text(), {}};
    }
    // Set once the database is reached, so a wrong password still remembers the server and number.
    settings.setServerName(server);
    settings.setLastUserId(number);
    if (!CheckOperatorPassword(dm, number, password))
        return {LoginResult::WrongPassword, QStringLiteral("用户编号或密码不对！"), {}};
    return {LoginResult::Ok, {}, {}};
}

LoginSession SessionOf(const TDemoDM& dm, const QString& number) {
    Query qcx = RuleQuery(dm, QStringLiteral("select * from zgxxb where py= :py "));
    qcx.bind(QStringLiteral("py"), number);
    qcx.open();
    // zgxm becomes userName and qxmc becomes rights.
    return {number, qcx.text(QStringLiteral("zgxm")), qcx.text(QStringLiteral("qxmc"))};
}

PasswordChangeResult ChangePassword(TDemoDM& dm, const QString& number, const QString& oldPassword,
                                    const QString& newPassword, const QString& confirmation) {
    // The checks run in this order, so the old password is checked only when all three entries are
    // present and the new ones agree.
    if (oldPassword.isEmpty() || newPassword.isEmpty() || confirmation.isEmpty())
        return {false, QStringLiteral("密码录入不全！")};
    if (newPassword != confirmation)
        return {false, QStringLiteral("密码和确认密码不相同！")};
    if (!CheckOperatorPassword(dm, number, oldPassword))
        return {false, QStringLiteral("原密码输入不对！")};
    // confirmation equals newPassword at this point.
    storePassword(dm, number, confirmation);
    return {true, QStringLiteral("登录密码修改成功！")};
}
