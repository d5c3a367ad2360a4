/*
 * Keeps the remembered remarks in x_bzsmb. OpenAllRemarks and OpenRemarkList load them into a
 * dataset in pinyin order; the other functions add or delete rows with statements of their own on
 * the data module's connection.
 */
#include "bills/rules/Remarks.h"

#include "app/rules/DataMod.h"
#include "app/rules/HzSpell.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/TextLimit.h"

void OpenAllRemarks(TDemoDM& dm, SqlDataSet& dataSet) {
    // Remarks that share a pinyin order fall back to iid, so equal remarks list in the order they
    // were added.
    const Dialect::OrderTerm text = PinyinListOrder(dm, QStringLiteral("bzsm"), QStringLiteral("bzsm_order"));
    dataSet.setSql(
        QStringLiteral(" select *, %1 from x_bzsmb order by %2, iid ").arg(text.select, text.order));
    dataSet.open();
}

void OpenRemarkList(TDemoDM& dm) {
    OpenAllRemarks(dm, dm.qbzcx);
}

void AddRemark(TDemoDM& dm, const QString& remark) {
    CheckTextLength(QStringLiteral("备注"), remark);
    Query q = RuleQuery(dm, QStringLiteral("insert into x_bzsmb(bzsm,pyzjh) values(:bzsm,:pyzjh)"));
    q.bind(QStringLiteral("bzsm"), Text(remark));
    q.bind(QStringLiteral("pyzjh"), Text(GetPinyinInitials(remark)));
    q.exec();
}

void DeleteRemark(TDemoDM& dm, qint64 iid) {
    Query q = RuleQuery(dm, QStringLiteral("delete from x_bzsmb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

void DeleteAllRemarks(TDemoDM& dm) {
    RuleQuery(dm, QStringLiteral("delete from x_bzsmb ")).exec();
}
