// A picture file as the JPEG data the print buffers store.
#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// The picture (bitmap, JPEG or PNG) re-encoded as JPEG with the encoder's defaults; empty when the
// file cannot be read as a picture.
QByteArray jpegOfPicture(const QString& path);

} // namespace report
