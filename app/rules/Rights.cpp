/*
 * Keeps the fixed list of right names and builds an operator's rights text from it. RightsText
 * walks the list rather than the granted names, so the text keeps the list's order whatever order
 * the caller passes. RightGranted and IsSuperOperator are plain comparisons against the list of
 * rights and the super operator's id.
 */
#include "app/rules/Rights.h"

namespace {

const QString kAll = QStringLiteral("所有");

} // namespace

const QStringList& RightNames() {
    static const QStringList names = {kAll,
                                      QStringLiteral("单据录入保存"),
                                      QStringLiteral("修改删除"),
                                      QStringLiteral("查询"),
                                      QStringLiteral("取消审核"),
                                      QStringLiteral("明细汇总及导出"),
                                      QStringLiteral("基础数据管理")};
    return names;
}

// Example: granted {"查询", "所有", "x"} gives "所有|查询|"; "x" is dropped, and each name appears at most
// once.
QString RightsText(const QStringList& granted) {
    QString text;
    for (const QString& name : RightNames()) {
        if (granted.contains(name))
            text += name + QLatin1Char('|');
    }
    return text;
}

bool RightGranted(const QStringList& rightsList, const QString& right) {
    return rightsList.contains(kAll) || rightsList.contains(right);
}

bool IsSuperOperator(const QString& userId) {
    return userId == SuperOperatorId;
}
