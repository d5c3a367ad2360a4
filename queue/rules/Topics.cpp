/*
 * Reads and writes the meeting's fixed texts: the topics in x_dqytb, the meeting name in x_fymcb,
 * the topic suffixes in the settings (the next one also in lbb) and the entry padding width in the
 * settings. Adding and deleting a topic each run one statement inside a QueueTransaction that
 * commits only after the statement has run. TopicNames reads through a local query that it closes
 * before returning, while OpenTopicList leaves the shared dm.qyt open for the grid. The
 * meeting-name and suffix writes run without a transaction.
 */
#include "queue/rules/Topics.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Query.h"
#include "platform/data/TextLimit.h"
#include "queue/rules/QueueTransaction.h"
#include "queue/rules/WaitingList.h"

namespace {

// The combo box (TopicNames) and the grid (OpenTopicList) both use this text, so they list the
// topics in the same iid order.
const QString TopicListSql = QStringLiteral("select * from x_dqytb order by iid ");

} // namespace

QStringList TopicNames(const TDemoDM& dm) {
    Query qcx = RuleQuery(dm, TopicListSql);
    qcx.open();
    QStringList names;
    // Walks from the first row until eof, so an empty table gives an empty list.
    for (qcx.first(); !qcx.eof(); qcx.next())
        names << qcx.text(QStringLiteral("dqyt"));
    qcx.close();
    return names;
}

void OpenTopicList(TDemoDM& dm) {
    dm.qyt.setSql(TopicListSql);
    dm.qyt.open();
}

void AddTopic(TDemoDM& dm, const QString& topic) {
    CheckTextLength(QStringLiteral("议题"), topic);
    QueueTransaction transaction(dm);
    Query qin = RuleQuery(dm, QStringLiteral("insert into x_dqytb(dqyt) values(:dqyt)"));
    qin.bind(QStringLiteral("dqyt"), topic);
    qin.exec();
    // Commit is reached only when the insert did not throw.
    transaction.commit();
}

void DeleteTopic(TDemoDM& dm, const QVariant& iid) {
    QueueTransaction transaction(dm);
    Query qup = RuleQuery(dm, QStringLiteral("delete from x_dqytb where iid= :iid "));
    qup.bind(QStringLiteral("iid"), iid);
    qup.exec();
    transaction.commit();
}

QString MeetingName(const TDemoDM& dm) {
    Query qcx = RuleQuery(dm, QStringLiteral("select * from x_fymcb  "));
    qcx.open();
    // Only one row's fymc is read; SaveMeetingName's update has no where clause, so every row
    // holds the same name.
    const QString name = qcx.text(QStringLiteral("fymc"));
    qcx.close();
    return name;
}

void SaveMeetingName(TDemoDM& dm, const QString& name) {
    // The stored name is read first and passed to the length check together with the new one.
    CheckEditedTextLength(QStringLiteral("会议名称"), name, MeetingName(dm));
    Query qup = RuleQuery(dm, QStringLiteral("update x_fymcb set fymc= :t0 "));
    qup.bind(QStringLiteral("t0"), name);
    qup.exec();
}

QString SaveDeptNameLength(TGlobal& settings, const QString& width) {
    // An empty width becomes "12"; "30" is stored as typed.
    const QString stored = width.isEmpty() ? QStringLiteral("12") : width;
    // The result is dropped; the call only validates, throwing ConversionError outside 1..200, so
    // a bad width is never stored.
    EntryWidth(stored);
    settings.setDeptNameLength(stored);
    return settings.deptNameLength();
}

void SaveCurrentTopicSuffix(TGlobal& settings, const QString& suffix) {
    settings.setCurrentTopicSuffix(suffix);
}

void SaveNextTopicSuffix(TDemoDM& dm, TGlobal& settings, const QString& suffix) {
    settings.setNextTopicSuffix(suffix);
    // No where clause: every row of lbb gets the new suffix.
    Query qup = RuleQuery(dm, QStringLiteral("update lbb set lbmc= :lbmc "));
    qup.bind(QStringLiteral("lbmc"), suffix);
    qup.exec();
}
