#include "bills/rules/TableNumbers.h"

#include "app/rules/DataMod.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"

QStringList TableNumbers(TDemoDM&) {
    Query qcx(TDemoDM::democnn);
    qcx.setSql(QStringLiteral("select * from x_zbhb order by ") +
               Dialect::pinyinOrder(QStringLiteral("zbh"), Dialect::kindOf(qcx.database())));
    qcx.open();
    QStringList numbers;
    for (qcx.first(); !qcx.eof(); qcx.next())
        numbers << qcx.text(QStringLiteral("zbh"));
    qcx.close();
    return numbers;
}
