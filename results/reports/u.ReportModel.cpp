/*
 * Reads a line-based report layout text into bands of positioned objects, then lays one dataset
 * out onto pages. ParseLayout handles layout, include, band and pipe-separated object lines, and
 * throws a runtime_error naming source and line for any bad entry; LoadLayout reads the text from
 * the Qt resources. Prepare runs a TBuilder once: page header, title, the data rows in groups
 * between header and footer bands, summary and page footer, with page numbers filled in last.
 * Every placed object is a copy of its template, filled from a row, a group sum or the context,
 * passed to the beforePrint hook and cut to its box by FitText, measured at 96 dots per inch.
 * ModelText writes the finished pages one line per object.
 */
#include "u.ReportModel.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rpt {

namespace {

// The message reads as source, then the line number, then what was wrong.
[[noreturn]] void LayoutError(const QString& source, int line, const QString& what) {
    throw std::runtime_error(
        QStringLiteral("%1, line %2: %3").arg(source).arg(line).arg(what).toStdString());
}

// Splits at blanks, keeping "quoted texts" (with their blanks) together, quotes removed.
QStringList Tokens(const QString& text) {
    QStringList result;
    QString current;
    // any marks a token that has begun, even with no characters, so a pair of quotes alone gives
    // an empty token.
    bool quoted = false, any = false;
    for (const QChar c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any) result << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) result << current;
    return result;
}

// Needs "#" and exactly eight hex digits, read as alpha, red, green, blue; "#FFF" or "red" throws.
QRgb ParseColor(const QString& text, const QString& source, int line) {
    bool ok = false;
    const QString hex = text.startsWith('#') ? text.mid(1) : QString();
    const uint value = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 8) LayoutError(source, line, QStringLiteral("bad colour \"%1\"").arg(text));
    return QRgb(value);
}

double ParseNumber(const QString& text, const QString& source, int line) {
    bool ok = false;
    // Anything that does not read as a number, an empty text included, throws.
    const double value = text.toDouble(&ok);
    if (!ok) LayoutError(source, line, QStringLiteral("bad number \"%1\"").arg(text));
    return value;
}

const QHash<QString, TBandKind>& BandKinds() {
    // Keys are matched exactly, in lower case, against the band line's KIND.
    static const QHash<QString, TBandKind> kinds{
        {"title", TBandKind::Title},         {"pageheader", TBandKind::PageHeader},
        {"header", TBandKind::Header},       {"groupheader", TBandKind::GroupHeader},
        {"continued", TBandKind::ContinuedHeader},
        {"masterdata", TBandKind::MasterData}, {"groupfooter", TBandKind::GroupFooter},
        {"footer", TBandKind::Footer},       {"summary", TBandKind::Summary},
        {"pagefooter", TBandKind::PageFooter}};
    return kinds;
}

void ParseContent(TObject& o, const QString& text, const QString& source, int line) {
    const QStringList t = Tokens(text);
    const QString head = t.value(0);
    const QString arg = t.value(1);
    // An empty box keeps the object's default content and kind.
    if (t.isEmpty()) return;  // an empty box
    // Quoted text is static; only the first token is kept, and an unquoted single word such as
    // Total is an unknown content and throws.
    if (text.trimmed().startsWith('"')) {
        o.Text = head;
    } else if (head == QLatin1String("field") && !arg.isEmpty()) {
        o.Content = TContent::Field;
        o.Text = arg;
    } else if (head == QLatin1String("sum") && !arg.isEmpty()) {
        o.Content = TContent::Sum;
        o.Text = arg;
    } else if (head == QLatin1String("date")) {
        o.Content = TContent::DatePrepared;
    } else if (head == QLatin1String("notice")) {
        o.Content = TContent::Notice;
    } else if (head == QLatin1String("website")) {
        o.Content = TContent::Website;
    } else if (head == QLatin1String("pagenumber")) {
        o.Content = TContent::PageNumber;
    } else if (head == QLatin1String("filled")) {
        o.Content = TContent::Filled;
    } else if (head == QLatin1String("logo")) {
        o.Kind = TKind::Picture;
        o.Picture = QStringLiteral(":/reports/logo.svg");
    } else if (head == QLatin1String("shape")) {
        o.Kind = TKind::Shape;
    } else if (head == QLatin1String("chart") && (arg == QLatin1String("donut") || arg == QLatin1String("bars"))) {
        o.Kind = TKind::Chart;
        o.Chart = arg == QLatin1String("donut") ? TChartKind::Donut : TChartKind::Bars;
    } else {
        LayoutError(source, line, QStringLiteral("unknown content \"%1\"").arg(text.trimmed()));
    }
}

