#pragma once
// Paints one page of a page list. The painter's unit is the report pixel
// (1/96 inch) with the page's top-left corner at the origin: the preview
// scales by its zoom, the printer and the PDF by their resolution / 96.

#include "printing/ReportPages.h"

class QPainter;

namespace jxc::printing {

void paintPage(const ReportPages &pages, int page, QPainter &painter);

// Sets up a painter on a device of `dpi` dots per inch to paint pages.
void scaleToReportPixels(QPainter &painter, double dpi);

} // namespace jxc::printing
