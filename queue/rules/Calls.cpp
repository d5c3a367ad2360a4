// Calls: calling a topic group, the recall, the queue jump and the display and announcer tables.
#include "queue/rules/Calls.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Convert.h"
#include "platform/data/Query.h"
#include "queue/rules/QueueTransaction.h"
#include "queue/rules/WaitingList.h"

namespace {

// Only the display row whose ksbh is "1" is updated, and its day is set to today; the caller
// passes the SQL and the name of its text parameter (t1 or t2).
void writeDisplayLine(TDemoDM& dm, const QString& sql, const QString& param, const QString& text) {
    Query qup = RuleQuery(dm, sql);
    qup.bind(param, text);
    qup.bind(QStringLiteral("rq"), Convert::todayText());
    qup.bind(QStringLiteral("t9"), QStringLiteral("1"));
    qup.exec();
}

// Every row of x_xytb receives the topic, and nothing is inserted when the table is empty.
void storeNextTopic(TDemoDM& dm, const QString& topic) {
    Query qup = RuleQuery(dm, QStringLiteral("update x_xytb set xyt= :t0 "));
    qup.bind(QStringLiteral("t0"), topic);
    qup.exec();
}

// An announcement row; xsbz is written by topic calls only.
void announce(TDemoDM& dm, const QString& text, bool topicCall) {
    // The two statements differ only in the xsbz column; both write bz "N" and today's date.
    Query qin = RuleQuery(
        dm, topicCall ? QStringLiteral("insert into x_yyb(nr,bz,drq,xsbz) values(:nr,:bz,:drq,:xsbz) ")
                      : QStringLiteral("insert into x_yyb(nr,bz,drq) values(:nr,:bz,:drq) "));
    if (topicCall)
        qin.bind(QStringLiteral("xsbz"), QStringLiteral("N"));
    qin.bind(QStringLiteral("nr"), text);
    qin.bind(QStringLiteral("bz"), QStringLiteral("N"));
    qin.bind(QStringLiteral("drq"), Convert::todayText());
    qin.exec();
}

// Copies the topic's entries of today into the history, returning their ids.
QList<qint64> writeHistory(TDemoDM& dm, const QString& topic) {
    // Ordering by iid copies the entries to the history in the order they were added, and each
    // history row gets the moment of its own insert.
    Query qcx =
        RuleQuery(dm, QStringLiteral("select * from x_waitb where drq= :drq and dqyt= :dqyt order by iid "));
    qcx.bind(QStringLiteral("drq"), Convert::todayText());
    qcx.bind(QStringLiteral("dqyt"), topic);
    qcx.open();
    Query qin = RuleQuery(
        dm, QStringLiteral("insert into x_pdhmb(pdhm,sj,drq,dqyt,zdhm) values(:pdhm,:sj,:drq,:dqyt,:zdhm)"));
    // The insert is prepared once and then rebound and executed for each waiting entry.
    qin.prepare();
    QList<qint64> called;
    for (qcx.first(); !qcx.eof(); qcx.next()) {
        qin.bind(QStringLiteral("pdhm"), qcx.text(QStringLiteral("xm")));
        qin.bind(QStringLiteral("sj"), Convert::dateTimeText(Convert::now()));
        qin.bind(QStringLiteral("drq"), Convert::todayText());
        qin.bind(QStringLiteral("dqyt"), topic);
        qin.bind(QStringLiteral("zdhm"), qcx.text(QStringLiteral("zdhm")));
        qin.exec();
        called << qcx.integer(QStringLiteral("iid"));
    }
    qcx.close();
    return called;
}

// Removes exactly the entries the call copied to the history, and the topic's group of today.
void removeCalled(TDemoDM& dm, const QString& topic, const QList<qint64>& called) {
    // The group row goes by topic and day alone, while the entries go by the ids collected in
    // writeHistory.
    Query qup = RuleQuery(dm, QStringLiteral("delete from x_waitbhz where dqyt= :dqyt and drq= :drq "));
    qup.bind(QStringLiteral("dqyt"), topic);
    qup.bind(QStringLiteral("drq"), Convert::todayText());
    qup.exec();
    // The same query object is reused and prepared once for the per-id deletes.
    qup.setSql(QStringLiteral("delete from x_waitb where iid= :iid "));
    qup.prepare();
    for (const qint64 iid : called) {
        qup.bind(QStringLiteral("iid"), iid);
        qup.exec();
    }
}

// The call inside the caller's queue transaction.
CallPanels callTopic(TDemoDM& dm, const TGlobal& settings, const QString& topic) {
    // The order of steps matters: PublishNextTopic must run after removeCalled, or
    // FirstWaitingTopic would find the called topic again and publish it as next.
    CallPanels panels;
    const QList<qint64> called = writeHistory(dm, topic);
    if (!topic.isEmpty()) {
        panels.called = topic + settings.currentTopicSuffix();
        WriteDisplayLine1(dm, panels.called);
    } else {
        WriteDisplayLine1(dm, QStringLiteral("   "));
    }
    announce(dm, QStringLiteral("请") + topic + settings.currentTopicSuffix(), true);
    removeCalled(dm, topic, called);
    panels.next = PublishNextTopic(dm, settings);
    return panels;
}

// After a call: today's list again, and calling in order is valid again.
void afterCall(TDemoDM& dm, TGlobal& settings) {
    // This runs after the transaction's block has closed, so the reload reads the committed list.
    LoadTodayWaitingList(dm);
    settings.setSpecialCallPending(false);
}

} // namespace

