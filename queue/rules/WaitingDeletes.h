// WaitingDeletes: deleting waiting entries (one, all of today, all of other days) and the waiting-list
// query by topic and date range. Each delete is one transaction and ends with today's list reloaded.
#pragma once

#include <QString>

class TDemoDM;

// Deletes the entry; when no entry of its topic is left today, today's group of the topic goes too.
void DeleteWaitingEntry(TDemoDM& dm, qint64 iid, const QString& topic);
void DeleteTodayWaitingEntries(TDemoDM& dm);
// Entries and groups of every day but today, past and future alike.
void DeleteOtherDaysWaitingEntries(TDemoDM& dm);

// The waiting-list query: topic "所有" means any topic; an empty date leaves that end open. The date
// texts go to the database as typed. Opens qwcx on the result.
void QueryWaitingList(TDemoDM& dm, const QString& topic, const QString& from, const QString& to);
