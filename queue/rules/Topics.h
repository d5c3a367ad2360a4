// Topics: the fixed texts of a meeting: the topic list, the meeting name, the topic suffixes and the
// width to which short entry texts are padded.
#pragma once

#include <QStringList>
#include <QVariant>

class TDemoDM;
class TGlobal;

// Every topic in list order.
QStringList TopicNames(const TDemoDM& dm);
// Opens qyt on the topic list, on its first row.
void OpenTopicList(TDemoDM& dm);
// Adds the topic as typed; a topic already listed is listed twice.
void AddTopic(TDemoDM& dm, const QString& topic);
// Removes one listed topic; waiting entries and groups under it stay.
void DeleteTopic(TDemoDM& dm, const QVariant& iid);

// The meeting name for the display (x_fymcb.fymc).
QString MeetingName(const TDemoDM& dm);
void SaveMeetingName(TDemoDM& dm, const QString& name);

// Stores the padding width; an empty text stores "12". Returns the text stored.
QString SaveDeptNameLength(TGlobal& settings, const QString& width);
// Stores the suffix of the called topic; no table holds it.
void SaveCurrentTopicSuffix(TGlobal& settings, const QString& suffix);
// Stores the suffix of the next topic, and writes it to lbb for the display.
void SaveNextTopicSuffix(TDemoDM& dm, TGlobal& settings, const QString& suffix);
