// The usual database faults as Chinese sentences that say what to do; the driver's own text follows
// them as the detail, cut to a few lines.
#pragma once

#include <QString>

// "数据库操作失败：" and the driver's text when the fault is none of the usual ones.
QString describeDbFault(const QString& driverText);

// The "damaged, restore a backup" sentence with the findings of the file's check as the detail.
QString describeDamage(const QString& checkFindings);

// For a statement asked of a connection that is not open (the last try to reach the database failed):
// the sentence of a server that cannot be reached, or of a file that cannot be opened, with
// "数据库连接没有打开" as the detail.
QString describeClosedConnection(bool server);
