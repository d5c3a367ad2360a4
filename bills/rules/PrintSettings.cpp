/*
 * Stores print settings in TGlobal and builds the layout and picture file paths from the program
 * folder. A chosen .JPG picture takes rv99.bmp as its source, and the prepared picture is
 * rv88.jpg.
 */
#include "bills/rules/PrintSettings.h"

#include "bills/rules/BillPrint.h"

#include "app/rules/Global.h"

void SelectPrinterLayout(TGlobal& settings, const QString& layout) {
    settings.setPrinterLayout(layout);
    // Enough for any ordinary bill to go on one page.
    settings.setLinesPerPage(220);
}

QString SavePrintCopies(TGlobal& settings, const QString& copies) {
    // An empty text becomes "1"; any other text is stored unchanged, without a check that it is a
    // number.
    const QString stored = copies.isEmpty() ? QStringLiteral("1") : copies;
    settings.setPrintCopies(stored);
    return stored;
}

void SaveAmountDecimals(TGlobal& settings, const QString& decimals) {
    settings.setAmountDecimals(decimals.isEmpty() ? QStringLiteral("2") : decimals);
}

void SaveCompanyData(TGlobal& settings, const QString& name, const QString& phone, const QString& address) {
    settings.setCompanyName(name);
    settings.setCompanyPhone(phone);
    settings.setCompanyAddress(address);
}

QString BasicLayoutFile(const TGlobal& settings) {
    return settings.programFolder() + QStringLiteral("report/sdg.rmf");
}

QString ChosenLayoutFile(const TGlobal& settings) {
    // PrintLayoutFile picks the file name from the printer type and the QR-code switch; the
    // program folder is prepended as it stands, so it must end with a separator.
    return settings.programFolder() + PrintLayoutFile(settings.printerLayout(), settings.printQrCode());
}

bool NeedsBitmapStep(const QString& chosenFile) {
    return chosenFile.toUpper().endsWith(QStringLiteral(".JPG"));
}

QString PictureSourceFor(const TGlobal& settings, const QString& chosenFile) {
    return NeedsBitmapStep(chosenFile) ? settings.programFolder() + QStringLiteral("rv99.bmp") : chosenFile;
}

QString PictureTargetFor(const TGlobal& settings) {
    return settings.programFolder() + QStringLiteral("rv88.jpg");
}
