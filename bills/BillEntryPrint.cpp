// The bill entry's prints: the preview that saves on printing, the direct and the reduced print, and
// the page split.
#include "bills/BillEntryPanel.h"

#include "app/RightsCheck.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/Session.h"
#include "app/rules/temp.h"
#include "bills/PrintFiles.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillPrint.h"
#include "bills/rules/BillSave.h"
#include "platform/data/Convert.h"
#include "platform/report/Report.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// Returns false, leaving the report without data, in any of four cases: there are no work lines,
// the layout does not load, a picture print gets an empty JPEG, or PrepareBillPrint returns no
// groups. A non-empty savedNumber produces the note passed to both loaders and becomes the
// document name.
bool BillEntryPanel::preparePrint(PrintKind kind, report::Report& rmkdst, const QString& savedNumber) {
    if (WorkLineCount(m_dm, m_settings) == 0)
        return false;
    const QString note = savedNumber.isEmpty() ? QString() : SavedBillNote(savedNumber);
    const bool picture = PrintsPicture(m_settings, kind);
    if (!LoadPrintLayout(
            rmkdst, m_settings.programFolder() + PrintLayoutFile(m_settings.printerLayout(), picture), note))
        return false;
    QByteArray jpeg;
    if (picture) {
        jpeg = LoadPrintPicture(PrintPictureFile(m_settings), note);
        if (jpeg.isEmpty())
            return false;
    }
    BillPrintRequest request;
    request.kind = kind;
    // headerFromBoxes reads m_session.billTimeText, so the callers that save (N3Click via its
    // hook, and N4Click) set the time before calling this.
    request.header = headerFromBoxes();
    request.customerShown = cbb2->isChecked();
    request.discountOn = cbb1->isChecked();
    request.pictureJpeg = jpeg;
    QList<report::BufferGroup> groups = PrepareBillPrint(m_dm, m_settings, request);
    // The lines are reloaded before the empty check, so they are reloaded even when preparation
    // produced nothing to print.
    reloadLines(false);
    if (groups.isEmpty())
        return false;
    rmkdst.setData(std::move(groups));
    // An unsaved bill is named after the number in Edit2; a bill that was just saved is named
    // after the number it was saved under.
    rmkdst.setDocName(BillDocName(savedNumber.isEmpty() ? Edit2->text() : savedNumber));
    return true;
}

// The bill is saved only on the first print from a preview. Once a save succeeds, further prints
// from the same preview are refused with a message. If BitBtn2Click does not return Saved, or
// throws before returning, saved stays false, this print is refused, and the next print tries the
// save again.
bool BillEntryPanel::saveOncePrinting(bool& saved) {
    if (saved) {
        Msg::info(QStringLiteral("您已经点击过打印按了，请先关闭打印界面！"));
        return false;
    }
    RunGuarded([&] { saved = BitBtn2Click() == SaveOutcome::Saved; });
    return saved;
}

void BillEntryPanel::N3Click() {
    if (!HasRight(m_session, QStringLiteral("单据录入保存")))
        return;
    if (const QString refusal = headerRefusal(); !refusal.isEmpty()) {
        Msg::info(refusal);
        return;
    }
    if (linesVanished())
        return;
    // The time is taken before preparePrint, because the header built there carries it.
    m_session.billTimeText = Convert::timeText(Convert::now().time());
    m_settings.setPayMethod(ComboBox5->currentText());
    report::Report rmkdst(QSqlDatabase::database(m_dm.connectionName(), false));
    if (!preparePrint(PrintKind::Preview, rmkdst))
        return;
    m_session.showPrintDialog = true;
    rmkdst.setShowPrintDialog(true);
    bool saved = false;
    // The hook shares the local flag by reference, so every print requested from this preview sees
    // the same flag.
    rmkdst.setPrintHook([this, &saved] { return saveOncePrinting(saved); });
    rmkdst.showPreview(window());
}

void BillEntryPanel::prt2Click() {
    printDirect(QString());
}

void BillEntryPanel::printDirect(const QString& savedNumber) {
    // With zero or fewer copies, the print is still prepared and the lines reloaded, but nothing
    // is printed.
    const int copies = int(Convert::toInt(m_settings.printCopies()));
    report::Report rmkdst(QSqlDatabase::database(m_dm.connectionName(), false));
    if (!preparePrint(PrintKind::Direct, rmkdst, savedNumber))
        return;
    m_session.showPrintDialog = false;
    rmkdst.setShowPrintDialog(false);
    if (copies > 0)
        rmkdst.print(copies);
}

void BillEntryPanel::prtClick() {
    report::Report rmkdst(QSqlDatabase::database(m_dm.connectionName(), false));
    if (!preparePrint(PrintKind::Reduced, rmkdst))
        return;
    // The reduced print has no dialog choice of its own; it follows whatever the last preview
    // (true) or direct print (false) recorded.
    rmkdst.setShowPrintDialog(m_session.showPrintDialog);
    rmkdst.print(1);
}

void BillEntryPanel::btnfhClick() {
    SplitBillPages(m_dm, m_settings);
    reloadLines(false);
}
