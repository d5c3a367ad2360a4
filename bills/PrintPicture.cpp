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
    if (report::isTooLarge(reader))
        throw AppError(QStringLiteral("图片太大（%1×%2 像素），无法使用：程序最多读取 %3 亿像素的图片。"
                                      "请把图片缩小后再选择。")
                           .arg(reader.size().width())
                           .arg(reader.size().height())
                           .arg(double(report::MaxPicturePixels) / 1e8));
    QImage image = report::isCutJpeg(path) ? QImage() : report::readPicture(reader);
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

QString WritePrintPicture(const TGlobal& settings, const QString& chosenFile) {
    // Every read comes before its write: a refused file changes nothing.
    const QString source = PictureSourceFor(settings, chosenFile);
    if (NeedsBitmapStep(chosenFile))
        ConvertJpegToBitmap(chosenFile, source);
    const QString target = PictureTargetFor(settings);
    ResamplePrintPicture(source, target);
    return target;
}
