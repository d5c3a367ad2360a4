// Calls: calling a topic group, the recall, the queue jump, and the tables the external display-screen
// and announcer program reads (x_dlzb display lines, x_xytb next topic, x_yyb announcements).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TDemoDM;
class TGlobal;

// The texts a call leaves in the status bar: the called topic (panel 2) and the next one (panel 4).
struct CallPanels {
    QString called;
    QString next;
};

// Display line 1 or 2 of the row "1" of x_dlzb, dated today; nothing is inserted when the row is missing.
void WriteDisplayLine1(TDemoDM& dm, const QString& text);
void WriteDisplayLine2(TDemoDM& dm, const QString& text);
// Publishes the first topic of today's list as the next topic (or blanks when the list is empty) and
// returns the status-bar text for it.
QString PublishNextTopic(TDemoDM& dm, const TGlobal& settings);

// The first topic of today's list in calling order; empty when the list is empty.
QString FirstWaitingTopic(const TDemoDM& dm);
// Today's distinct waiting topics, for the topic dialog of the special call and the queue jump.
QStringList TodayWaitingTopics(const TDemoDM& dm);
// The stored next topic (x_xytb.xyt).
QString StoredNextTopic(const TDemoDM& dm);

// Calls the topic: history rows for its entries of today, display line 1, an announcement row, the
// entries copied to the history and the topic's group of today removed, the next topic published; then
// clears SpecialCallPending (the caller saves the settings). The database work is one transaction under the
// queue's lock. Reloads today's list.
CallPanels CallTopic(TDemoDM& dm, TGlobal& settings, const QString& topic);

struct CalledTopic {
    QString topic;
    CallPanels panels;
};
// Calls the first topic of today's list as CallTopic does, choosing it under the queue's lock, so two
// desks never call one topic twice. Nothing when the list is empty.
std::optional<CalledTopic> CallInOrder(TDemoDM& dm, TGlobal& settings);
// Repeats the announcement of the called text and publishes the next topic again. Reloads today's list.
CallPanels Recall(TDemoDM& dm, const TGlobal& settings, const QString& called);
// Makes the topic the next one (queue jump) and sets SpecialCallPending "是"; returns the panel 4 text.
QString SetNextTopic(TDemoDM& dm, TGlobal& settings, const QString& topic);
// Calling in order is valid again: no special call waits.
void ClearSpecialCallPending(TGlobal& settings);
// Queues the announcement of a called-history text again.
void AnnounceAgain(TDemoDM& dm, const TGlobal& settings, const QString& called);
