// The remembered remarks: the remark list of the help page.
#pragma once

#include <QString>

class SqlDataSet;
class TDemoDM;

// Opens the dataset on every remembered remark in pinyin order.
void OpenAllRemarks(TDemoDM& dm, SqlDataSet& dataSet);
// Reloads qbzcx with every remembered remark.
void OpenRemarkList(TDemoDM& dm);
// Adds the remark with its pinyin initials (the same text may be listed more than once).
void AddRemark(TDemoDM& dm, const QString& remark);
void DeleteRemark(TDemoDM& dm, qint64 iid);
// Deletes every remembered remark.
void DeleteAllRemarks(TDemoDM& dm);