void ParseStyle(TObject& o, const QString& text, const QString& source, int line) {
    for (const QString& token : Tokens(text)) {
        const int eq = token.indexOf('=');
        const QString key = eq < 0 ? token : token.left(eq);
        const QString value = eq < 0 ? QString() : token.mid(eq + 1);
        // A size is a bare token ending in pt, so 9.5pt gives 9.5; nopt throws as a bad number.
        if (key.endsWith(QLatin1String("pt")) && eq < 0) {
            o.Font.Size = ParseNumber(key.chopped(2), source, line);
        } else if (key == QLatin1String("bold")) {
            o.Font.Bold = true;
        } else if (key == QLatin1String("italic")) {
            o.Font.Italic = true;
        } else if (key == QLatin1String("underline")) {
            o.Font.Underline = true;
        } else if (key == QLatin1String("center")) {
            o.AlignH = TAlignH::Center;
        } else if (key == QLatin1String("right")) {
            o.AlignH = TAlignH::Right;
        } else if (key == QLatin1String("middle")) {
            o.AlignV = TAlignV::Middle;
        } else if (key == QLatin1String("bottom")) {
            o.AlignV = TAlignV::Bottom;
        } else if (key == QLatin1String("nowrap")) {
            o.WordWrap = false;
        } else if (key == QLatin1String("autowidth")) {
            o.AutoWidth = true;
        } else if (key == QLatin1String("zerohidden")) {
            o.HideZero = true;
        } else if (key == QLatin1String("oddrows")) {
            o.ShadeOddRows = true;
        } else if (key == QLatin1String("double")) {
            o.FrameDouble = true;
        } else if (key == QLatin1String("rounded")) {
            o.Shape = TShape::RoundRect;
        } else if (key == QLatin1String("ellipse")) {
            o.Shape = TShape::Ellipse;
        } else if (key == QLatin1String("color")) {
            // A bare color token has an empty value and so throws as a bad colour; fill, outline
            // and framecolor do the same.
            o.TextColor = ParseColor(value, source, line);
        } else if (key == QLatin1String("fill")) {
            o.Fill = ParseColor(value, source, line);
        } else if (key == QLatin1String("outline")) {
            o.Outline = ParseColor(value, source, line);
        } else if (key == QLatin1String("outlinewidth")) {
            o.OutlineWidth = ParseNumber(value, source, line);
        } else if (key == QLatin1String("framecolor")) {
            o.FrameColor = ParseColor(value, source, line);
        } else if (key == QLatin1String("framewidth")) {
            o.FrameWidth = ParseNumber(value, source, line);
        } else if (key == QLatin1String("frame")) {
            // Sides are OR'd together, so frame=left,top draws both; frame with no value splits to
            // one empty side and throws.
            for (const QString& side : value.split(',')) {
                if (side == QLatin1String("left")) o.FrameSides |= frLeft;
                else if (side == QLatin1String("top")) o.FrameSides |= frTop;
                else if (side == QLatin1String("right")) o.FrameSides |= frRight;
                else if (side == QLatin1String("bottom")) o.FrameSides |= frBottom;
                else if (side == QLatin1String("all")) o.FrameSides |= frAll;
                else LayoutError(source, line, QStringLiteral("unknown frame side \"%1\"").arg(side));
            }
        } else if (key == QLatin1String("format")) {
            // Kept as written; FormatValue acts only on the formats it knows and treats others as
            // plain text.
            o.Format = value;
        } else if (key == QLatin1String("hint")) {
            o.Hint = value;
        } else {
            LayoutError(source, line, QStringLiteral("unknown style \"%1\"").arg(token));
        }
    }
}

