#include "queue/rules/Topics.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"

namespace {

const QString TopicListSql = QStringLiteral("select * from x_dqytb order by iid ");

} // namespace

QStringList TopicNames(TDemoDM& dm) {
    dm.qcx.setSql(TopicListSql);
    dm.qcx.open();
    QStringList names;
    for (dm.qcx.first(); !dm.qcx.eof(); dm.qcx.next())
        names << dm.qcx.text(QStringLiteral("dqyt"));
    dm.qcx.close();
    return names;
}

void OpenTopicList(TDemoDM& dm) {
    dm.qyt.setSql(TopicListSql);
    dm.qyt.open();
}

void AddTopic(TDemoDM& dm, const QString& topic) {
    dm.qin.setSql(QStringLiteral("insert into x_dqytb(dqyt) values(:dqyt)"));
    dm.qin.bind(QStringLiteral("dqyt"), topic);
    dm.qin.exec();
}

void DeleteTopic(TDemoDM& dm, const QVariant& iid) {
    dm.qup.setSql(QStringLiteral("delete from x_dqytb where iid= :iid "));
    dm.qup.bind(QStringLiteral("iid"), iid);
    dm.qup.exec();
}

QString MeetingName(TDemoDM& dm) {
    dm.qcx.setSql(QStringLiteral("select * from x_fymcb  "));
    dm.qcx.open();
    const QString name = dm.qcx.text(QStringLiteral("fymc"));
    dm.qcx.close();
    return name;
}

void SaveMeetingName(TDemoDM& dm, const QString& name) {
    dm.qup.setSql(QStringLiteral("update x_fymcb set fymc= :t0 "));
    dm.qup.bind(QStringLiteral("t0"), name);
    dm.qup.exec();
}

QString SaveDeptNameLength(TGlobal& settings, const QString& width) {
    settings.DeptNameLength = width.isEmpty() ? QStringLiteral("12") : width;
    settings.Save();
    return settings.DeptNameLength;
}

void SaveCurrentTopicSuffix(TGlobal& settings, const QString& suffix) {
    settings.CurrentTopicSuffix = suffix;
    settings.Save();
}

void SaveNextTopicSuffix(TDemoDM& dm, TGlobal& settings, const QString& suffix) {
    settings.NextTopicSuffix = suffix;
    settings.Save();
    dm.qup.setSql(QStringLiteral("update lbb set lbmc= :lbmc "));
    dm.qup.bind(QStringLiteral("lbmc"), suffix);
    dm.qup.exec();
}
