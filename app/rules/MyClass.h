// MyClass: the minimal .xls writer: one BIFF2 worksheet, each record appended to the file when it is called.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// The open file of one worksheet. The record writers take any open device, so a sheet can also be
// written into memory.
using XlsHandle = std::unique_ptr<QFile>;

// Creates the file (an existing one is overwritten), writes BOF, the GBK code page, FORMATCOUNT and the
// 21 built-in formats, and resets the cell attributes to 0. Throws AppError when it cannot be created.
XlsHandle XlsCreate(const QString& fileName);
// Writes EOF and closes. Throws AppError when the file could not be written completely.
void XlsClose(QIODevice& h);

// Cell records. Row and column count from 0 and must fit 16 bits; AppError otherwise, nothing written.
// A value in 0..65535 is an INTEGER cell; any other value is written as a NUMBER cell so it stays intact.
void XlsWriteInteger(QIODevice& h, int row, int column, qint64 value);
void XlsWriteNumber(QIODevice& h, int row, int column, double value);
// Texts are written in GBK; one over 255 bytes is cut after its last whole character that fits.
void XlsWriteLabel(QIODevice& h, int row, int column, const QString& text);
void XlsWriteFormat(QIODevice& h, const QString& text);

void XlsWriteFormatCount(QIODevice& h, quint16 count);
void XlsWriteBof(QIODevice& h, quint16 first, quint16 second);
void XlsWriteCodePage(QIODevice& h, quint16 codePage);
void XlsWriteEof(QIODevice& h);

// The three attribute bytes written into every cell record; shared by all files, reset by XlsCreate.
void XlsSetProtection(bool hidden, bool locked);
void XlsSetFontFormat(int font, int format);
void XlsSetAlignBorders(bool shaded, bool bottom, bool top, bool right, bool left, int alignment);

// Byte writers under the records; numbers are little-endian.
void XlsWriteRecordHeader(QIODevice& h, quint16 id, quint16 length);
void XlsWriteWord(QIODevice& h, quint16 value);
void XlsWriteByte(QIODevice& h, quint8 value);
void XlsWriteDouble(QIODevice& h, double value);
void XlsWriteText(QIODevice& h, const QByteArray& bytes);
