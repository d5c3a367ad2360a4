// The usual database faults as Chinese sentences that say what to do; the driver's own text follows
// them as the detail.
#pragma once

#include <QString>

// "数据库操作失败：" and the driver's text when the fault is none of the usual ones.
QString describeDbFault(const QString& driverText);
