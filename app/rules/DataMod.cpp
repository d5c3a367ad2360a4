/*
 * Holds one named database connection with the scratch query and grid datasets bound to it.
 * connectionParamsFor turns the login's server text and the settings into driver parameters.
 * Connect hands them to ConnectWith, which clears restore leftovers beside an embedded file, opens
 * the connection and prepares the layout, closing again if that fails. Disconnect waits for an
 * embedded file's checkpoint before closing; EnsureConnection probes with SELECT 1 and, on
 * failure, Reconnect closes and reconnects, swallowing errors.
 */
#include "app/rules/DataMod.h"

#include "app/rules/AutoBackup.h"
#include "app/rules/Global.h"
#include "db/Layout.h"
#include "platform/data/AppError.h"
#include "platform/data/SqliteFile.h"

#include <QSqlQuery>

const QString TDemoDM::democnn = QStringLiteral("democnn");

// Delegates with democnn, so every statement of the program's own module runs on that connection
// name.
TDemoDM::TDemoDM(QObject* parent) : TDemoDM(democnn, parent) {}

TDemoDM::TDemoDM(const QString& connectionName, QObject* parent)
    : QObject(parent), qcx(connectionName), qzg(connectionName), qwcx(connectionName), qpdcx(connectionName),
      qyt(connectionName), qsplsb(connectionName), qdjcx(connectionName), qdjhz(connectionName),
      qfx(connectionName), qkh2(connectionName), qsp(connectionName), qfk(connectionName),
      qzhcx(connectionName), qbzcx(connectionName), qhzmx(connectionName), qdckh(connectionName),
      qdcsp(connectionName), qdcbz(connectionName), qzy(connectionName), qsrcx(connectionName),
      qcwhzbd(connectionName), qckmxcx(connectionName), qckhzcx(connectionName),
      m_connection(connectionName) {}

// Closes before removing the name from Qt's connection list, so a later module may register the
// same name again.
TDemoDM::~TDemoDM() {
    Disconnect();
    QSqlDatabase::removeDatabase(m_connection);
}

// Lists the 22 grid datasets; the scratch query qcx is not among them.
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
    // A port text that is not a whole number throws ConversionError before any connection is
    // tried; "10117 " becomes 10117 after the trim.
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
    if (params.driver == QLatin1String("QSQLITE"))
        RemoveUpgradeLeftovers(params.database);
    openConnection(params, m_connection);
    try {
        // Layout preparation is told whether the file opened read-only; an AppError from it closes
        // the connection before rethrowing, so IsConnected never reports a half-prepared database.
        Layout::prepareOnOpen(m_connection, IsReadOnly());
    } catch (const AppError&) {
        Disconnect();
        throw;
    }
}

void TDemoDM::Disconnect() {
    if (!QSqlDatabase::contains(m_connection))
        return;
    // Passing false keeps database() from opening the connection just to close it.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A restore's checkpoint ends before the file is let go: whoever closes may move or remove it next.
    if (db.driverName() == QLatin1String("QSQLITE"))
        SqliteFile::waitForCheckpoint(db.databaseName());
    db.close();
}

bool TDemoDM::IsConnected() const {
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

bool TDemoDM::IsReadOnly() const {
    return IsConnected() && isReadOnlyConnection(QSqlDatabase::database(m_connection, false));
}

bool TDemoDM::IsConnectionOk() const {
    if (!IsConnected())
        return false;
    // Built on the existing connection without opening it; a dropped link makes exec or next fail,
    // giving false.
    QSqlQuery probe(QSqlDatabase::database(m_connection, false));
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

// The probe comes first so a working connection is not torn down; on a dead one every call costs a
// full reconnect attempt.
void TDemoDM::EnsureConnection(const TGlobal& settings) {
    if (!IsConnectionOk())
        Reconnect(settings);
}
