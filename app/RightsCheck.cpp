#include "app/RightsCheck.h"

#include "app/rules/DataMod.h"
#include "app/rules/Rights.h"
#include "platform/ui/MessageBox.h"

bool HasRight(const QString& right) {
    if (RightGranted(CurrentRightsList, right))
        return true;
    Msg::info(QStringLiteral("您没有此权限！"));
    return false;
}

bool SuperOperatorCheck() {
    if (IsSuperOperator(CurrentUserId))
        return true;
    Msg::info(QStringLiteral("您不是005操作员没有此功能"));
    return false;
}