QString ReadResource(const QString& name) {
    // Layouts live in the resources under :/reports/layouts as NAME.rpt; a missing one throws.
    QFile f(QStringLiteral(":/reports/layouts/%1.rpt").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("report layout \"%1\" is missing").arg(name).toStdString());
    return QString::fromUtf8(f.readAll());
}

// Fonts are measured at 96 dots per inch, so one pixel is one report unit.
QPaintDevice* MeasuringDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 3780 per metre is 96 per inch rounded (96 / 0.0254 = 3779.5).
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

// A text that would run out of its box keeps the lines that fit inside it, the last one ending
// in an ellipsis, so that a long value (a creditor name of thousands of characters) is neither
// drawn over the next column nor wrapped onto the row below. The page model then holds what is
// printed; the lines are given as explicit breaks, so the painter draws exactly these.
void FitText(TObject& o) {
    // Empty text is left as it is, so a page number is fitted only once NumberPages has set it.
    if (o.Text.isEmpty()) return;
    constexpr double kSlack = 0.01;
    const QFont font = ToQFont(o.Font);
    const QFontMetricsF metrics(font, MeasuringDevice());
    const double width = o.Box.width() - 2 * kGapX;
    // maxLines below counts lines that fit: with a font height of 14, line spacing 15 and room 30,
    // 14 + 15 = 29 fits and 14 + 30 = 44 does not, so 2 lines.
    const double height = o.Box.height() - 2 * kGapY;
    // One line at least: a box lower than its font still shows its first line, as before.
    int maxLines = 1;
    while (metrics.height() + maxLines * metrics.lineSpacing() <= height + kSlack) ++maxLines;

    // No line shows more than about eight characters per em of its width; a longer text is cut
    // there first, so that a huge value costs no more to lay out than one that fills the box.
    const double em = o.Font.Size * 96.0 / 72.0;
    // Example: a 100 wide box at 9 pt has em 12, so 100 / 12 * 8 = 66, plus 8 is 74 characters a
    // line; two lines allow 148.
    const qsizetype most = qsizetype(maxLines) * (qsizetype(std::max(width, 0.0) / em * 8) + 8);
    const bool cut = o.Text.size() > most;
    QString text = cut ? o.Text.left(most) : o.Text;
    if (cut && text.back().isHighSurrogate()) text.chop(1);  // no half of a character

    // The lines as the painter breaks them: at the text's line breaks, and at word boundaries
    // where the box wraps.
    struct TLine {
        qsizetype start, length;
        double width;
    };
    QList<TLine> lines;
    qsizetype start = 0;
    // start tracks where each paragraph begins in text; the +1 steps over its line break.
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font, MeasuringDevice());
        QTextOption option;
        option.setWrapMode(o.WordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // With NoWrap each paragraph is one line whose natural width may go past width, which
            // allFit then catches.
            line.setLineWidth(std::max(width, 0.0));
            lines.append({start + line.textStart(), line.textLength(), line.naturalTextWidth()});
        }
        layout.endLayout();
        // A paragraph laid out into no lines still counts as one empty line.
        if (layout.lineCount() == 0) lines.append({start, 0, 0});
        start += paragraph.size() + 1;
    }
    // The text is left untouched only if nothing was cut, the lines fit in number, and each fits
    // in width within kSlack.
    const bool allFit = !cut && lines.size() <= maxLines &&
                        std::all_of(lines.begin(), lines.end(), [&](const TLine& l) { return l.width <= width + kSlack; });
    if (allFit) return;

    QStringList shown;
    const qsizetype keep = std::min<qsizetype>(lines.size(), maxLines);
    for (qsizetype i = 0; i < keep; ++i) {
        const bool last = i == keep - 1;
        // The last line that prints takes the rest of the text, so its ellipsis says more follows.
        QString line = last ? text.mid(lines[i].start) : text.mid(lines[i].start, lines[i].length);
        // The rest of the text is joined into one line, so elidedText cuts it with its own
        // ellipsis.
        line.replace('\n', ' ');
        while (!last && line.endsWith(' ')) line.chop(1);  // the blank a wrap broke at
        // A cut text that now fits would show no ellipsis, so one is added here.
        if (last && cut) line += QChar(0x2026);
        shown << metrics.elidedText(line, Qt::ElideRight, std::max(width, 0.0));
    }
    o.Text = shown.join('\n');
    // The lines are now fixed breaks; wrapping is off so the painter breaks nowhere else.
    o.WordWrap = false;
}

