#include "bills/rules/PrintSettings.h"

#include "bills/rules/BillPrint.h"

#include "app/rules/Global.h"

namespace {

QString yesNo(bool on) {
    return on ? QStringLiteral("是") : QStringLiteral("否");
}
QString yn(bool on) {
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

void store(TGlobal& settings, QString TGlobal::*field, const QString& value) {
    settings.*field = value;
}

} // namespace

void SelectPrinterLayout(TGlobal& settings, const QString& layout) {
    settings.PrinterLayout = layout;
    // Enough for any ordinary bill to go on one page.
    settings.LinesPerPage = QStringLiteral("220");
}

void SetPrintQrCode(TGlobal& settings, bool on) {
    store(settings, &TGlobal::PrintQrCode, yesNo(on));
}
void SetPrintOnSaveOnly(TGlobal& settings, bool on) {
    store(settings, &TGlobal::PrintOnSaveOnly, yesNo(on));
}
void SetPrintOnSave(TGlobal& settings, bool on) {
    store(settings, &TGlobal::PrintOnSave, yn(on));
}
void SetRememberPrice(TGlobal& settings, bool on) {
    store(settings, &TGlobal::RememberPrice, yn(on));
}

QString SavePrintCopies(TGlobal& settings, const QString& copies) {
    const QString stored = copies.isEmpty() ? QStringLiteral("1") : copies;
    store(settings, &TGlobal::PrintCopies, stored);
    return stored;
}

void SaveAmountDecimals(TGlobal& settings, const QString& decimals) {
    store(settings, &TGlobal::AmountDecimals, decimals.isEmpty() ? QStringLiteral("2") : decimals);
}

void SaveCompanyData(TGlobal& settings, const QString& name, const QString& phone, const QString& address) {
    settings.CompanyName = name;
    settings.CompanyPhone = phone;
    settings.CompanyAddress = address;
}

QString BasicLayoutFile(const TGlobal& settings) {
    return settings.programFolder() + QStringLiteral("report/sdg.rmf");
}

QString ChosenLayoutFile(const TGlobal& settings) {
    return settings.programFolder() +
           PrintLayoutFile(settings.PrinterLayout, settings.PrintQrCode == QStringLiteral("是"));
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

void StorePicturePath(TGlobal& settings, const QString& path) {
    store(settings, &TGlobal::PicturePath, path);
}

void ClearPicturePath(TGlobal& settings) {
    store(settings, &TGlobal::PicturePath, QString());
}
