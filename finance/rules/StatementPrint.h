// Statement printing: the statement's rows share one page id and are written into the print buffers
// tb_mxb (lines, in statement order) and tb_khb (the one header), which the layout reads.
#pragma once

#include <QString>
#include <QVariant>

class TGlobal;

// Stamps the work tables' statement and fills the buffers from it, its period and contact taken from
// its header, in one transaction holding the buffers' lock. False, with nothing written, when the work
// tables no longer hold the statement `statementId`.
bool FillCurrentStatementBuffers(const QString& connection, const TGlobal& settings, qint64 statementId,
                                 const QString& operatorName);

// The same for the saved statement of the header `headerIid`: only its own rows are stamped.
void FillSavedStatementBuffers(const QString& connection, const TGlobal& settings, const QVariant& headerIid,
                               const QString& operatorName);
