// The files a bill print reads, the layout and the picture, each refused with a message that names the
// file that stopped the print.
#pragma once

#include <QByteArray>
#include <QString>

namespace report {
class Report;
}

// Loads the layout into the report. A missing file says "报表模板没有找到！"; a file that is there but is no
// layout says it is damaged and names it. False then, and the report keeps what it held. A print that
// follows a save adds `note` (SavedBillNote) to what it says.
bool LoadPrintLayout(report::Report& report, const QString& path, const QString& note = QString());

// The print picture as the JPEG data of the print buffers. A picture that cannot be read is named, with
// the two ways on: another picture, or printing without one. Empty then.
QByteArray LoadPrintPicture(const QString& path, const QString& note = QString());

// What a print that stopped after the bill was saved adds: the bill's number and where it is printed again.
QString SavedBillNote(const QString& number);