void WriteDisplayLine1(TDemoDM& dm, const QString& text) {
    writeDisplayLine(dm, QStringLiteral("update x_dlzb set hang1= :t1 , drq= :rq where ksbh= :t9"),
                     QStringLiteral("t1"), text);
}

void WriteDisplayLine2(TDemoDM& dm, const QString& text) {
    writeDisplayLine(dm, QStringLiteral("update x_dlzb set hang2= :t2 , drq= :rq where ksbh= :t9"),
                     QStringLiteral("t2"), text);
}

// Rows are ordered by pxid (the position moves assign) and then by iid; only entries with zt "否"
// count.
QString FirstWaitingTopic(const TDemoDM& dm) {
    Query qcx = RuleQuery(
        dm,
        QStringLiteral("select dqyt from x_waitb where drq= :drq and zt= :zt order by drq,pxid,iid limit 1"));
    qcx.bind(QStringLiteral("drq"), Convert::todayText());
    qcx.bind(QStringLiteral("zt"), QStringLiteral("否"));
    qcx.open();
    const QString topic = qcx.text(QStringLiteral("dqyt"));
    qcx.close();
    return topic;
}

QString PublishNextTopic(TDemoDM& dm, const TGlobal& settings) {
    const QString topic = FirstWaitingTopic(dm);
    if (topic.isEmpty()) {
        WriteDisplayLine2(dm, QStringLiteral("   "));
        storeNextTopic(dm, QStringLiteral("  "));
        return {};
    }
    const QString line = topic + settings.nextTopicSuffix();
    WriteDisplayLine2(dm, line);
    storeNextTopic(dm, topic);
    return line;
}

// PinyinOrder supplies the ORDER BY expression for dqyt.
QStringList TodayWaitingTopics(const TDemoDM& dm) {
    Query qcx = RuleQuery(dm, QStringLiteral("select DISTINCT dqyt from x_waitb where drq= :drq order by ") +
                                  PinyinOrder(dm, QStringLiteral("dqyt")));
    qcx.bind(QStringLiteral("drq"), Convert::todayText());
    qcx.open();
    QStringList topics;
    for (qcx.first(); !qcx.eof(); qcx.next())
        topics << qcx.text(QStringLiteral("dqyt"));
    qcx.close();
    return topics;
}

QString StoredNextTopic(const TDemoDM& dm) {
    // Only the first row's xyt is read.
    Query qcx = RuleQuery(dm, QStringLiteral("select * from x_xytb "));
    qcx.open();
    const QString topic = qcx.text(QStringLiteral("xyt"));
    qcx.close();
    return topic;
}

// The inner block ends the transaction before afterCall; when callTopic throws, commit, the reload
// and the flag reset are all skipped.
CallPanels CallTopic(TDemoDM& dm, TGlobal& settings, const QString& topic) {
    CallPanels panels;
    {
        QueueTransaction transaction(dm);
        panels = callTopic(dm, settings, topic);
        transaction.commit();
    }
    afterCall(dm, settings);
    return panels;
}

// The topic is chosen inside the locked transaction, so another desk cannot take it between
// choosing and calling; with an empty list the block is left without commit, and afterCall does
// not run, so SpecialCallPending keeps its value.
std::optional<CalledTopic> CallInOrder(TDemoDM& dm, TGlobal& settings) {
    CalledTopic call;
    {
        QueueTransaction transaction(dm);
        call.topic = FirstWaitingTopic(dm);
        if (call.topic.isEmpty())
            return std::nullopt;
        call.panels = callTopic(dm, settings, call.topic);
        transaction.commit();
    }
    afterCall(dm, settings);
    return call;
}

CallPanels Recall(TDemoDM& dm, const TGlobal& settings, const QString& called) {
    CallPanels panels;
    panels.called = called + settings.currentTopicSuffix();
    {
        QueueTransaction transaction(dm);
        WriteDisplayLine1(dm, panels.called);
        panels.next = PublishNextTopic(dm, settings);
        announce(dm, QStringLiteral("请") + panels.called, false);
        transaction.commit();
    }
    LoadTodayWaitingList(dm);
    return panels;
}

QString SetNextTopic(TDemoDM& dm, TGlobal& settings, const QString& topic) {
    {
        QueueTransaction transaction(dm);
        Query qup = RuleQuery(dm, QStringLiteral("update x_dlzb set drq= :drq "));
        qup.bind(QStringLiteral("drq"), Convert::todayText());
        qup.exec();
        storeNextTopic(dm, topic);
        transaction.commit();
    }
    settings.setSpecialCallPending(true);
    return topic + settings.nextTopicSuffix();
}

// This is a single insert with no queue transaction.
void AnnounceAgain(TDemoDM& dm, const TGlobal& settings, const QString& called) {
    announce(dm, QStringLiteral("请") + called + settings.currentTopicSuffix(), false);
}

void ClearSpecialCallPending(TGlobal& settings) {
    settings.setSpecialCallPending(false);
}
