/*
 * Reads every table number from x_zbhb into a list, ordered by zbh through the pinyin ordering of
 * the connected database's dialect; the shared qcx query is set, opened and closed here.
 */
#include "bills/TableNumbers.h"

#include "app/DataMod.h"
#include "platform/data/Dialect.h"

QStringList TableNumbers(TDemoDM& dm) {
    dm.qcx.setSql(QStringLiteral("select * from x_zbhb order by ") +
                  Dialect::pinyinOrder(QStringLiteral("zbh"), Dialect::kindOf(dm.qcx.database())));
    dm.qcx.open();
    QStringList numbers;
    for (dm.qcx.first(); !dm.qcx.eof(); dm.qcx.next())
        numbers << dm.qcx.text(QStringLiteral("zbh"));
    dm.qcx.close();
    return numbers;
}