// Builds the pages of one document.
class TBuilder {
public:
    // Holds references to the layout, context and hook, which must outlive it; Prepare uses it as
    // a temporary. Bottom is the lowest point body bands may reach, above the page footer.
    TBuilder(const TLayout& layout, const TDataset* data, const TContext& context,
             const TBeforePrint& beforePrint)
        : L(layout), D(data), C(context), BeforePrint(beforePrint) {
        Doc.LayoutName = layout.Name;
        Doc.Landscape = layout.Landscape;
        PageHeader = layout.Band(TBandKind::PageHeader);
        PageFooter = layout.Band(TBandKind::PageFooter);
        ContinuedHeader = layout.Band(TBandKind::ContinuedHeader);
        Bottom = layout.PrintableHeight() - (PageFooter ? PageFooter->Height : 0);
    }

    TDocument Run() {
        NewPage();
        // Row -1 makes fields in the title empty, and sums over rows 0 to 0 give zero.
        if (const TBand* title = L.Band(TBandKind::Title)) Print(*title, -1, 0, 0, 0);
        // With no data or no rows, the header, master, group and footer bands are all skipped.
        if (D && !D->Rows.empty()) PrintData();
        if (const TBand* summary = L.Band(TBandKind::Summary)) Print(*summary, -1, 0, 0, 0);
        EndPage();
        NumberPages();
        return std::move(Doc);
    }

private:
    void NewPage() {
        Doc.Pages.emplace_back();
        Y = 0;
        // Y is 0 here, so Room never breaks before the page header.
        if (PageHeader) Print(*PageHeader, -1, 0, 0, 0);
        // A page read on its own still says which report it belongs to, and a group cut by the
        // page break shows its heads again above its remaining rows.
        if (Doc.Pages.size() > 1 && ContinuedHeader) Put(*ContinuedHeader, -1, 0, 0);
        // The repeated group header shows the group's first row and sums over the whole group.
        if (OpenGroup) Put(*OpenGroup, GroupFirst, GroupFirst, GroupLast);
        // PageTop is where the body starts; Room never breaks while nothing has been printed below
        // it, so a band taller than the page is printed anyway instead of opening page after page.
        PageTop = Y;
    }
    // A band at the top of a page, where it always fits.
    void Put(const TBand& band, int row, int sumFirst, int sumLast) {
        Emit(band, row, 0, sumFirst, sumLast);
        Y += band.Height;
    }
    // The page count is known once every page is made.
    void NumberPages() {
        const int count = int(Doc.Pages.size());
        for (int p = 0; p < count; ++p)
            for (TObject& o : Doc.Pages[size_t(p)].Items)
                if (o.Content == TContent::PageNumber) {
                    // Example: the second of three pages reads "Page 2 of 3"; the text changed
                    // after placing, so it is fitted again.
                    o.Text = QStringLiteral("Page %1 of %2").arg(p + 1).arg(count);
                    FitText(o);
                }
    }
    void EndPage() {
        if (!PageFooter) return;
        // The footer sits at the bottom of the printable area, whatever Y has reached.
        Y = L.PrintableHeight() - PageFooter->Height;
        Emit(*PageFooter, -1, 0, 0, 0);
    }
    // Starts a new page unless the height still fits on this one (or nothing would gain).
    void Room(double height) {
        // Example: with Bottom 900, Y 880 and a band of 30, 910 > 900 and the page has content, so
        // a new page starts; 1e-6 absorbs rounding.
        if (Y + height > Bottom + 1e-6 && Y > PageTop) {
            EndPage();
            NewPage();
        }
    }

