// PrintPicture: preparing the picture that the picture layouts print: a chosen JPEG, bitmap or PNG
// becomes a JPEG at print resolution beside the program.
#pragma once

#include <QString>

class TGlobal;

// Decodes the JPEG and writes it as a .bmp file of the same size, replacing the file. Throws AppError.
void ConvertJpegToBitmap(const QString& jpegPath, const QString& bitmapPath);

// Writes the picture as a JPEG of the same pixel size, quality 98, 300 dpi. A transparent picture lies
// on white paper. Throws AppError.
void ResamplePrintPicture(const QString& sourcePath, const QString& targetPath);

// Prepares the chosen file as the print picture and stores its path in the settings, which change
// only once the picture is written. Returns the prepared file. Throws AppError; a file that is not a
// readable picture is refused with "图片文件无法读取！".
QString PreparePrintPicture(TGlobal& settings, const QString& chosenFile);
