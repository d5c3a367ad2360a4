// Pictures for printing: decoding photos of any size a camera makes, upright as they were taken, and
// keeping what goes into a print job at the printer's resolution.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QImageReader;

namespace report {

// The resolution pictures are printed at: a receipt printer has 203 or 300 dots an inch.
constexpr double PictureDpi = 300;

// The most pixels a picture read may have: a phone photo of 108 megapixels fits, one of 200 does not
// (decoded, it alone would take 800 MB).
constexpr qint64 MaxPicturePixels = 120'000'000;

// Whether the reader's picture has more than MaxPicturePixels; it is then not decoded.
bool isTooLarge(QImageReader& reader);

// Reads the reader's picture turned upright by its orientation tag; a null image when it is not a
// picture or is too large.
QImage readPicture(QImageReader& reader);

// Reads the picture file whole, upright: a null image when it is not a picture, is too large, or is
// shorter than its picture (a JPEG whose data stops early, a bitmap without all its rows). A JPEG whose
// data is whole but lacks only its end marker is read, as other programs read it.
QImage readWholePicture(const QString& path);

// The same, decoded no larger than the bound (upright), keeping its proportions; a smaller picture is
// read at its own size.
QImage readPictureWithin(QImageReader& reader, const QSize& bound);

// The same, decoded at what a box of the given size in mm prints at PictureDpi (a JPEG is decoded small
// rather than shrunk after).
QImage readPictureForBox(QImageReader& reader, const QSizeF& boxMm);

// The picture (bitmap, JPEG or PNG) as the JPEG data the print buffers store, no wider or taller than an
// A4 sheet at PictureDpi; empty when the file cannot be read as a picture. The file is decoded again
// only when its path, size or modification time changed since the last call.
QByteArray jpegOfPicture(const QString& path);

// The picture no wider or taller than an A4 sheet at PictureDpi (a smaller one as it is), as the print
// data of jpegOfPicture holds it.
QImage pictureForPrint(const QImage& picture);

// Keeps the picture, made by pictureForPrint from the picture just written to the file, as that file's
// print data: the next jpegOfPicture(path) does not decode the file again.
void keepPictureForPrint(const QString& path, const QImage& printPicture);

} // namespace report
