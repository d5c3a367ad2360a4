// WaitingList: the waiting entries and their topic groups.
#include "queue/rules/WaitingList.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "app/rules/temp.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Query.h"
#include "platform/data/TextLimit.h"
#include "queue/rules/QueueTransaction.h"

#include <QStringEncoder>

namespace {

// The zt value that the waiting-list loads filter on and that registration writes to both the
// group and the entry.
const QString Waiting = QStringLiteral("否");

// Bytes of the text in the Chinese code page; GB18030 also counts the characters GBK lacks (4 bytes).
qsizetype chineseBytes(const QString& text) {
    // Stateless: each call starts from a fresh state. "ABC" counts 3 bytes and "张三" counts 4.
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    return QByteArray(encoder.encode(text)).size();
}

QString timeOfDay() {
    return Convert::timeText(Convert::now().time());
}

void CheckEntryTexts(const QString& text, const QString& topic) {
    // Both texts are checked together before anything is padded or written.
    CheckTextLengths({{QStringLiteral("登记内容"), text}, {QStringLiteral("议题"), topic}});
}

} // namespace

int EntryWidth(const QString& width) {
    constexpr qint64 widest = 200; // wide enough for any entry text, small enough to keep rows small
    // "12" gives 12; "0" and "201" fall outside the range and throw.
    const qint64 bytes = Convert::toInt(width);
    if (bytes < 1 || bytes > widest)
        throw ConversionError(QStringLiteral("部门名称长度必须是1到%1之间的整数").arg(widest));
    return int(bytes);
}

QString PadEntryText(const QString& text, const QString& width) {
    // A text of 12 bytes or more is stored unchanged, whatever the width.
    constexpr qsizetype unpaddedFrom = 12;
    const qsizetype bytes = chineseBytes(text);
    // Returns before the width is read, so an invalid width only throws when a short text arrives.
    if (bytes >= unpaddedFrom)
        return text;
    const int bytesWide = EntryWidth(width);
    // Blanks take one byte each, so appending width minus bytes blanks fills the text out to
    // exactly width bytes: "张三" (4 bytes) at width "10" gets 6 blanks; at width "3" it stays as it
    // is.
    return bytes >= bytesWide ? text : text + QString(bytesWide - bytes, QLatin1Char(' '));
}

QString PaddingSample(const QString& width) {
    // leftJustified never cuts: width 12 gives "ABC" plus 9 blanks and then "A"; width 2 gives
    // "ABCA".
    return QStringLiteral("ABC").leftJustified(EntryWidth(width)) + QLatin1Char('A');
}

void LoadTodayWaitingList(TDemoDM& dm) {
    dm.qwcx.setSql(
        QStringLiteral("select * from x_waitb where drq= :drq and zt= :zt order by drq,pxid,iid "));
    dm.qwcx.bind(QStringLiteral("drq"), Convert::todayText());
    dm.qwcx.bind(QStringLiteral("zt"), Waiting);
    dm.qwcx.open();
}

void LoadWaitingListThrough(TDemoDM& dm, const QString& day) {
    const QString today = Convert::todayText();
    // The texts are compared as given, so a day written differently from todayText takes the range
    // branch.
    if (day == today) {
        LoadTodayWaitingList(dm);
        return;
    }
    // A day before today gives rq0 > rq1, and the list comes back empty.
    dm.qwcx.setSql(QStringLiteral(
        "select * from x_waitb where drq>= :rq0 and drq<= :rq1 and zt= :zt order by drq,pxid,iid "));
    dm.qwcx.bind(QStringLiteral("rq0"), today);
    dm.qwcx.bind(QStringLiteral("rq1"), day);
    dm.qwcx.bind(QStringLiteral("zt"), Waiting);
    dm.qwcx.open();
}

void FilterWaitingList(TDemoDM& dm, const QString& topic) {
    if (topic == QStringLiteral("所有")) {
        // Ordered by iid only, unlike LoadTodayWaitingList, which orders by position first.
        dm.qwcx.setSql(QStringLiteral("select * from x_waitb where drq= :drq and zt= :zt order by iid "));
    } else {
        dm.qwcx.setSql(QStringLiteral(
            "select * from x_waitb where drq= :drq and zt= :zt and dqyt= :dqyt order by iid "));
        dm.qwcx.bind(QStringLiteral("dqyt"), topic);
    }
    dm.qwcx.bind(QStringLiteral("drq"), Convert::todayText());
    dm.qwcx.bind(QStringLiteral("zt"), Waiting);
    dm.qwcx.open();
}

