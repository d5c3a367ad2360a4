/*
 * Opens the shared dm.qpdcx query on the called-history rows whose day lies between two dates,
 * both included.
 */
#include "queue/rules/History.h"

#include "app/rules/DataMod.h"
#include "platform/data/Convert.h"

void OpenCalledHistory(TDemoDM& dm, const QString& fromText, const QString& toText) {
    dm.qpdcx.close();
    // Both texts are converted before setSql, so a date that fails to convert leaves qpdcx closed.
    const QString from = Convert::normalDateText(fromText);
    const QString to = Convert::normalDateText(toText);
    dm.qpdcx.setSql(
        QStringLiteral("select * from x_pdhmb where drq>= :rq0 and drq<= :rq1 order by drq,zdhm,iid  "));
    dm.qpdcx.bind(QStringLiteral("rq0"), from);
    dm.qpdcx.bind(QStringLiteral("rq1"), to);
    dm.qpdcx.open();
}
