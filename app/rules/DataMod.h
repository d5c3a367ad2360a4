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

    // Grid datasets: the list each grid shows, named as the grids' units name them.
    SqlDataSet qzg;     // operators (zgxxb)
    SqlDataSet qwcx;    // the waiting list: today's entries, or as queried (x_waitb)
    SqlDataSet qpdcx;   // the called history of a range of days (x_pdhmb)
    SqlDataSet qyt;     // the topic list (x_dqytb)
    SqlDataSet qsplsb;  // this desk's work lines of the bill being entered (x_djmxlsb)
    SqlDataSet qdjcx;   // the bill detail query's lines (x_djmxb)
    SqlDataSet qdjhz;   // the bill summary's bill headers (x_djhzb)
    SqlDataSet qfx;     // the sales analysis, per customer or per goods
    SqlDataSet qkh2;    // the customers page (x_khmcb)
    SqlDataSet qsp;     // the goods page (x_spmcb)
    SqlDataSet qfk;     // payment methods (x_skfsb)
    SqlDataSet qzhcx;   // table numbers (x_zbhb)
    SqlDataSet qbzcx;   // the remembered remarks on the remarks page (x_bzsmb)
    SqlDataSet qhzmx;   // the bill summary's lines of one bill, apart from the detail query's qdjcx
    SqlDataSet qdckh;   // the customer picker's rows (x_khmcb)
    SqlDataSet qdcsp;   // the goods picker's rows (x_spmcb)
    SqlDataSet qdcbz;   // the remark picker's rows (x_bzsmb)
    SqlDataSet qzy;     // the summary-text picker's rows (x_zyb)
    SqlDataSet qsrcx;   // the receipts page's receipts (x_hkb)
    SqlDataSet qcwhzbd; // the statement being built: its rows (x_cwmxb)
    SqlDataSet qckmxcx; // the rows of a saved statement (x_cwmxb_bak)
    SqlDataSet qckhzcx; // the saved statements' headers (x_cwhzb_bak)

    // Every grid dataset (a restore closes them while the database is replaced).
    QList<SqlDataSet*> dataSets();

private:
    const QString m_connection;
};
