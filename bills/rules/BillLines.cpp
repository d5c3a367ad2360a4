#include "bills/rules/BillLines.h"

#include "app/rules/DataMod.h"

void OpenWorkLines(TDemoDM& dm) {
    dm.qsplsb.setSql(QStringLiteral("select * from x_djmxlsb order by iid "));
    dm.qsplsb.open();
}
