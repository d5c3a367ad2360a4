// PrintPicture: preparing the picture that the picture layouts print: a chosen JPEG, bitmap or PNG
// becomes a JPEG at print resolution beside the program, turned upright as its orientation tag says.
// A picture with more pixels than the program reads is refused with a message naming its size and the
// largest taken; one that is no picture, or a JPEG cut short, with "图片文件无法读取！".
#pragma once

#include <QString>

class TGlobal;

// Decodes the JPEG and writes it as a .bmp file of the same size, replacing the file. Throws AppError.
void ConvertJpegToBitmap(const QString& jpegPath, const QString& bitmapPath);

// Writes the picture as a JPEG of the same pixel size, quality 98, 300 dpi. A transparent picture lies
// on white paper. Throws AppError.
void ResamplePrintPicture(const QString& sourcePath, const QString& targetPath);

// Prepares the chosen file as the print picture beside the program and returns the prepared file, whose
// path the caller stores once it is written. Reads the settings only, so it may run off the GUI thread.
// Throws AppError.
QString WritePrintPicture(const TGlobal& settings, const QString& chosenFile);
