// Paints prepared pages with QPainter: on screen, on paper, into PDF files and pictures.
#pragma once

#include "PreparedPage.h"

#include <QFont>

class QPainter;
class QPaintDevice;

namespace report {

// Registers the printing faces found in the folder (the program's fonts/ folder is used by default).
bool addPrintingFonts(const QString& folder);
// The font for drawing in 0.1 mm units on the given device; Chinese falls back to a CJK font.
QFont deviceFont(const Font& font, const QPaintDevice& device);
int textFlags(const Element& e);
// Where a text element's text goes, in 0.1 mm units.
QRectF textBox(const Element& e);
constexpr double FramePadding = 0.8; // mm between a frame line and its text

// Paints the page with its top left at the painter's origin, at the device's resolution.
void paintPage(QPainter& painter, const PreparedPage& page);
// The page as a white picture at the given resolution.
QImage pageImage(const PreparedPage& page, double dpi);

} // namespace report
