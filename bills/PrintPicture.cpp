#include "bills/PrintPicture.h"

#include "app/rules/Global.h"
#include "bills/rules/PrintSettings.h"
#include "platform/data/AppError.h"
#include "platform/report/Picture.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {

constexpr int printDpi = 300;
constexpr int printQuality = 98;

QImage readPicture(const QString& path) {
    QImageReader reader(path);
    QImage image = report::readPicture(reader);
    if (image.isNull())
        throw AppError(QStringLiteral("图片文件无法读取！"));
    return image;
}

// Written beside the old file and renamed over it, so a failed write leaves the old file whole.
void writePicture(const QImage& image, const QString& path, const char* format, int quality = -1) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QImageWriter writer(&file, format);
        writer.setQuality(quality);
        if (writer.write(image) && file.commit())
            return;
    }
    throw AppError(QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString()));
}

// JPEG has no transparency: what was see-through prints as the paper's white.
QImage onWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image; // a photo is not copied again
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

} // namespace

void ConvertJpegToBitmap(const QString& jpegPath, const QString& bitmapPath) {
    writePicture(readPicture(jpegPath), bitmapPath, "bmp");
}

void ResamplePrintPicture(const QString& sourcePath, const QString& targetPath) {
    QImage image = onWhite(readPicture(sourcePath));
    const int dotsPerMeter = qRound(printDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    writePicture(image, targetPath, "jpeg", printQuality);
}

QString PreparePrintPicture(TGlobal& settings, const QString& chosenFile) {
    // Every read comes before its write, and the setting comes last: a refused file changes nothing.
    const QString source = PictureSourceFor(settings, chosenFile);
    if (NeedsBitmapStep(chosenFile))
        ConvertJpegToBitmap(chosenFile, source);
    const QString target = PictureTargetFor(settings);
    ResamplePrintPicture(source, target);
    settings.setPicturePath(target);
    return target;
}
