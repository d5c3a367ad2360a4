// PrintPicture: preparing the picture that the picture layouts print: a chosen JPEG, bitmap or PNG
// becomes a JPEG at print resolution beside the program, turned upright as its orientation tag says.
// A picture with more pixels than the program reads is refused with a message naming its size and the
// largest taken; one that is no picture, or is cut short (a JPEG whose data stops, a bitmap without all
// its rows), with "图片文件无法读取！".
#pragma once

#include <QImage>
#include <QString>

class QSaveFile;
class TGlobal;

// Writes the decoded picture as a .bmp file of the same size, replacing the file. Throws AppError.
void ConvertJpegToBitmap(const QImage& picture, const QString& bitmapPath);

// Writes the decoded picture as a JPEG of the same pixel size, quality 98, 300 dpi, into the opened
// file, which the caller commits. Throws AppError.
void ResamplePrintPicture(const QImage& picture, QSaveFile& target);

struct PreparedPicture {
    QString path; // the prepared file, which the caller stores once it is written
    QImage view;  // the picture no larger than the view
};

// Prepares the chosen file as the print picture beside the program: the file is decoded once, each
// file written once, and the print data kept for the first print. Reads the settings only, so it may
// run off the GUI thread. Throws AppError.
PreparedPicture WritePrintPicture(const TGlobal& settings, const QString& chosenFile, const QSize& view);