    void PrintData() {
        const TBand* header = L.Band(TBandKind::Header);
        const TBand* master = L.Band(TBandKind::MasterData);
        const TBand* footer = L.Band(TBandKind::Footer);
        const TBand* groupHeader = L.Band(TBandKind::GroupHeader);
        const TBand* groupFooter = L.Band(TBandKind::GroupFooter);
        const int rows = int(D->Rows.size());
        if (header) Print(*header, 0, 0, 0, rows);
        // A negative column makes all rows a single group.
        const int groupColumn = groupHeader ? D->Column(groupHeader->GroupField) : -1;
        int first = 0;
        while (first < rows) {
            int last = first + 1;
            // Groups are runs of equal adjacent values, so rows with the same value are grouped
            // together only if they follow each other.
            if (groupColumn >= 0)
                while (last < rows && D->Rows[size_t(last)][groupColumn] == D->Rows[size_t(first)][groupColumn])
                    ++last;
            else
                last = rows;
            if (groupHeader) {
                // A group stays on one page with its rows when it fits on a page at all.
                const double need = groupHeader->Height + (last - first) * (master ? master->Height : 0) +
                                    (groupFooter ? groupFooter->Height : 0);
                // Example: a group needing 200 moves to a new page only if it does not fit here
                // but fits within the 850 a page body offers; a larger group starts where it
                // stands and breaks row by row.
                if (Y + need > Bottom + 1e-6 && need <= Bottom - PageTop) Room(need);
                Print(*groupHeader, first, 0, first, last);
                // Set after its header prints, so pages the rows continue onto repeat it.
                OpenGroup = groupHeader;
                GroupFirst = first;
                GroupLast = last;
            }
            if (master)
                for (int r = first; r < last; ++r) Print(*master, r, r - first + 1, first, last);
            // The group footer reads its fields from the group's last row and its sums over the
            // group.
            if (groupFooter) Print(*groupFooter, last - 1, 0, first, last);
            OpenGroup = nullptr;
            first = last;
        }
        // The report footer reads the last row and sums over every row.
        if (footer) Print(*footer, rows - 1, 0, 0, rows);
    }

    void Print(const TBand& band, int row, int rowNumber, int sumFirst, int sumLast) {
        Room(band.Height);
        Emit(band, row, rowNumber, sumFirst, sumLast);
        Y += band.Height;
    }

