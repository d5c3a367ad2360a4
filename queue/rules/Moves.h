// Moves: reordering today's topic groups. A move rearranges the day's list of topic numbers, then the
// day's groups and their entries are renumbered 1..n (a group already in its place is left as it is)
// and the first topic becomes the next topic.
#pragma once

#include <QString>
#include <QStringList>

class TDemoDM;

// The topic numbers of today's groups in calling order.
QStringList TodayGroupOrder(const TDemoDM& dm);

// The outcome of moving an item: whether the list changed or the move must stop, and the message.
struct MoveResult {
    bool stop = false;
    QString message; // empty: nothing to show
};
// Moves the item by a signed number of places (negative: towards the front). A missing item gives a
// message and leaves the list as it is without stopping; a place beyond either end stops.
MoveResult MoveListItemBy(QStringList& list, const QString& item, int places);

// Moves the group one place up (-1) or down (+1), or by a number of places: under the queue's lock,
// today's order is read and rearranged, the k-th group (and its entries) gets position k where it
// does not hold it already, and the first waiting topic becomes the next topic; then today's list is
// reloaded. Returns the message to show; an empty text when the move was made or stopped silently.
QString MoveTopicGroupOneStep(TDemoDM& dm, const QString& zdhm, int direction);
QString MoveTopicGroupBy(TDemoDM& dm, const QString& zdhm, int places);
