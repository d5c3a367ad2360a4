// Moves: reordering today's topic groups. A move rearranges the day's list of topic numbers, then the
// day's groups and their entries are renumbered 1..n and the first topic becomes the next topic.
#pragma once

#include <QString>
#include <QStringList>

class TDemoDM;

// The topic numbers of today's groups in calling order.
QStringList TodayGroupOrder(TDemoDM& dm);

// The outcome of moving an item: whether the list changed or the move must stop, and the message.
struct MoveResult {
    bool stop = false;
    QString message; // empty: nothing to show
};
// Moves the item by a signed number of places (negative: towards the front). A missing item gives a
// message and leaves the list as it is without stopping; a place beyond either end stops.
MoveResult MoveListItemBy(QStringList& list, const QString& item, int places);

// Moves the group one place up (-1) or down (+1), or by a number of places, and renumbers the day.
// Returns the message to show; an empty text when the move was made or stopped silently.
QString MoveTopicGroupOneStep(TDemoDM& dm, const QString& zdhm, int direction);
QString MoveTopicGroupBy(TDemoDM& dm, const QString& zdhm, int places);

// Gives the k-th group of the list (and its entries) position k today, stores the first waiting topic
// as the next topic, all in one transaction, and reloads today's list.
void RenumberDay(TDemoDM& dm, const QStringList& order);
