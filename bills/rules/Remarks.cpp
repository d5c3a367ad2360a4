#include "bills/rules/Remarks.h"

#include "app/DataMod.h"
#include "app/HzSpell.h"
#include "bills/rules/RuleQuery.h"

void OpenRemarkList(TDemoDM& dm) {
    dm.qbzcx.setSql(QStringLiteral(" select * from x_bzsmb order by bzsm "));
    dm.qbzcx.open();
}

void AddRemark(const QString& remark) {
    Query q = RuleQuery(QStringLiteral("insert into x_bzsmb(bzsm,pyzjh) values(:bzsm,:pyzjh)"));
    q.bind(QStringLiteral("bzsm"), Text(remark));
    q.bind(QStringLiteral("pyzjh"), Text(GetPinyinInitials(remark)));
    q.exec();
}

void DeleteRemark(qint64 iid) {
    Query q = RuleQuery(QStringLiteral("delete from x_bzsmb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

void DeleteAllRemarks() {
    RuleQuery(QStringLiteral("delete from x_bzsmb ")).exec();
}
