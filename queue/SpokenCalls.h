// The two calls that the program speaks itself: the numbered call (F3) and the entry call.
#pragma once

#include <QObject>

class TDemoDM;
class QAction;
class QMenu;
class QueuePanel;
class TGlobal;
class VoicePanel;

class SpokenCalls : public QObject {
    Q_OBJECT
public:
    // window: the main window, which owns the entry call's menu.
    SpokenCalls(TDemoDM& dm, QueuePanel& queue, VoicePanel& voice, const TGlobal& settings, QWidget* window);

public Q_SLOTS:
    void N8Click();  // the next number after the current call's
    void N10Click(); // the waiting list's current entry

private:
    QMenu* PopupMenu2; // attached to no control
    QAction* N10;      // 呼叫选中的记录 (hidden)

    TDemoDM& m_dm;
    QueuePanel& m_queue;
    VoicePanel& m_voice;
    const TGlobal& m_settings;
};
