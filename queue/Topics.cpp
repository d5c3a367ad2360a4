/*
 * Reads every topic name from x_dqytb in iid order through the shared qcx query, which it closes
 * afterwards.
 */
#include "queue/Topics.h"

#include "app/DataMod.h"

QStringList TopicNames(TDemoDM& dm) {
    dm.qcx.setSql(QStringLiteral("select * from x_dqytb order by iid "));
    dm.qcx.open();
    QStringList names;
    for (dm.qcx.first(); !dm.qcx.eof(); dm.qcx.next())
        names << dm.qcx.text(QStringLiteral("dqyt"));
    dm.qcx.close();
    return names;
}
