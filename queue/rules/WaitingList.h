// WaitingList: the waiting entries and their topic groups: the padding of entry texts, registering and
// editing an entry, and the reloads of the waiting-list grid.
#pragma once

#include <QString>

class TDemoDM;

// The entry width (部门名称长度) as a number of bytes. Throws ConversionError when the text is not a whole
// number from 1 to 200.
int EntryWidth(const QString& width);
// The text to store for an entry: a text under 12 GBK bytes is padded with blanks on the right to
// width bytes (the setting 部门名称长度 as typed); nothing is ever cut. Throws ConversionError when a
// short text meets a width that EntryWidth refuses.
QString PadEntryText(const QString& text, const QString& width);
// "ABC" padded to the entry width, then "A": where the final letter stands shows the width.
QString PaddingSample(const QString& width);

// Reloads qwcx with today's waiting entries, group by group in calling order, on its first row.
void LoadTodayWaitingList(TDemoDM& dm);
// After registering for a day: today's list when the day is today, otherwise today through that day.
void LoadWaitingListThrough(TDemoDM& dm, const QString& day);
// Today's entries in registration order, all topics ("所有") or one.
void FilterWaitingList(TDemoDM& dm, const QString& topic);

// Registers an entry (already trimmed) under the topic for the day, creating the topic's group of that
// day when it has none. Everything or nothing is written. Throws ConversionError for a day that is not
// a date, DbError for a refused statement.
void RegisterEntry(TDemoDM& dm, const QString& text, const QString& topic, const QString& dayText,
                   const QString& width);

// The entry being edited as it is stored, and its new values as typed in the edit dialog.
struct EntryEdit {
    qint64 iid = 0;
    QString oldTopic;
    QString oldDay;
    QString text; // trimmed
    QString topic;
    QString dayText;
};
// Rewrites the entry and re-keys its old topic group of its old day to the new topic and day;
// the entry keeps its topic number and position; the text is padded to width as when registering.
// Everything or nothing is written.
void EditEntry(TDemoDM& dm, const EntryEdit& edit, const QString& width);
