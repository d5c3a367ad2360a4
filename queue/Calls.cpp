// Calls: calling a topic group, the recall, the queue jump and the display and announcer tables.
#include "queue/Calls.h"

#include "app/DataMod.h"
#include "app/Global.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"
#include "queue/WaitingList.h"

namespace {

// Every query of the day binds drq to this text, so the rows written and read today share one
// form.
QString today() { return Convert::dateText(Convert::today()); }

// Writes the text into the display row whose ksbh is "1" and stamps that row with today's date.
void writeDisplayLine(TDemoDM& dm, const QString& sql, const QString& param, const QString& text) {
    dm.qup.setSql(sql);
    dm.qup.bind(param, text);
    dm.qup.bind(QStringLiteral("rq"), today());
    dm.qup.bind(QStringLiteral("t9"), QStringLiteral("1"));
    dm.qup.exec();
}

void storeNextTopic(TDemoDM& dm, const QString& topic) {
    // No where clause: every row of x_xytb gets the topic.
    dm.qup.setSql(QStringLiteral("update x_xytb set xyt= :t0 "));
    dm.qup.bind(QStringLiteral("t0"), topic);
    dm.qup.exec();
}

// An announcement row; xsbz is written by topic calls only.
void announce(TDemoDM& dm, const QString& text, bool topicCall) {
    // Only topic calls write xsbz, as N; the other announcements leave it out of the insert.
    if (topicCall) {
        dm.qin.setSql(QStringLiteral("insert into x_yyb(nr,bz,drq,xsbz) values(:nr,:bz,:drq,:xsbz) "));
        dm.qin.bind(QStringLiteral("xsbz"), QStringLiteral("N"));
    } else {
        dm.qin.setSql(QStringLiteral("insert into x_yyb(nr,bz,drq) values(:nr,:bz,:drq) "));
    }
    dm.qin.bind(QStringLiteral("nr"), text);
    dm.qin.bind(QStringLiteral("bz"), QStringLiteral("N"));
    dm.qin.bind(QStringLiteral("drq"), today());
    dm.qin.exec();
}

void writeHistory(TDemoDM& dm, const QString& topic) {
    // Today's rows of the topic, in iid order, each become one history row stamped with the
    // current time.
    dm.qcx.setSql(QStringLiteral("select * from x_waitb where drq= :drq and dqyt= :dqyt order by iid "));
    dm.qcx.bind(QStringLiteral("drq"), today());
    dm.qcx.bind(QStringLiteral("dqyt"), topic);
    dm.qcx.open();
    // The insert is set once and only rebound for each row.
    dm.qin.setSql(QStringLiteral("insert into x_pdhmb(pdhm,sj,drq,dqyt,zdhm) values(:pdhm,:sj,:drq,:dqyt,:zdhm)"));
    for (dm.qcx.first(); !dm.qcx.eof(); dm.qcx.next()) {
        dm.qin.bind(QStringLiteral("pdhm"), dm.qcx.text(QStringLiteral("xm")));
        dm.qin.bind(QStringLiteral("sj"), Convert::dateTimeText(Convert::now()));
        dm.qin.bind(QStringLiteral("drq"), today());
        dm.qin.bind(QStringLiteral("dqyt"), topic);
        dm.qin.bind(QStringLiteral("zdhm"), dm.qcx.text(QStringLiteral("zdhm")));
        dm.qin.exec();
    }
    dm.qcx.close();
}

void removeTopicOfToday(TDemoDM& dm, const QString& topic) {
    // The summary rows go first, then the waiting rows; both only today's for the topic.
    for (const QString& sql : {QStringLiteral("delete from x_waitbhz where dqyt= :dqyt and drq= :drq "),
                               QStringLiteral("delete from x_waitb where dqyt= :dqyt and drq= :drq ")}) {
        dm.qup.setSql(sql);
        dm.qup.bind(QStringLiteral("dqyt"), topic);
        dm.qup.bind(QStringLiteral("drq"), today());
        dm.qup.exec();
    }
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

QString FirstWaitingTopic(TDemoDM& dm) {
    dm.qcx.setSql(QStringLiteral(
        "select dqyt from x_waitb where drq= :drq and zt= :zt order by drq,pxid,iid limit 1"));
    dm.qcx.bind(QStringLiteral("drq"), today());
    dm.qcx.bind(QStringLiteral("zt"), QStringLiteral("否"));
    dm.qcx.open();
    const QString topic = dm.qcx.text(QStringLiteral("dqyt"));
    dm.qcx.close();
    return topic;
}

QString PublishNextTopic(TDemoDM& dm, const TGlobal& settings) {
    const QString topic = FirstWaitingTopic(dm);
    if (topic.isEmpty()) {
        WriteDisplayLine2(dm, QStringLiteral("   "));
        storeNextTopic(dm, QStringLiteral("  "));
        return {};
    }
    // The display shows the topic with the suffix from settings; x_xytb stores the bare topic.
    const QString line = topic + settings.NextTopicSuffix;
    WriteDisplayLine2(dm, line);
    storeNextTopic(dm, topic);
    return line;
}

QStringList TodayWaitingTopics(TDemoDM& dm) {
    // DISTINCT keeps each topic once, sorted by its pinyin in the database's own dialect.
    dm.qcx.setSql(QStringLiteral("select DISTINCT dqyt from x_waitb where drq= :drq order by ") +
                  Dialect::pinyinOrder(QStringLiteral("dqyt"), Dialect::kindOf(dm.qcx.database())));
    dm.qcx.bind(QStringLiteral("drq"), today());
    dm.qcx.open();
    QStringList topics;
    for (dm.qcx.first(); !dm.qcx.eof(); dm.qcx.next())
        topics << dm.qcx.text(QStringLiteral("dqyt"));
    dm.qcx.close();
    return topics;
}

QString StoredNextTopic(TDemoDM& dm) {
    dm.qcx.setSql(QStringLiteral("select * from x_xytb "));
    dm.qcx.open();
    const QString topic = dm.qcx.text(QStringLiteral("xyt"));
    dm.qcx.close();
    return topic;
}

CallPanels CallTopic(TDemoDM& dm, TGlobal& settings, const QString& topic) {
    CallPanels panels;
    {
        // The table writes share one transaction; the list reload and the settings save come only
        // after the commit, so an error thrown inside skips both.
        Transaction transaction(TDemoDM::democnn);
        // Written before removeTopicOfToday deletes the rows it copies.
        writeHistory(dm, topic);
        if (!topic.isEmpty()) {
            panels.called = topic + settings.CurrentTopicSuffix;
            WriteDisplayLine1(dm, panels.called);
        } else {
            WriteDisplayLine1(dm, QStringLiteral("   "));
        }
        announce(dm, QStringLiteral("请") + topic + settings.CurrentTopicSuffix, true);
        removeTopicOfToday(dm, topic);
        // Picked after the removal, so the topic just called is not published as next.
        panels.next = PublishNextTopic(dm, settings);
        transaction.commit();
    }
    LoadTodayWaitingList(dm);
    // A call clears the pending mark that SetNextTopic sets.
    settings.SpecialCallPending = QStringLiteral("否");
    settings.Save();
    return panels;
}

CallPanels Recall(TDemoDM& dm, const TGlobal& settings, const QString& called) {
    CallPanels panels;
    // A recall shows the topic again and republishes the next one; the waiting rows stay and the
    // announcement carries no xsbz.
    panels.called = called + settings.CurrentTopicSuffix;
    {
        Transaction transaction(TDemoDM::democnn);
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
        Transaction transaction(TDemoDM::democnn);
        // Only the date of every display row is touched; the lines keep their text.
        dm.qup.setSql(QStringLiteral("update x_dlzb set drq= :drq "));
        dm.qup.bind(QStringLiteral("drq"), today());
        dm.qup.exec();
        storeNextTopic(dm, topic);
        transaction.commit();
    }
    // Marks a special call as pending until the next CallTopic clears it.
    settings.SpecialCallPending = QStringLiteral("是");
    settings.Save();
    // Returned for display only; unlike PublishNextTopic, the topic is not checked against the
    // waiting list.
    return topic + settings.NextTopicSuffix;
}

void AnnounceAgain(TDemoDM& dm, const TGlobal& settings, const QString& called) {
    // Written outside any transaction, without touching the display or the waiting list.
    announce(dm, QStringLiteral("请") + called + settings.CurrentTopicSuffix, false);
}
