// Statement printing: the statement's rows share one page id and are written into the print buffers
// tb_mxb (lines, in statement order) and tb_khb (the one header), which the layout reads.
#pragma once

#include "platform/report/BufferData.h"

#include <QString>
#include <QVariant>
#include <optional>

class TDemoDM;
class TGlobal;

// The print job's name of a statement: its customer and period.
QString StatementDocName(const QString& customer, const QString& from, const QString& to);

// Stamps the work tables' statement and fills the buffers from it, its period and contact taken from
// its header, in one transaction holding the buffers' lock; the buffers are read back inside it, so the
// preview shows this print even when another desk prints next. Nothing, with nothing written, when the
// work tables no longer hold the statement `statementId`.
std::optional<QList<report::BufferGroup>> FillCurrentStatementBuffers(TDemoDM& dm, const TGlobal& settings,
                                                                      qint64 statementId,
                                                                      const QString& operatorName);

// The same for the saved statement of the header `headerIid`: only its own rows are stamped.
QList<report::BufferGroup> FillSavedStatementBuffers(TDemoDM& dm, const TGlobal& settings,
                                                     const QVariant& headerIid, const QString& operatorName);
