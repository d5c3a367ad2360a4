// The two calls that the program speaks itself: the numbered call (F3) and the entry call.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QueuePanel;
class VoicePanel;

class SpokenCalls : public QObject {
    Q_OBJECT
public:
    // window: the main window, which owns the entry call's menu.
    SpokenCalls(QueuePanel& queue, VoicePanel& voice, QWidget* window);

public Q_SLOTS:
    void N8Click();  // the next number after the current call's
    void N10Click(); // the waiting list's current entry

private:
    QMenu* PopupMenu2; // attached to no control
    QAction* N10;      // 呼叫选中的记录 (hidden)

    QueuePanel& m_queue;
    VoicePanel& m_voice;
};
