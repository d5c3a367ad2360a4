// The report side of finance_bench: lays out a statement's pages from the print buffers.
#include "app/rules/DataMod.h"
#include "platform/report/BufferData.h"
#include "platform/report/PageBuilder.h"
#include "platform/report/Report.h"

namespace {
QSqlDatabase database() {
    return QSqlDatabase::database(TDemoDM::democnn, false);
}
} // namespace

void buildPagesFrom(const QString& layoutFile, const QList<report::BufferGroup>& groups) {
    report::Report layout(database());
    if (!layout.loadFromFile(layoutFile))
        qFatal("no layout %s", qPrintable(layoutFile));
    report::PageBuilder builder(layout.layout(), groups, layout.baseDir());
    builder.buildAll();
}

void buildPages(const QString& layoutFile) {
    buildPagesFrom(layoutFile, report::readBuffers(database()));
}
