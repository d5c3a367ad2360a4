// The topic box of the queue's forms: a drop-down that also takes typed text, without completion.
#pragma once

class QComboBox;
class QWidget;

// A topic box named "cbyt" with 33 rows in its drop-down list.
QComboBox* newTopicBox(QWidget* parent);
