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

void readBuffers() {
    report::readBuffers(database());
}

void buildPages(const QString& layoutFile) {
    report::Report layout(database());
    if (!layout.loadFromFile(layoutFile))
        qFatal("no layout %s", qPrintable(layoutFile));
    report::PageBuilder builder(layout.layout(), report::readBuffers(database()), layout.baseDir());
    builder.buildAll();
}
