// Printing bills: the page split of the work lines, the print buffers tb_mxb and tb_khb, the layout
// chosen by the printer settings and the print picture's file. Without widgets: the handlers encode
// the picture and hand the groups to the report.
#pragma once

#include "bills/rules/BillSave.h"
#include "platform/report/BufferData.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TDemoDM;
class TGlobal;

// The three bill prints: F6 with its preview, the direct print after a save, the reduced print.
enum class PrintKind { Preview, Direct, Reduced };

// One printed line, as a bill line (work or saved) gives it.
struct PrintLine {
    QString djh, khmc, khdh, khdz, drq, jsr, spmc, spzjh, xhgg, dw, bz, skfs;
    QString zdjh; // the line's page id: lines sharing one form a page group
    double dj = 0, sl = 0, je = 0;
    double zkhje = 0; // the discounted amount the print shows for the line
    double zhdj = 0;  // the discounted unit price
};

// The values every page header row of one print shares, as printed: khmc, khdh, bzsm and zbh carry
// their prefixes already, drq is the date and time text.
struct PrintHeader {
    QString khmc, khdh, khdz, jsr, drq, djh, ywy, sgdh, skfs, bzsm, zbh;
    double zje = 0, zsl = 0, zkhje = 0, skje = 0, zlje = 0;
    int zjs = 0; // the bill's line count
};

// Fills the print buffers for one print and returns what they then hold, page groups in page order,
// for report::Report::setData (the report never reads the tables again).
//
// How to call it (the bill prints here, the reprint of a saved bill likewise):
//   Transaction t(dm.connectionName());   // give the lines their page ids inside it as well
//   QList<report::BufferGroup> groups = WritePrintBuffers(dm, settings, kind, header, lines, jpeg);
//   t.commit();
//   report.setData(groups);
// It empties both buffers, writes one tb_mxb row per line in the order given (ixh 1..N), one
// tb_khb row per page id (in page-number order: B_2 before B_10) and the picture (JPEG data; empty
// for none) into the first page group's row. The company fields come from the settings; kind picks
// the columns (Reduced: the first 17 tb_mxb and 15 tb_khb columns). It takes the buffers' write lock
// first, so two desks printing at once never mix their rows. Throws DbError.
QList<report::BufferGroup> WritePrintBuffers(TDemoDM& dm, const TGlobal& settings, PrintKind kind,
                                             const PrintHeader& header, const QList<PrintLine>& lines,
                                             const QByteArray& pictureJpeg);

// The page number (from 1) of the line at index (from 0) with linesPerPage lines a page; 0 or less
// puts every line on a page of its own.
int PageOfLine(int index, int linesPerPage);
// The page id of a bill's page: "B_2".
QString PageId(const QString& number, int page);

// The layout file, relative to the program folder, for the printer setting; picture: the picture
// ("em") variant.
QString PrintLayoutFile(const QString& printerLayout, bool picture);
// The print job's name of a bill: "销售单 " and its number.
QString BillDocName(const QString& number);
// True when the print takes the picture and its layout (PrintQrCode "是"; never the reduced print).
bool PrintsPicture(const TGlobal& settings, PrintKind kind);
// The picture file a print uses: PicturePath when that file exists, else logo.bmp in the program folder.
QString PrintPictureFile(const TGlobal& settings);

// Money as printed: "0.00", rounded by the money rule (2.675 gives "2.68", -1.239 gives "-1.23").
QString MoneyText(double amount);
// The money words of an amount rounded to cents, "负" before a negative one; empty for an amount
// beyond the words (more than ten integer digits).
QString MoneyWords(double amount);

// Gives the desk's work lines their page ids, LinesPerPage lines a page in entry order. Throws
// ConversionError for a LinesPerPage that is not an integer, before any write.
void SplitBillPages(TDemoDM& dm, TGlobal& settings);

// A bill print from the desk's work lines, as the bill page's boxes stand.
struct BillPrintRequest {
    PrintKind kind = PrintKind::Preview;
    BillHeader header;          // the boxes; timeText is the bill time the header rows print
    bool customerShown = false; // cbb2
    bool discountOn = false;    // cbb1
    QByteArray pictureJpeg;     // empty: none
};

// Converts every input first (a bad LinesPerPage, received or change amount throws ConversionError
// and nothing is written), then in one transaction: F6 writes the header boxes into the work lines,
// the lines get their page ids and the buffers are filled. An empty bill returns no groups and
// changes nothing.
QList<report::BufferGroup> PrepareBillPrint(TDemoDM& dm, TGlobal& settings, const BillPrintRequest& request);