    void Emit(const TBand& band, int row, int rowNumber, int sumFirst, int sumLast) {
        TPage& page = Doc.Pages.back();
        const double width = L.PrintableWidth();
        for (const TObject& source : band.Objects) {
            TObject o = source;
            // A full-width object spans the printable width; a right-anchored one keeps its width
            // against the right edge. Both are then moved by the margins and Y.
            if (o.FullWidth) {
                o.Box.setLeft(0);
                o.Box.setWidth(width);
            } else if (o.AnchorRight) {
                o.Box.moveLeft(width - o.Box.width());
            }
            o.Box.translate(kMargin, kMargin + Y);
            switch (o.Content) {
                case TContent::Static:
                case TContent::Filled:
                case TContent::PageNumber:
                    break;
                case TContent::Field:
                    o.Text = FormatValue(Value(row, o.Text), o.Format, o.HideZero);
                    break;
                case TContent::Sum:
                    o.Text = FormatValue(Sum(o.Text, sumFirst, sumLast), o.Format, o.HideZero);
                    break;
                case TContent::DatePrepared:
                    o.Text = FormatValue(C.DatePrepared, o.Format, false);
                    break;
                case TContent::Notice:
                    o.Text = C.NoticeText;
                    break;
                case TContent::Website:
                    o.Text = C.WebsiteURL;
                    o.Link = C.WebsiteURL;
                    break;
            }
            // Rows 1, 3, 5 get light grey; even rows and bands outside the master rows (row number
            // 0) get 0, no fill.
            if (o.ShadeOddRows) o.Fill = rowNumber % 2 == 1 ? 0xFFF5F5F5 : 0;
            // The hook may change anything after the content is filled and before the width and
            // text are fitted.
            if (BeforePrint) BeforePrint(o);
            if (o.AutoWidth && o.Kind == TKind::Text) {
                const double right = o.Box.right();
                // As wide as its text, but never past the edge of the printable area.
                const bool toLeft = o.AlignH == TAlignH::Right || o.AnchorRight;
                // Example: a right-aligned box from 100 to 150 gets room 150 − kMargin; its width
                // becomes the smaller of text plus gaps and that room, and its right edge stays at
                // 150.
                const double room = toLeft ? right - kMargin : kMargin + width - o.Box.left();
                o.Box.setWidth(std::min(TextWidth(o.Text, o.Font) + 2 * kGapX, std::max(room, 0.0)));
                if (toLeft) o.Box.moveRight(right);
            }
            if (o.Kind == TKind::Text) FitText(o);
            page.Items.push_back(std::move(o));
        }
    }

    QVariant Value(int row, const QString& column) const {
        // No data, a row outside the dataset (-1 for title and page bands) or an unknown column
        // gives an invalid value, which FormatValue prints as empty.
        if (!D || row < 0 || row >= int(D->Rows.size())) return {};
        const int c = D->Column(column);
        return c < 0 ? QVariant() : D->Rows[size_t(row)].value(c);
    }
    QVariant Sum(const QString& column, int first, int last) const {
        if (!D) return {};
        const int c = D->Column(column);
        if (c < 0) return {};
        double sum = 0;
        // Rows first up to but not including last; a value that is not a number adds 0.
        for (int r = first; r < last; ++r) sum += D->Rows[size_t(r)].value(c).toDouble();
        return sum;
    }

    const TLayout& L;
    const TDataset* D;
    const TContext& C;
    const TBeforePrint& BeforePrint;
    TDocument Doc;
    const TBand* PageHeader = nullptr;
    const TBand* PageFooter = nullptr;
    const TBand* ContinuedHeader = nullptr;
    // The group whose rows are being printed, repeated on a page they continue onto.
    const TBand* OpenGroup = nullptr;
    // The open group's rows, first included and last not.
    int GroupFirst = 0, GroupLast = 0;
    // Y is the next free height below the top margin on the current page.
    double Y = 0;
    double PageTop = 0;
    double Bottom = 0;
};

}  // namespace

// The first band of a kind wins; a later one of the same kind, included ones too, is never found
// here.
const TBand* TLayout::Band(TBandKind kind) const {
    for (const TBand& b : Bands)
        if (b.Kind == kind) return &b;
    return nullptr;
}

// The first object with that name, as a pointer into the layout's own bands.
TObject* TLayout::FindObject(const QString& name) {
    for (TBand& b : Bands)
        for (TObject& o : b.Objects)
            if (o.Name == name) return &o;
    return nullptr;
}

