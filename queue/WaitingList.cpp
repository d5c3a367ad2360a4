#include "queue/WaitingList.h"

#include "app/DataMod.h"
#include "platform/data/Convert.h"

void LoadTodayWaitingList(TDemoDM& dm) {
    dm.qwcx.setSql(QStringLiteral("select * from x_waitb where drq= :drq and zt= :zt order by drq,pxid,iid "));
    dm.qwcx.bind(QStringLiteral("drq"), Convert::dateText(Convert::today()));
    dm.qwcx.bind(QStringLiteral("zt"), QStringLiteral("否"));
    dm.qwcx.open();
}
