#include "app/rules/DataMod.h"

#include "app/rules/Global.h"
#include "db/Layout.h"
#include "platform/data/AppError.h"

#include <QSqlQuery>

TDemoDM* DemoDM = nullptr;

const QString TDemoDM::democnn = QStringLiteral("democnn");

TDemoDM::TDemoDM(QObject* parent)
    : QObject(parent), qcx(democnn), qup(democnn), qin(democnn), qdel(democnn), qsum(democnn), qlsh(democnn),
      qmax(democnn), qhh(democnn), qsumje(democnn), qz(democnn), qqkv(democnn), qdj(democnn), qy(democnn),
      qins(democnn), qcxbd(democnn), qzbd(democnn), qzg(democnn), qwcx(democnn), qpdcx(democnn), qyt(democnn),
      qsplsb(democnn), qdjcx(democnn), qdjhz(democnn), qfx(democnn), qkh2(democnn), qsp(democnn),
      qfk(democnn), qzhcx(democnn), qbzcx(democnn), qhzmx(democnn), qdckh(democnn), qdcsp(democnn),
      qdcbz(democnn), qzy(democnn), qsrcx(democnn), qcwhzbd(democnn), qckmxcx(democnn), qckhzcx(democnn) {}

TDemoDM::~TDemoDM() {
    Disconnect();
    QSqlDatabase::removeDatabase(democnn);
}

QList<SqlDataSet*> TDemoDM::dataSets() {
    return {&qzg, &qwcx,  &qpdcx, &qyt,   &qsplsb, &qdjcx, &qdjhz, &qhzmx, &qfx,     &qkh2,    &qsp,
            &qfk, &qzhcx, &qbzcx, &qdckh, &qdcsp,  &qdcbz, &qzy,   &qsrcx, &qcwhzbd, &qckmxcx, &qckhzcx};
}

ConnectionParams TDemoDM::connectionParamsFor(const QString& serverText, const TGlobal& settings) {
    static const QStringList localNames = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                           QStringLiteral("."), QStringLiteral("(local)")};
    const QString driver = settings.dbDriver().trimmed().toLower();
    const bool local = localNames.contains(serverText.trimmed(), Qt::CaseInsensitive);
    ConnectionParams p;
    if (driver == QLatin1String("sqlite") || (driver == QLatin1String("auto") && local)) {
        p.driver = QStringLiteral("QSQLITE");
        p.database = settings.databaseFile();
        return p;
    }
    p.driver = QStringLiteral("QPSQL");
    p.host = serverText.trimmed();
    bool ok = false;
    p.port = settings.dbPort().trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1'不是有效的端口号").arg(settings.dbPort()));
    p.database = settings.dbName();
    p.user = settings.dbUser();
    p.password = settings.dbPassword();
    return p;
}

void TDemoDM::Connect(const QString& serverText, const TGlobal& settings) {
    ConnectWith(connectionParamsFor(serverText, settings));
}

void TDemoDM::ConnectWith(const ConnectionParams& params) {
    openConnection(params, democnn);
    try {
        Layout::prepareOnOpen(democnn, IsReadOnly());
    } catch (const AppError&) {
        Disconnect();
        throw;
    }
}

void TDemoDM::Disconnect() {
    if (QSqlDatabase::contains(democnn))
        QSqlDatabase::database(democnn, false).close();
}

bool TDemoDM::IsConnected() const {
    return QSqlDatabase::contains(democnn) && QSqlDatabase::database(democnn, false).isOpen();
}

bool TDemoDM::IsReadOnly() const {
    return IsConnected() && isReadOnlyConnection(QSqlDatabase::database(democnn, false));
}

bool TDemoDM::IsConnectionOk() const {
    if (!IsConnected())
        return false;
    QSqlQuery probe(QSqlDatabase::database(democnn, false));
    return probe.exec(QStringLiteral("SELECT 1")) && probe.next();
}

void TDemoDM::Reconnect(const TGlobal& settings) {
    Disconnect();
    try {
        Connect(settings.serverName(), settings);
    } catch (const AppError&) {
        // The caller goes on; its own statement then reports the database error.
    }
}

void TDemoDM::EnsureConnection(const TGlobal& settings) {
    if (!IsConnectionOk())
        Reconnect(settings);
}