TLayout ParseLayout(const QString& text, const QString& sourceName) {
    TLayout layout;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = lines[i].trimmed();
        // Blank lines, and lines starting with # after trimming, are skipped.
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (line.startsWith(QLatin1String("layout "))) {
            const QStringList t = Tokens(line);
            if (t.size() != 3 || (t[2] != QLatin1String("portrait") && t[2] != QLatin1String("landscape")))
                LayoutError(sourceName, lineNo, QStringLiteral("expected: layout NAME portrait|landscape"));
            layout.Name = t[1];
            layout.Landscape = t[2] == QLatin1String("landscape");
        } else if (line.startsWith(QLatin1String("include "))) {
            // The included layout's bands are appended at this point; its own name and orientation
            // are dropped.
            const QString name = line.mid(8).trimmed();
            const TLayout part = ParseLayout(ReadResource(name), name);
            layout.Bands.insert(layout.Bands.end(), part.Bands.begin(), part.Bands.end());
        } else if (line.startsWith(QLatin1String("band "))) {
            const QStringList t = Tokens(line);
            // The format is band NAME KIND HEIGHT [GROUPFIELD]; a group header must have the
            // field.
            if (t.size() < 4 || !BandKinds().contains(t[2]))
                LayoutError(sourceName, lineNo, QStringLiteral("expected: band NAME KIND HEIGHT [GROUPFIELD]"));
            TBand band;
            band.Name = t[1];
            band.Kind = BandKinds().value(t[2]);
            band.Height = ParseNumber(t[3], sourceName, lineNo);
            band.GroupField = t.value(4);
            if (band.Kind == TBandKind::GroupHeader && band.GroupField.isEmpty())
                LayoutError(sourceName, lineNo, QStringLiteral("a group header needs its field"));
            layout.Bands.push_back(std::move(band));
        } else {
            // Split on every |, so a | inside a quoted text changes the cell count and throws.
            const QStringList cells = lines[i].split('|');
            if (cells.size() != 7)
                LayoutError(sourceName, lineNo, QStringLiteral("expected: NAME | LEFT | TOP | WIDTH | HEIGHT | CONTENT | STYLE"));
            if (layout.Bands.empty()) LayoutError(sourceName, lineNo, QStringLiteral("object outside a band"));
            TObject o;
            o.Name = cells[0].trimmed();
            const QString left = cells[1].trimmed(), width = cells[3].trimmed();
            // LEFT "right" anchors the box to the right edge and WIDTH "*" makes it full width;
            // for example Total | right | 4 | 80 | 16 | sum Amount | bold right.
            o.AnchorRight = left == QLatin1String("right");
            o.FullWidth = width == QLatin1String("*");
            const double w = o.FullWidth ? 0 : ParseNumber(width, sourceName, lineNo);
            o.Box = QRectF(o.AnchorRight ? 0 : ParseNumber(left, sourceName, lineNo),
                           ParseNumber(cells[2].trimmed(), sourceName, lineNo), w,
                           ParseNumber(cells[4].trimmed(), sourceName, lineNo));
            // Content first, so style words can then change the kind's defaults.
            ParseContent(o, cells[5], sourceName, lineNo);
            ParseStyle(o, cells[6], sourceName, lineNo);
            layout.Bands.back().Objects.push_back(std::move(o));
        }
    }
    return layout;
}

TLayout LoadLayout(const QString& name) { return ParseLayout(ReadResource(name), name); }

TDocument Prepare(const TLayout& layout, const TDataset* data, const TContext& context,
                  const TBeforePrint& beforePrint) {
    return TBuilder(layout, data, context, beforePrint).Run();
}

QString FormatNumber(double value, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Halves away from zero, as the amount reads in decimal (2.675 gives 2.68).
    const double x = std::fabs(value) * scale;
    // The small nudge handles 2.675 * 100, which reads as 267.49999999999997: adding 0.5 and about
    // 2.7e-11 reaches 268, so floor gives 268.
    const double units = std::floor(x + 0.5 + x * 1e-13);
    const qint64 whole = qint64(units / scale);
    const qint64 fraction = qint64(units - double(whole) * scale);
    QString digits = QString::number(whole);
    // Commas every three digits from the right: 1234567 gets them at 4 and then 1, giving
    // 1,234,567.
    for (int pos = digits.size() - 3; pos > 0; pos -= 3) digits.insert(pos, ',');
    if (decimals > 0) digits += '.' + QString::number(fraction).rightJustified(decimals, '0');
    // No minus sign when rounding reaches zero: -0.004 at two decimals prints 0.00.
    return (value < 0 && units > 0 ? QStringLiteral("-") : QString()) + digits;
}

