/*
 * Draws prepared report pages with QPainter onto any device: a PDF file, a raster image or a
 * printed sheet. PaintPage is the shared path: it scales the painter from report units to the
 * device's logical DPI and passes each item, in list order, to a drawer chosen by its kind (text
 * with frames and links, shapes, SVG pictures, donut or bar charts). PaintPrintedPage, WritePdf
 * and RenderPage each set up a device or a transform and then call PaintPage. Each drawer sets its
 * own pen, brush and font, and DrawShape and DrawDonut clear the brush before returning.
 */
#include "u.ReportPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rpt {

namespace {

// Fonts are given in points; the painter is scaled to report units (1/96 inch), so a point
// size is set relative to the device's own resolution.
QFont DeviceFont(const TFont& font, const QPainter& painter) {
    QFont f = ToQFont(font);
    // Example: a 10 pt font on the 1200 dpi PDF is set to 0.8 pt here, and the painter's scale of
    // 12.5 brings it back to 10 pt on paper.
    f.setPointSizeF(font.Size * 96.0 / painter.device()->logicalDpiY());
    return f;
}

// Merges both alignment fields into one Qt flag set: anything not Right or Center is Left, and
// anything not Bottom or Middle is Top.
Qt::Alignment Alignment(const TObject& o) {
    Qt::Alignment a = o.AlignH == TAlignH::Right    ? Qt::AlignRight
                      : o.AlignH == TAlignH::Center ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    a |= o.AlignV == TAlignV::Bottom ? Qt::AlignBottom : o.AlignV == TAlignV::Middle ? Qt::AlignVCenter : Qt::AlignTop;
    return a;
}

void DrawFrame(QPainter& p, const TObject& o) {
    if (o.FrameSides == frNone) return;
    QPen pen(QColor::fromRgba(o.FrameColor));
    // A double frame draws each of its two lines at three quarters of the width, never thinner
    // than 0.75: width 1 gives 0.75 and width 2 gives 1.5.
    pen.setWidthF(o.FrameDouble ? std::max(0.75, o.FrameWidth * 0.75) : o.FrameWidth);
    // Flat caps end each line exactly at the box corners instead of half a pen width beyond them.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const QRectF b = o.Box;
    // A double line is a second line 2.5 units inside the box.
    const double inset = 2.5;
    // The in vector points from the side into the box, so on every side the second line of a
    // double frame moves inward.
    const auto line = [&](QPointF a, QPointF z, QPointF in) {
        p.drawLine(a, z);
        if (o.FrameDouble) p.drawLine(a + in * inset, z + in * inset);
    };
    if (o.FrameSides & frTop) line(b.topLeft(), b.topRight(), {0, 1});
    if (o.FrameSides & frBottom) line(b.bottomLeft(), b.bottomRight(), {0, -1});
    if (o.FrameSides & frLeft) line(b.topLeft(), b.bottomLeft(), {1, 0});
    if (o.FrameSides & frRight) line(b.topRight(), b.bottomRight(), {-1, 0});
}

// A link text goes through a text layout with an anchor, so a PDF carries a clickable link.
void DrawLinkText(QPainter& p, const TObject& o, const QRectF& inner, const QFont& font) {
    // The layout is built for the painting device, so its metrics match what is drawn there.
    QTextLayout layout(o.Text, font, p.device());
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(o.Link);
    format.setForeground(QColor::fromRgba(o.TextColor));
    format.setFontUnderline(o.Font.Underline);
    layout.setFormats({QTextLayout::FormatRange{0, int(o.Text.size()), format}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line width far wider than any box keeps the link on one line, so WordWrap has no effect on
    // links.
    line.setLineWidth(1e6);
    layout.endLayout();
    const double width = line.naturalTextWidth(), height = line.height();
    double x = inner.left(), y = inner.top();
    // QTextLayout draws at a point rather than into a rectangle, so the alignment is applied by
    // hand from the line's natural width and height.
    if (o.AlignH == TAlignH::Right) x = inner.right() - width;
    else if (o.AlignH == TAlignH::Center) x = inner.center().x() - width / 2;
    if (o.AlignV == TAlignV::Bottom) y = inner.bottom() - height;
    else if (o.AlignV == TAlignV::Middle) y = inner.center().y() - height / 2;
    layout.draw(&p, QPointF(x, y));
}

void DrawText(QPainter& p, const TObject& o) {
    // Fill goes first and the frame last, so the text lies on the fill and the frame lies over
    // both.
    if (o.Fill) p.fillRect(o.Box, QColor::fromRgba(o.Fill));
    if (!o.Text.isEmpty()) {
        const QFont font = DeviceFont(o.Font, p);
        const QRectF inner = o.Box.adjusted(kGapX, kGapY, -kGapX, -kGapY);
        if (!o.Link.isEmpty()) {
            DrawLinkText(p, o, inner, font);
        } else {
            p.setFont(font);
            p.setPen(QColor::fromRgba(o.TextColor));
            int flags = int(Alignment(o)) | Qt::TextDontClip;
            if (o.WordWrap) flags |= Qt::TextWordWrap;
            // The model fitted the text to its box; what a device measures a shade wider still
            // stays inside it, off the next column and the row below.
            p.save();
            // The clip is the full box, intersected with any clip already set; save and restore
            // keep it from reaching later items.
            p.setClipRect(o.Box, Qt::IntersectClip);
            p.drawText(inner, flags, o.Text);
            p.restore();
        }
    }
    DrawFrame(p, o);
}

void DrawShape(QPainter& p, const TObject& o) {
    p.setBrush(o.Fill ? QBrush(QColor::fromRgba(o.Fill)) : Qt::NoBrush);
    if (o.Outline) {
        QPen pen(QColor::fromRgba(o.Outline));
        pen.setWidthF(o.OutlineWidth);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    // The outline is inset by half its width so the stroke stays inside the box: a width of 2
    // moves each edge in by 1 unit.
    const double half = o.Outline ? o.OutlineWidth / 2 : 0;
    const QRectF box = o.Box.adjusted(half, half, -half, -half);
    switch (o.Shape) {
        case TShape::Rect: p.drawRect(box); break;
        // The corner radii are 10 report units.
        case TShape::RoundRect: p.drawRoundedRect(box, 10, 10); break;
        case TShape::Ellipse: p.drawEllipse(box); break;
    }
    // Clearing the brush leaves no fill behind for whatever the painter draws next.
    p.setBrush(Qt::NoBrush);
}

void DrawPicture(QPainter& p, const TObject& o) {
    // One renderer per picture path, kept for the life of the program and shared by every page; a
    // path that fails to load stays cached and draws nothing.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto& renderer = cache[o.Picture];
    if (!renderer) renderer = std::make_shared<QSvgRenderer>(o.Picture);
    // The picture is scaled to fill the object's box.
    if (renderer->isValid()) renderer->render(&p, o.Box);
}

void DrawLabel(QPainter& p, const QRectF& box, int flags, const QString& text, const TFont& font, QRgb color) {
    p.setFont(DeviceFont(font, p));
    p.setPen(QColor::fromRgba(color));
    p.drawText(box, flags | Qt::TextDontClip, text);
}

// White background, then one slice per positive value sized by its share of the positive total;
// negative values count as zero and get no slice, and only the background is drawn when no value
// is positive.
void DrawDonut(QPainter& p, const TObject& o) {
    const QRectF box = o.Box;
    p.fillRect(box, Qt::white);
    const TChartData& d = o.ChartData;
    double total = 0;
    for (double v : d.Values) total += std::max(0.0, v);
    if (total <= 0) return;
    const double side = std::min(box.width(), box.height());
    // The pie is the largest square centred in the box, inset 4 units on each side.
    const QRectF pie(box.center().x() - side / 2 + 4, box.center().y() - side / 2 + 4, side - 8, side - 8);
    const double radius = pie.width() / 2;
    // The first slice starts at the top and the slices run clockwise.
    double angle = 90;
    QPen outline(Qt::white);
    outline.setWidthF(2);
    TFont labelFont;
    labelFont.Bold = true;
    labelFont.Size = 11;
    struct TLabel {
        QPointF at;
        QString text;
        TFont font;
    };
    QList<TLabel> labels;
    const double holeRadius = radius * 0.4;  // the page's hole is 0.4 of the chart's side
    for (int i = 0; i < d.Values.size(); ++i) {
        const double value = std::max(0.0, d.Values[i]);  // NaN too: a slice not drawn
        if (value <= 0) continue;
        const double span = value / total * 360.0;
        p.setPen(outline);
        p.setBrush(QColor::fromRgba(d.Colors.value(i, 0xFF808080)));
        // Qt measures pie angles in sixteenths of a degree, counterclockwise, so the negative span
        // makes the slice run clockwise from the current angle.
        p.drawPie(pie, int(std::lround(angle * 16)), -int(std::lround(span * 16)));
        // Labels sit inside their slice, between the hole and the rim: the largest size up to
        // 11 pt whose two lines lie wholly inside the slice, none when even 6 pt does not.
        const double mid = (angle - span / 2) * M_PI / 180.0;
        // The label centre sits at 0.7 of the radius along the slice's middle angle; the sine is
        // subtracted because screen y grows downward.
        const QPointF at(pie.center().x() + std::cos(mid) * radius * 0.7,
                         pie.center().y() - std::sin(mid) * radius * 0.7);
        const QString text = d.Labels.value(i) + '\n' + FormatNumber(value, 0);
        const auto inside = [&](const QPointF& q) {
            const double dx = q.x() - pie.center().x(), dy = pie.center().y() - q.y();
            const double r = std::hypot(dx, dy);
            if (r < holeRadius + 2 || r > radius - 2) return false;
            // A slice that is nearly the whole circle accepts any point within the ring.
            if (span >= 359.9) return true;
            // The point's angle is measured from the slice's clockwise end (angle minus span) and
            // wrapped into 0 to 360. Example: a slice from 90 down to 0 ends at 0, so a point at
            // 45 degrees gives 45 and lies inside.
            const double from = std::fmod(std::atan2(dy, dx) * 180.0 / M_PI - (angle - span) + 720.0, 360.0);
            return from >= 0 && from <= span;
        };
        // Sizes step down by half a point, eleven tries from 11 to 6, and the first size that fits
        // is kept.
        for (double size = 11; size >= 6; size -= 0.5) {
            TFont font = labelFont;
            font.Size = size;
            const double w = std::max(TextWidth(d.Labels.value(i), font), TextWidth(FormatNumber(value, 0), font));
            // Two lines at 1.2 times the font's height in units: at 11 pt that is 2 × 14.67 × 1.2
            // = 35.2.
            const double h = 2 * size * 96.0 / 72 * 1.2;
            // With room to spare: a device draws a bold word a shade wider than it is measured.
            const double pad = 3 + 0.1 * w;
            const QRectF r(at.x() - w / 2 - pad, at.y() - h / 2, w + 2 * pad, h);
            if (inside(r.topLeft()) && inside(r.topRight()) && inside(r.bottomLeft()) && inside(r.bottomRight())) {
                labels.append({at, text, font});
                break;
            }
        }
        // The next slice starts where this one ended.
        angle -= span;
    }
    p.setBrush(Qt::NoBrush);
    // Labels are drawn after every slice, so no later slice paints over an earlier label.
    for (const TLabel& l : labels) {
        // A fixed 120 by 40 box centred on the label point; TextDontClip lets longer text spill
        // past it.
        const QRectF r(l.at.x() - 60, l.at.y() - 20, 120, 40);
        DrawLabel(p, r, Qt::AlignCenter, l.text, l.font, 0xFFFFFFFF);
    }
}

// A round step for the value axis: 1, 2 or 5 times a power of ten, about five steps high.
double AxisStep(double top) {
    // A top of zero or less gets a step of 1.
    if (top <= 0) return 1;
    const double raw = top / 5;
    // Example: a top of 330 gives raw 66 and magnitude 10; 10, 20 and 50 are all below 66, so the
    // step is 100.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * magnitude) return f * magnitude;
    return 10 * magnitude;
}

void DrawBars(QPainter& p, const TObject& o) {
    const QRectF box = o.Box;
    p.fillRect(box, Qt::white);
    const TChartData& d = o.ChartData;
    TFont titleFont;
    titleFont.Size = 24;
    titleFont.Bold = true;
    const double titleHeight = 24 * 96.0 / 72 * 1.3;
    DrawLabel(p, QRectF(box.left(), box.top(), box.width(), titleHeight), Qt::AlignCenter, d.Title, titleFont, 0xFF000000);

    TFont axisFont;
    axisFont.Size = 8;
    TFont bottomFont;
    bottomFont.Size = 16;
    bottomFont.Bold = true;
    TFont valueFont;
    valueFont.Bold = true;
    double top = 0;
    for (double v : d.Values) top = std::max(top, v);  // a NaN (a bar not drawn) is passed over
    // The axis reaches 10% above the tallest bar, rounded up to a whole step: a top of 300 gives a
    // step of 100 and an axis top of 400.
    const double step = AxisStep(top * 1.1);
    const double axisTop = std::ceil(top * 1.1 / step) * step;

    // The label column is as wide as the top axis number plus 6, and at least 24.
    const double axisLabelWidth = std::max(TextWidth(FormatNumber(axisTop, 0), axisFont) + 6, 24.0);
    // The plot starts below the title and a 16-unit gap, and leaves room at the bottom for the 16
    // pt category labels.
    const QRectF plot(box.left() + axisLabelWidth, box.top() + titleHeight + 16, box.width() - axisLabelWidth - 6,
                      box.height() - titleHeight - 16 - 16 * 96.0 / 72 * 1.4);
    // Maps a value to a y position: 0 at the plot's bottom and axisTop at its top; with no
    // positive value axisTop is 0 and every value maps to the bottom.
    const auto yOf = [&](double v) { return plot.bottom() - (axisTop > 0 ? v / axisTop : 0) * plot.height(); };

    // Value axis: labels and outer ticks, no grid.
    QPen axisPen(QColor::fromRgba(0xFFA9A9A9));
    axisPen.setWidthF(1);
    // Half a step of slack keeps floating-point sums from dropping the top tick.
    for (double v = 0; v <= axisTop + step / 2; v += step) {
        const double y = yOf(v);
        p.setPen(axisPen);
        p.drawLine(QPointF(plot.left() - 3, y), QPointF(plot.left(), y));
        DrawLabel(p, QRectF(box.left(), y - 8, axisLabelWidth - 5, 16), Qt::AlignRight | Qt::AlignVCenter,
                  FormatNumber(v, 0), axisFont, 0xFF000000);
    }
    const int n = int(d.Values.size());
    const double slot = n > 0 ? plot.width() / n : plot.width();
    for (int i = 0; i < n; ++i) {
        const double v = std::max(0.0, d.Values[i]);
        // Each bar takes the middle 70% of its slot, with 15% on each side; a negative value gives
        // a bar of zero height.
        const QRectF bar(plot.left() + slot * i + slot * 0.15, yOf(v), slot * 0.7, plot.bottom() - yOf(v));
        p.fillRect(bar, QColor::fromRgba(d.Colors.value(i, 0xFF808080)));
        // The label above each bar shows the value as given, negative ones included, and a dash
        // for NaN.
        DrawLabel(p, QRectF(bar.left() - 20, bar.top() - 20, bar.width() + 40, 18), Qt::AlignHCenter | Qt::AlignBottom,
                  std::isnan(d.Values[i]) ? QStringLiteral("\u2014") : FormatNumber(d.Values[i], 0), valueFont,
                  0xFF000000);
        DrawLabel(p, QRectF(plot.left() + slot * i, plot.bottom() + 2, slot, 16 * 96.0 / 72 * 1.3),
                  Qt::AlignHCenter | Qt::AlignTop, d.Labels.value(i), bottomFont, 0xFF000000);
    }
    p.setPen(axisPen);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
}

void DrawChart(QPainter& p, const TObject& o) {
    // Every kind other than Donut, None included, is drawn as bars.
    if (o.Chart == TChartKind::Donut) DrawDonut(p, o);
    else DrawBars(p, o);
}

}  // namespace

void PaintPage(QPainter& painter, const TPage& page) {
    // Save and restore keep this scale from compounding when one painter draws page after page, as
    // WritePdf does.
    painter.save();
    // Report units are 1/96 inch, so the device's DPI over 96 converts them: 12.5 on the 1200 dpi
    // PDF.
    const double sx = painter.device()->logicalDpiX() / 96.0;
    const double sy = painter.device()->logicalDpiY() / 96.0;
    painter.scale(sx, sy);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Items are drawn in list order, so a later item covers an earlier one.
    for (const TObject& o : page.Items) {
        switch (o.Kind) {
            case TKind::Text: DrawText(painter, o); break;
            case TKind::Shape: DrawShape(painter, o); break;
            case TKind::Picture: DrawPicture(painter, o); break;
            case TKind::Chart: DrawChart(painter, o); break;
        }
    }
    painter.restore();
}

// Gives where the report's printable area lands on a sheet, in report units from the sheet's
// corner: it keeps its size when it fits within the larger of the report margin and the paper's
// minimum margins, shrinks evenly when it does not, and is centred either way. Example: Letter
// portrait with small printer margins gives a scale of 1 and a rect at about 37.8, 37.8 sized
// 740.4 by 980.4.
QRectF PrintedContentRect(const QPageLayout& paper, double pageWidth, double pageHeight) {
    // Millimetres: exact for A4 and for Letter alike (points are rounded to whole ones).
    constexpr double kUnitsPerMm = 96.0 / 25.4;
    QPageLayout mm = paper;
    mm.setUnits(QPageLayout::Millimeter);
    const QSizeF paperSize = mm.fullRect().size() * kUnitsPerMm;
    const QMarginsF least = mm.minimumMargins() * kUnitsPerMm;
    const double margin = std::max({kMargin, least.left(), least.top(), least.right(), least.bottom()});
    const QSizeF content(pageWidth - 2 * kMargin, pageHeight - 2 * kMargin);
    // A page no larger than its own margins gives an empty rect.
    if (content.width() <= 0 || content.height() <= 0) return {};
    const double scale = std::min({1.0, (paperSize.width() - 2 * margin) / content.width(),
                                   (paperSize.height() - 2 * margin) / content.height()});
    // A sheet too small for its margins gives a negative scale, which is held at zero.
    const QSizeF shown = content * std::max(scale, 0.0);
    return {QPointF((paperSize.width() - shown.width()) / 2, (paperSize.height() - shown.height()) / 2), shown};
}

void PaintPrintedPage(QPainter& painter, const TDocument& document, int pageIndex, const QPageLayout& paper) {
    // A page index out of range draws nothing.
    if (pageIndex < 0 || pageIndex >= int(document.Pages.size())) return;
    const QRectF target = PrintedContentRect(paper, document.PageWidth(), document.PageHeight());
    // One factor serves both axes, since the content is scaled evenly.
    const double scale = target.width() / (document.PageWidth() - 2 * kMargin);
    const double sx = painter.device()->logicalDpiX() / 96.0;
    const double sy = painter.device()->logicalDpiY() / 96.0;
    painter.save();
    // PaintPage scales report units to the device after this: the report's margin corner lands
    // on the target's corner.
    painter.translate((target.left() - scale * kMargin) * sx, (target.top() - scale * kMargin) * sy);
    painter.scale(scale, scale);
    PaintPage(painter, document.Pages[size_t(pageIndex)]);
    painter.restore();
}

bool WritePdf(const TDocument& document, const QString& fileName, QString* error) {
    // QSaveFile replaces the target only on commit, so a failure leaves any existing file as it
    // was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        // At 1200 dpi PaintPage's scale is 12.5.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Kelvo Standard"));
        writer.setTitle(document.LayoutName);
        // Zero margins put the painter's origin at the paper corner, where page item boxes are
        // measured from.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                         document.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            if (error) *error = QStringLiteral("cannot start the PDF");
            return false;
        }
        for (size_t i = 0; i < document.Pages.size(); ++i) {
            // The writer opens with one page already, so a new page is added before every page but
            // the first.
            if (i > 0) writer.newPage();
            PaintPage(painter, document.Pages[i]);
        }
        painter.end();
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QImage RenderPage(const TDocument& document, int pageIndex, double dpi) {
    // The image size in pixels: a portrait Letter page at 150 dpi is 1275 by 1650.
    const QSize size(int(std::lround(document.PageWidth() * dpi / 96)), int(std::lround(document.PageHeight() * dpi / 96)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Dots per metre make the image report this DPI, which PaintPage reads to set its scale.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    // A page index out of range returns a blank white page.
    if (pageIndex >= 0 && pageIndex < int(document.Pages.size())) {
        QPainter painter(&image);
        PaintPage(painter, document.Pages[size_t(pageIndex)]);
    }
    return image;
}

}  // namespace rpt
