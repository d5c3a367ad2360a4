// DataMod: the data module with the program's one database connection, its shared queries and
// grid datasets.
#pragma once

#include "app/rules/DeskLock.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDataSet.h"

#include <QObject>

class TGlobal;

class TDemoDM : public QObject {
    Q_OBJECT
public:
    // The program's data module, on the connection democnn.
    explicit TDemoDM(QObject* parent = nullptr);
    // A data module on a connection of its own (tests and tools beside the program's).
    TDemoDM(const QString& connectionName, QObject* parent);
    ~TDemoDM() override;

    // The name of the connection every statement of this module runs on.
    const QString& connectionName() const { return m_connection; }

    // The connection rule: a local server name with the driver setting "auto" opens the embedded
    // file (the settings' databaseFile, qkvDemo.db in the program folder by default); any other name opens
    // the server database.
    static ConnectionParams connectionParamsFor(const QString& serverText, const TGlobal& settings);

    // Closes and opens the connection for the server text. Throws DbError.
    void Connect(const QString& serverText, const TGlobal& settings);
    // Opens the connection with explicit parameters (tools and tests), refusing what is not a database of
    // this program or has a newer layout, upgrading an older layout. Before opening the embedded file it
    // removes what a killed restore left beside it. Throws DbError.
    void ConnectWith(const ConnectionParams& params);
    void Disconnect();
    bool IsConnected() const;
    // True when the embedded database file could only be opened for reading: operators may log in and look.
    bool IsReadOnly() const;

    // Runs "SELECT 1" on a short-lived query; any error gives false.
    bool IsConnectionOk() const;
    // Closes and reopens the connection with the settings' ServerName; a failure leaves it closed, silently.
    void Reconnect(const TGlobal& settings);
    // Reconnects when the probe fails.
    void EnsureConnection(const TGlobal& settings);

    static const QString democnn; // the program's connection name

    // This running program's hold on its desk id, taken at the login.
    DeskLock deskLock;

    // Scratch query.
    Query qcx;

    // Grid datasets.
    SqlDataSet qzg, qwcx, qpdcx, qyt, qsplsb, qdjcx, qdjhz, qfx, qkh2, qsp, qfk, qzhcx, qbzcx;
    SqlDataSet qhzmx; // the bill summary's lines of one bill, apart from the detail query's qdjcx
    SqlDataSet qdckh, qdcsp, qdcbz, qzy, qsrcx, qcwhzbd, qckmxcx, qckhzcx;

    // Every grid dataset (a restore closes them while the database is replaced).
    QList<SqlDataSet*> dataSets();

private:
    const QString m_connection;
};

extern TDemoDM* DemoDM;
