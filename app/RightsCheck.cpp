/*
 * The same two refusal checks as in Rights, but they test the rights list and user number held in
 * a Session instead of a memo.
 */
#include "app/RightsCheck.h"

#include "app/rules/Rights.h"
#include "app/rules/Session.h"
#include "platform/ui/MessageBox.h"

bool HasRight(const Session& session, const QString& right) {
    if (RightGranted(session.rights, right))
        return true;
    Msg::info(QStringLiteral("您没有此权限！"));
    return false;
}

bool SuperOperatorCheck(const Session& session) {
    if (IsSuperOperator(session.userId))
        return true;
    Msg::info(QStringLiteral("您不是005操作员没有此功能"));
    return false;
}
