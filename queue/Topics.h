// The topic list offered in the topic boxes.
#pragma once

#include <QStringList>

class TDemoDM;

// Every topic in list order.
QStringList TopicNames(TDemoDM& dm);
