/*
 * Right names, rights text and the checks built on them. Rights are stored as names joined by "|"
 * and tested against the lines of a registered memo. The memo is held by a QPointer, so once it is
 * destroyed it reads as no rights at all. The refusal checks show their own message and return
 * false.
 */
#include "app/Rights.h"

#include "app/DataMod.h"
#include "platform/ui/MessageBox.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {

const QString kAll = QStringLiteral("所有");

QPointer<const QPlainTextEdit> rightsMemo;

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

// Walks RightNames in its order, not the order given, which skips unknown names and repeats. For
// example, {"查询","所有","查询"} gives "所有|查询|".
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

void SetRightsMemo(const QPlainTextEdit* memo) {
    rightsMemo = memo;
}

QStringList RightsList() {
    // With no memo registered, or a memo already destroyed, the list is empty, so HasRight refuses
    // every right.
    if (!rightsMemo)
        return {};
    return rightsMemo->toPlainText().split(QLatin1Char('\n'));
}

bool HasRight(const QString& right) {
    if (RightGranted(RightsList(), right))
        return true;
    Msg::info(QStringLiteral("您没有此权限！"));
    return false;
}

bool IsSuperOperator(const QString& userId) {
    return userId == SuperOperatorId;
}

bool SuperOperatorCheck() {
    if (IsSuperOperator(CurrentUserId))
        return true;
    Msg::info(QStringLiteral("您不是005操作员没有此功能"));
    return false;
}