QString FormatValue(const QVariant& value, const QString& format, bool hideZero) {
    // Invalid and null values print as empty text.
    if (!value.isValid() || value.isNull()) return {};
    if (format == QLatin1String("mm/dd/yyyy")) {
        // A QDate is used as it is; anything else is read as an ISO text, and an unreadable one
        // prints as empty.
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate()
                                                               : QDate::fromString(value.toString(), Qt::ISODate);
        return date.toString(QStringLiteral("MM/dd/yyyy"));
    }
    if (format == QLatin1String("%2.2n") || format == QLatin1String("%2.0n")) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that is not a number under these formats prints as its own text.
        if (!ok) return value.toString();
        if (hideZero && number == 0) return {};
        return FormatNumber(number, format == QLatin1String("%2.2n") ? 2 : 0);
    }
    // Other formats: a zero value is hidden only when asked, and doubles print with up to 15
    // significant digits.
    if (hideZero && value.toDouble() == 0 && value.canConvert<double>()) return {};
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QFont ToQFont(const TFont& font) {
    QFont f(font.Family);
    f.setPointSizeF(font.Size);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    // No hinting, so measured widths do not depend on hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double TextWidth(const QString& text, const TFont& font) {
    const QFontMetricsF metrics(ToQFont(font), MeasuringDevice());
    double width = 0;
    // The width of a text with line breaks is that of its widest line.
    for (const QString& line : text.split('\n')) width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

QString TDocument::ModelText() const {
    QString out;
    // Box values with two decimals and colours as eight upper-case hex digits after #, as in
    // #FFF5F5F5.
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    const auto rgb = [](QRgb c) { return '#' + QString::number(c, 16).toUpper().rightJustified(8, '0'); };
    for (size_t p = 0; p < Pages.size(); ++p) {
        for (const TObject& o : Pages[p].Items) {
            // Each line starts with the page number from 1, the name and the box: left, top, width
            // and height.
            QString line = QStringLiteral("%1 %2 %3 %4 %5 %6").arg(p + 1).arg(o.Name, n(o.Box.left()), n(o.Box.top()),
                                                                     n(o.Box.width()), n(o.Box.height()));
            switch (o.Kind) {
                case TKind::Text: {
                    line += QStringLiteral(" %1 %2").arg(o.Font.Family, QString::number(o.Font.Size));
                    if (o.Font.Bold) line += QStringLiteral(" bold");
                    if (o.Font.Underline) line += QStringLiteral(" underline");
                    if (o.Fill) line += QStringLiteral(" fill=") + rgb(o.Fill);
                    QString text = o.Text;
                    // Line breaks are written as \n so each object stays on one line.
                    text.replace('\n', QLatin1String("\\n"));
                    line += QStringLiteral(" \"%1\"").arg(text);
                    break;
                }
                case TKind::Shape:
                    line += o.Shape == TShape::Ellipse ? QStringLiteral(" ellipse")
                            : o.Shape == TShape::RoundRect ? QStringLiteral(" roundrect")
                                                           : QStringLiteral(" rect");
                    if (o.Fill) line += QStringLiteral(" fill=") + rgb(o.Fill);
                    break;
                case TKind::Picture:
                    line += QStringLiteral(" picture ") + o.Picture;
                    break;
                case TKind::Chart: {
                    line += o.Chart == TChartKind::Donut ? QStringLiteral(" donut") : QStringLiteral(" bars");
                    if (!o.ChartData.Title.isEmpty()) line += QStringLiteral(" \"%1\"").arg(o.ChartData.Title);
                    for (int i = 0; i < o.ChartData.Labels.size(); ++i)
                        line += QStringLiteral(" %1=%2").arg(o.ChartData.Labels[i],
                                                             QString::number(o.ChartData.Values.value(i), 'g', 15));
                    break;
                }
            }
            out += line + '\n';
        }
    }
    return out;
}

}  // namespace rpt
