/*
 * Speaks two kinds of call through the voice panel and records them. N8Click derives the next
 * number from the queue panel's last call, stores it as the last call, speaks it, and writes it to
 * the called history. N10Click speaks the waiting list's current entry after a confirmation. It
 * writes the entry call and reopens qwcx only when speaking succeeds. Each handler stops with a
 * message before speaking when its checks refuse.
 */
#include "queue/SpokenCalls.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Widgets.h"
#include "queue/QueuePanel.h"
#include "queue/VoicePanel.h"
#include "queue/rules/LastCall.h"
#include "queue/rules/Speech.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

SpokenCalls::SpokenCalls(TDemoDM& dm, QueuePanel& queue, VoicePanel& voice, const TGlobal& settings,
                         QWidget* window)
    : QObject(window), m_dm(dm), m_queue(queue), m_voice(voice), m_settings(settings) {
    setObjectName(QStringLiteral("SpokenCalls"));
    // The menu is looked up by name on the main window, not created here; N10 is only added to it,
    // hidden.
    PopupMenu2 = named<QMenu>(window, QStringLiteral("PopupMenu2"));
    N10 = new QAction(QStringLiteral("呼叫选中的记录"), PopupMenu2);
    N10->setObjectName(QStringLiteral("N10"));
    N10->setVisible(false);
    PopupMenu2->addAction(N10);
    connectGuarded(N10, &QAction::triggered, this, &SpokenCalls::N10Click);
}

void SpokenCalls::N8Click() {
    // A non-empty refusal, which depends on the last call and the stored voice name, stops the
    // call before the number moves.
    const QString refusal = NumberedCallRefusal(m_queue.lastCall().text(), m_settings.voiceName());
    if (!refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    const QString number = NextCallNumber(m_queue.lastCall().text());
    // The new number becomes the last call before speaking, so the next F3 counts on from it even
    // when this call was not heard.
    m_queue.lastCall().set(number);
    const QString unheard = m_voice.speakCall(number);
    // The number has moved on, so it is recorded even when it could not be heard.
    WriteCalledHistory(m_dm, number);
    if (!unheard.isEmpty())
        Msg::error(unheard);
}

void SpokenCalls::N10Click() {
    // The list's current record is the entry called; a closed list ends the click silently.
    SqlDataSet& list = m_dm.qwcx;
    if (!list.isOpen())
        return;
    if (list.isEmpty()) {
        Msg::info(QStringLiteral("没有待呼叫的人员，请先登记！"));
        m_queue.focusRegistration();
        return;
    }
    if (m_settings.voiceName().isEmpty()) {
        Msg::info(QStringLiteral("请您到语音库设置栏，先选择好语音库"));
        return;
    }
    const QString xm = list.text(QStringLiteral("xm"));
    if (!Msg::ask(QStringLiteral("您确定要呼叫姓名为:") + xm + QStringLiteral("记录吗？")))
        return;
    // The key is read before speaking and goes to WriteEntryCall with the spoken text.
    const QVariant iid = list.value(QStringLiteral("iid"));
    m_queue.lastCall().set(xm);
    const QString unheard = m_voice.speakCall(xm);
    if (!unheard.isEmpty()) {
        // Not called: the entry keeps its place in the list.
        Msg::error(unheard);
        return;
    }
    WriteEntryCall(m_dm, xm, iid);
    // Reopened so the list shows the state after the write.
    list.reopen();
}
