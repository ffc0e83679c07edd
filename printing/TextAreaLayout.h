#pragma once
// A text area of a layout laid out for printing: its rich text with the system
// items filled in and the area's alignment, broken into lines at the band's
// width. Each line is as high as its largest font (points x 96 / 72); the band
// adds 5 pixels above and below.

#include "printing/PrintHost.h"
#include "printing/ReportPages.h"

#include <memory>

class QPainter;

namespace jxc::printing {

// Null when the area is not printed or has no text.
std::shared_ptr<TextArea> layOutTextArea(const TextAreaSetting &setting, int width, const QList<PrintItem> &items);

// Paints the area with its top-left corner at the painter's origin.
void paintTextArea(const TextArea &area, QPainter &painter);

Qt::Alignment alignmentOf(bool left, bool centre, bool right);

} // namespace jxc::printing