void RegisterEntry(TDemoDM& dm, const QString& text, const QString& topic, const QString& dayText,
                   const QString& width) {
    CheckEntryTexts(text, topic);
    const QString stored = PadEntryText(text, width);
    // The day is normalised for the stored rows, but GetTopicNumber and GetTopicPosition receive
    // dayText as typed.
    const QString day = Convert::normalDateText(dayText);
    // Opened after the checks, so a refused text or day throws before any transaction starts.
    QueueTransaction transaction(dm);
    // The number and position are read inside the transaction and written to both the group and
    // the entry.
    const QString zdhm = GetTopicNumber(dm, topic, dayText);
    const int pxid = GetTopicPosition(dm, topic, dayText);

    Query qcx = RuleQuery(dm, QStringLiteral("select count(*) as expr1001 from x_waitbhz "
                                             "where dqyt= :dqyt and drq= :drq and zt= :zt "));
    qcx.bind(QStringLiteral("dqyt"), topic);
    qcx.bind(QStringLiteral("drq"), day);
    qcx.bind(QStringLiteral("zt"), Waiting);
    qcx.open();
    // A group is inserted only when the topic has no waiting group that day; an existing group
    // keeps its own zdhm and pxid.
    if (qcx.integer(QStringLiteral("expr1001")) == 0) {
        Query qin = RuleQuery(dm, QStringLiteral("insert into x_waitbhz(dqyt,drq,zdhm,zt,pxid)"
                                                 " values(:dqyt,:drq,:zdhm,:zt,:pxid) "));
        qin.bind(QStringLiteral("dqyt"), topic);
        qin.bind(QStringLiteral("drq"), day);
        qin.bind(QStringLiteral("zdhm"), zdhm);
        qin.bind(QStringLiteral("zt"), Waiting);
        qin.bind(QStringLiteral("pxid"), pxid);
        qin.exec();
    }
    qcx.close();

    Query qin = RuleQuery(dm, QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid)"
                                             " values(:xm,:drq,:sj,:zt,:dqyt,:zdhm,:pxid) "));
    qin.bind(QStringLiteral("xm"), stored);
    qin.bind(QStringLiteral("drq"), day);
    // sj is the entry's day joined to the current time, so an entry registered for a later day
    // carries that day.
    qin.bind(QStringLiteral("sj"), day + QLatin1Char(' ') + timeOfDay());
    qin.bind(QStringLiteral("zt"), Waiting);
    qin.bind(QStringLiteral("dqyt"), topic);
    qin.bind(QStringLiteral("zdhm"), zdhm);
    qin.bind(QStringLiteral("pxid"), pxid);
    qin.exec();
    // Commit comes last; a throw before it leaves the commit unreached.
    transaction.commit();
}

void EditEntry(TDemoDM& dm, const EntryEdit& edit, const QString& width) {
    CheckEntryTexts(edit.text, edit.topic);
    const QString stored = PadEntryText(edit.text, width);
    const QString day = Convert::normalDateText(edit.dayText);
    QueueTransaction transaction(dm);
    // Another desk may have called or deleted the entry since the list showed it: the old topic's group
    // would be renamed for entries that are not the one chosen.
    Query exists = RuleQuery(dm, QStringLiteral("select count(*) as n from x_waitb where iid= :iid"));
    exists.bind(QStringLiteral("iid"), edit.iid);
    exists.open();
    // Throwing here leaves the transaction uncommitted, before any update has run.
    if (exists.integer(QStringLiteral("n")) == 0)
        throw AppError(QStringLiteral("所选的记录已不存在（可能已被其他工作站叫号或删除），请刷新后再试。"));
    // Number and position are computed for the new topic and day and go only to the group update
    // below.
    const QString zdhm = GetTopicNumber(dm, edit.topic, edit.dayText);
    const int pxid = GetTopicPosition(dm, edit.topic, edit.dayText);

    // Every group row of the old topic on the old day is re-keyed, not just one.
    Query qup =
        RuleQuery(dm, QStringLiteral("update x_waitbhz set dqyt= :t0 ,zdhm= :zdhm ,drq= :drq ,pxid= :pxid "
                                     " where dqyt= :t1 and drq= :rq "));
    qup.bind(QStringLiteral("t0"), edit.topic);
    qup.bind(QStringLiteral("zdhm"), zdhm);
    qup.bind(QStringLiteral("drq"), day);
    qup.bind(QStringLiteral("pxid"), pxid);
    qup.bind(QStringLiteral("t1"), edit.oldTopic);
    // oldDay is bound as stored, while the new drq is normalised.
    qup.bind(QStringLiteral("rq"), edit.oldDay);
    qup.exec();

    // zdhm and pxid are not in this update, so the entry keeps its old values.
    qup.setSql(QStringLiteral("update x_waitb set xm= :xm,drq= :drq,dqyt= :dqyt,sj= :sj  where iid= :iid "));
    qup.bind(QStringLiteral("xm"), stored);
    qup.bind(QStringLiteral("drq"), day);
    qup.bind(QStringLiteral("dqyt"), edit.topic);
    // The time stamp is renewed with the new day and the current time.
    qup.bind(QStringLiteral("sj"), day + QLatin1Char(' ') + timeOfDay());
    qup.bind(QStringLiteral("iid"), edit.iid);
    qup.exec();
    transaction.commit();
}
