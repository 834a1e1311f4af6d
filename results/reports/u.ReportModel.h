// The banded report renderer: page layouts as data (bands of named objects), and the page model
// that preparing a layout yields (pages of positioned items). Widget-free: kelvo-cli and the
// preview draw the same model. Positions and sizes are in report units of 1/96 inch.
#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace rpt {

// 10 mm in report units; every layout prints on US Letter with these margins.
constexpr double kMargin = 10.0 / 25.4 * 96.0;
constexpr double kLetterWidth = 8.5 * 96.0;
constexpr double kLetterHeight = 11.0 * 96.0;
// Inner gap between a text box's edge and its text.
constexpr double kGapX = 2.0;
constexpr double kGapY = 1.0;

enum class TKind { Text, Shape, Picture, Chart };
enum class TContent { Static, Field, Sum, DatePrepared, Notice, Website, Filled, PageNumber };
enum class TAlignH { Left, Center, Right };
enum class TAlignV { Top, Middle, Bottom };
enum class TShape { Rect, RoundRect, Ellipse };
enum class TChartKind { None, Donut, Bars };
enum TFrameSide { frNone = 0, frLeft = 1, frTop = 2, frRight = 4, frBottom = 8, frAll = 15 };

struct TFont {
    QString Family = QStringLiteral("Arial");
    double Size = 10;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// Data of a chart object, set while the report is prepared.
struct TChartData {
    QString Title;
    QStringList Labels;
    QList<double> Values;
    QList<QRgb> Colors;
};

// One object of a band, as the layout describes it. The same record, resolved, is a page item.
struct TObject {
    QString Name;
    TKind Kind = TKind::Text;
    QRectF Box;  // relative to the band while in a layout; to the paper corner on a page
    TContent Content = TContent::Static;
    QString Text;   // static text, or the dataset column of a field or a sum
    TFont Font;
    QRgb TextColor = 0xFF000000;
    TAlignH AlignH = TAlignH::Left;
    TAlignV AlignV = TAlignV::Top;
    bool WordWrap = true;
    int FrameSides = frNone;
    QRgb FrameColor = 0xFF000000;
    double FrameWidth = 1;
    bool FrameDouble = false;
    QRgb Fill = 0;  // 0: transparent
    TShape Shape = TShape::Rect;
    QRgb Outline = 0;  // shapes only; 0: none
    double OutlineWidth = 1;
    QString Format;  // "%2.2n", "%2.0n" or "mm/dd/yyyy"
    bool HideZero = false;
    bool ShadeOddRows = false;
    bool AutoWidth = false;
    bool AnchorRight = false;  // placed against the band's right edge
    bool FullWidth = false;    // as wide as the band
    QString Link;
    QString Hint;
    QString Picture;  // resource path of an SVG picture
    TChartKind Chart = TChartKind::None;
    TChartData ChartData;
};

// A continued header prints at the top of every page after the first, under the page header.
enum class TBandKind {
    Title, PageHeader, ContinuedHeader, Header, GroupHeader, MasterData, GroupFooter, Footer, Summary, PageFooter
};

struct TBand {
    QString Name;
    TBandKind Kind = TBandKind::Title;
    double Height = 0;
    QString GroupField;  // group headers: the column whose change starts a group
    std::vector<TObject> Objects;
};

struct TLayout {
    QString Name;
    bool Landscape = false;
    std::vector<TBand> Bands;

    double PageWidth() const { return Landscape ? kLetterHeight : kLetterWidth; }
    double PageHeight() const { return Landscape ? kLetterWidth : kLetterHeight; }
    double PrintableWidth() const { return PageWidth() - 2 * kMargin; }
    double PrintableHeight() const { return PageHeight() - 2 * kMargin; }
    const TBand* Band(TBandKind kind) const;
    // The object of that name in any band, or null.
    TObject* FindObject(const QString& name);
};

// Reads a layout written as a table (see results/reports/layouts/); throws std::runtime_error
// naming the line at fault.
TLayout ParseLayout(const QString& text, const QString& sourceName);
// A layout built into the program, by file name without extension ("crosstab").
TLayout LoadLayout(const QString& name);

// The rows a report's data bands print.
struct TDataset {
    QStringList Columns;
    std::vector<QVariantList> Rows;
    int Column(const QString& name) const { return Columns.indexOf(name); }
};

// What a document prints besides its data.
struct TContext {
    QDate DatePrepared;
    QString NoticeText;
    QString WebsiteURL;
};

struct TPage {
    std::vector<TObject> Items;  // in drawing order
};

struct TDocument {
    QString LayoutName;
    bool Landscape = false;
    std::vector<TPage> Pages;

    double PageWidth() const { return Landscape ? kLetterHeight : kLetterWidth; }
    double PageHeight() const { return Landscape ? kLetterWidth : kLetterHeight; }
    // One line per printed item: page, object name, box, font, text.
    QString ModelText() const;
};

// Called for every object before it is printed; it may change the text, font and chart data.
using TBeforePrint = std::function<void(TObject&)>;

// Prepares the layout's pages: title once, page header and footer on every page, the continued
// header on every page after the first, one master row per dataset row, a group header and
// footer per run of equal group values (kept on one page when they fit; a group that runs onto
// another page repeats its header there), the footer's totals after the last row and the
// summary at the end. A page number reads "Page 2 of 3".
TDocument Prepare(const TLayout& layout, const TDataset* data, const TContext& context,
                  const TBeforePrint& beforePrint = {});

// Number formats of the layouts: "%2.2n" 3,415.00; "%2.0n" 3,415 (halves away from zero).
QString FormatNumber(double value, int decimals);
QString FormatValue(const QVariant& value, const QString& format, bool hideZero);
// The font as Qt draws it, at its point size.
QFont ToQFont(const TFont& font);
// Width of the text in the font, in report units.
double TextWidth(const QString& text, const TFont& font);

}  // namespace rpt
