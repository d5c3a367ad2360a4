// Pictures for printing: decoding photos of any size a camera makes, and keeping what goes into a print
// job at the printer's resolution.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

class QImageReader;

namespace report {

// The resolution pictures are printed at: a receipt printer has 203 or 300 dots an inch.
constexpr double PictureDpi = 300;

// Reads the reader's picture, allowing pictures up to about 130 megapixels (a phone photo of 100
// megapixels decodes to 400 MB); a null image when it is not a picture.
QImage readPicture(QImageReader& reader);

// The picture (bitmap, JPEG or PNG) as the JPEG data the print buffers store, no wider or taller than an
// A4 sheet at PictureDpi; empty when the file cannot be read as a picture.
QByteArray jpegOfPicture(const QString& path);

// The picture scaled down to what a box of the given size in mm prints at PictureDpi; a smaller picture
// is kept as it is.
QImage pictureForBox(const QImage& image, const QSizeF& boxMm);

} // namespace report
