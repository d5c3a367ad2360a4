// PrintSettings: the print settings of a desk (printer type, picture, copies, decimals, company data,
// entry switches) and the layout files their design buttons open.
#pragma once

#include <QString>

class TGlobal;

// The printer type "2", "3" or "4" with its lines per page; kept in memory until the next save.
void SelectPrinterLayout(TGlobal& settings, const QString& layout);

// Stores the copies; an empty text stores "1". Returns the text stored.
QString SavePrintCopies(TGlobal& settings, const QString& copies);
// Stores the decimals of line amounts; an empty text stores "2".
void SaveAmountDecimals(TGlobal& settings, const QString& decimals);
void SaveCompanyData(TGlobal& settings, const QString& name, const QString& phone, const QString& address);

// The layout every printer type starts from.
QString BasicLayoutFile(const TGlobal& settings);
// The bill layout of the chosen printer type, in its picture variant when the picture is printed.
QString ChosenLayoutFile(const TGlobal& settings);

// Where a chosen picture is prepared: a ".JPG" file (any letter case) is first turned into the
// bitmap beside the program; the prepared picture is always the JPEG beside the program.
QString PictureSourceFor(const TGlobal& settings, const QString& chosenFile);
QString PictureTargetFor(const TGlobal& settings);
bool NeedsBitmapStep(const QString& chosenFile);
