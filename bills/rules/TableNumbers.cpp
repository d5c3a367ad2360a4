#include "bills/rules/TableNumbers.h"

#include "app/rules/DataMod.h"

QStringList TableNumbers(TDemoDM& dm) {
    dm.qcx.setSql(QStringLiteral("select * from x_zbhb order by zbh "));
    dm.qcx.open();
    QStringList numbers;
    for (dm.qcx.first(); !dm.qcx.eof(); dm.qcx.next())
        numbers << dm.qcx.text(QStringLiteral("zbh"));
    dm.qcx.close();
    return numbers;
}
