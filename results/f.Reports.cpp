/*
 * Runs the reports screen: a column of six report buttons down the right edge (Layout2) and a
 * preview area (Layout3) to its left, where a page picture or the instruction text shows. The
 * event filter on each button turns mouse hover and keyboard focus into that button's picture,
 * chosen by its Tag and scaled to fit the area; leaving all buttons brings the instructions back.
 * A click goes through Guarded to its handler, which sets the report name, brings the plan results
 * up to date, prepares the document from the SQLite connection and opens the print preview.
 * FByKeys, set by key presses and cleared by mouse presses, decides whether the button keeps the
 * focus afterwards.
 */
#include "f.Reports.h"

#include "dm.SQLite.h"
#include "u.AppInfo.h"
#include "u.Clock.h"
#include "u.PlanResults.h"
#include "u.ReportPreview.h"
#include "u.SlotGuard.h"
#include "u.Reports.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <cmath>

namespace {

// Tag 1 (the payoff summary) shows the second picture and Tag 2 (the savings report) the first.
const QString kPreviewImages[6] = {QStringLiteral("Image2.png"), QStringLiteral("Image1.png"),
                                   QStringLiteral("Image3.png"), QStringLiteral("Image4.png"),
                                   QStringLiteral("Image5.png"), QStringLiteral("Image6.png")};
// The button column: at least this wide, the buttons at least kButtonWidth and as wide as their
// captions need in the current theme, kButtonLeft from its left edge and kButtonStep apart.
constexpr int kColumnWidth = 194;
constexpr int kButtonWidth = 161;
constexpr int kButtonLeft = 16;
constexpr int kButtonTop = 19;
constexpr int kButtonStep = 49;
constexpr int kMargin = 8;

}  // namespace

TfReports::TfReports(TdmSQLite& store, TPlanResults& results, QWidget* parent)
    : QWidget(parent), FStore(store), FResults(results) {
    setObjectName(QStringLiteral("fReports"));
    // Only the starting size; ArrangeLayouts places everything again on each resize.
    resize(770, 458);

    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout2 = new QWidget(this);
    Layout2->setObjectName(QStringLiteral("Layout2"));
    Layout3 = new QWidget(this);
    Layout3->setObjectName(QStringLiteral("Layout3"));

    Image1 = new QLabel(Layout3);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture and the instruction text only display; mouse events pass through them.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->setScaledContents(true);
    Image1->setAccessibleName(QStringLiteral("Report preview"));
    // Zero size until FitPreviewImage gives it the scaled size of a loaded picture.
    Image1->resize(0, 0);

    txtInstructions = new QLabel(Layout3);
    txtInstructions->setObjectName(QStringLiteral("txtInstructions"));
    txtInstructions->setAttribute(Qt::WA_TransparentForMouseEvents);
    txtInstructions->setAlignment(Qt::AlignCenter);
    QFont big = txtInstructions->font();
    big.setPointSize(36);
    txtInstructions->setFont(big);
    // At 0.85 opacity the instructions are drawn slightly see-through.
    auto* opacity = new QGraphicsOpacityEffect(txtInstructions);
    opacity->setOpacity(0.85);
    txtInstructions->setGraphicsEffect(opacity);

    // Table order is the top-to-bottom order of the buttons. The reference member lets the loop
    // assign each header pointer, and Tag picks the preview picture through PreviewImageName (Tag
    // 1 is index 0).
    const struct {
        QPushButton*& button;
        const char* name;
        TReportKind kind;
        int tag;
        void (TfReports::*click)();
    } buttons[] = {
        {btnPayoffSavingsReport, "btnPayoffSavingsReport", TReportKind::Savings, 2, &TfReports::btnPayoffSavingsReportClick},
        {btnPayoffSummaryReport, "btnPayoffSummaryReport", TReportKind::PayoffSummary, 1, &TfReports::btnPayoffSummaryReportClick},
        {btnMonthlyPaymentReport, "btnMonthlyPaymentReport", TReportKind::MonthlyPayment, 3, &TfReports::btnMonthlyPaymentReportClick},
        {btnMonthlyBalanceReport, "btnMonthlyBalanceReport", TReportKind::MonthlyBalance, 4, &TfReports::btnMonthlyBalanceReportClick},
        {btnMonthlyInterestReport, "btnMonthlyInterestReport", TReportKind::MonthlyInterest, 5, &TfReports::btnMonthlyInterestReportClick},
        {btnDataEntryWorksheet, "btnDataEntryWorksheet", TReportKind::Worksheet, 6, &TfReports::btnDataEntryWorksheetClick},
    };
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (const auto& b : buttons) {
        const QString caption = ReportCaption(b.kind);
        b.button = new QPushButton(icon, caption, Layout2);
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setProperty("Tag", b.tag);
        b.button->setAccessibleDescription(QStringLiteral("Opens the print preview of the %1").arg(caption));
        // Lets eventFilter see each button's enter, leave, focus, key and mouse-press events.
        b.button->installEventFilter(this);
        // The member function is captured by value, so one lambda shape serves all six buttons.
        connect(b.button, &QPushButton::clicked, this, Guarded([this, click = b.click] { (this->*click)(); }));
        // FButtons keeps the table order, which ArrangeLayouts and eventFilter walk.
        FButtons.append(b.button);
    }
    // Needs FButtons filled, because the column width comes from the buttons' size hints.
    ArrangeLayouts();

    Layout1->hide();
    UpdateInstructionTextAppearance();
}

void TfReports::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeLayouts();
    // FPicture is null once the mouse has left, so the hidden label is not refitted then.
    if (!FPicture.isNull()) FitPreviewImage();
}

void TfReports::ArrangeLayouts() {
    // The themes give the buttons different padding: each caption and its icon stay whole.
    QSize button(kButtonWidth, 22);
    // Example: if the widest size hint is 175 by 26, every button becomes 175 by 26, the column
    // max(194, 175 + 32 + 1) = 208, and the step max(49, 26 + 19) = 49, so the tops are 19, 68,
    // 117 and so on.
    for (QPushButton* b : FButtons) button = button.expandedTo(b->sizeHint());
    const int column = std::max(kColumnWidth, button.width() + 2 * kButtonLeft + 1);
    int top = kButtonTop;
    for (QPushButton* b : FButtons) {
        b->setGeometry(kButtonLeft, top, button.width(), button.height());
        top += std::max(kButtonStep, button.height() + kButtonTop);
    }
    const int w = width(), h = height();
    Layout1->setGeometry(0, 0, w, 17);
    Layout2->setGeometry(w - column, 0, column, h);
    // Layout3 takes what the column leaves, less a margin on each side, and never goes below zero
    // in a small window.
    Layout3->setGeometry(kMargin, kMargin, std::max(0, w - column - 2 * kMargin), std::max(0, h - 2 * kMargin));
    txtInstructions->setGeometry(0, 0, Layout3->width(), Layout3->height());
}

bool TfReports::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    // Only the six report buttons are handled here; any other watched object goes to the base
    // class.
    if (!button || !FButtons.contains(button)) return QWidget::eventFilter(watched, event);
    // The picture of the button under the mouse, or else of the one with the keyboard focus.
    auto showCurrent = [this] {
        // Returns after the first match, so the mouse wins over the focus.
        for (QPushButton* b : FButtons)
            if (b->underMouse()) return btnReportMouseEnter(b);
        for (QPushButton* b : FButtons)
            if (b->hasFocus()) return btnReportMouseEnter(b);
        btnReportMouseLeave(nullptr);
    };
    switch (event->type()) {
        case QEvent::Enter:
            btnReportMouseEnter(watched);
            break;
        case QEvent::Leave:
            // The picture goes away with the mouse, but a button holding the focus shows its
            // picture again.
            btnReportMouseLeave(watched);
            for (QPushButton* b : FButtons)
                if (b->hasFocus()) btnReportMouseEnter(b);
            break;
        case QEvent::FocusIn:
            btnReportMouseEnter(watched);
            break;
        case QEvent::FocusOut:
            showCurrent();
            break;
        // A new theme or font changes the size hints, so the column is laid out again.
        case QEvent::StyleChange:
        case QEvent::FontChange:
            ArrangeLayouts();
            break;
        case QEvent::MouseButtonPress:
            // A mouse-chosen report makes ShowReport take the focus off the button.
            FByKeys = false;
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Space is left to the button's own handling, which clicks it; only the flag is set
            // here.
            if (key->key() == Qt::Key_Space) FByKeys = true;
            // Enter presses the button, as Space does.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
                FByKeys = true;
                button->click();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfReports::UpdateInstructionTextAppearance() {
    txtInstructions->setText(QStringLiteral("\U0001F5B1 Hover to preview.\n\U0001F5A8 Click to print.\n\n\n"));
    // ThemeStyle 1 gets white text and any other value black; palette and style sheet are both set
    // to that colour.
    const QColor color = QColor::fromRgba(TAppinfo::ThemeStyle == 1 ? 0xFFFFFFFFu : 0xFF000000u);
    QPalette palette = txtInstructions->palette();
    palette.setColor(QPalette::WindowText, color);
    txtInstructions->setPalette(palette);
    txtInstructions->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    txtInstructions->setAccessibleName(QStringLiteral("Hover to preview. Click to print."));
}

// A Tag outside 1 to 6 gives an empty name, and ShowPreviewImage then shows nothing.
QString TfReports::PreviewImageName(int Tag) { return Tag < 1 || Tag > 6 ? QString() : kPreviewImages[Tag - 1]; }

void TfReports::btnReportMouseEnter(QObject* Sender) {
    auto* button = qobject_cast<QPushButton*>(Sender);
    if (!button) return;
    txtInstructions->hide();
    ShowPreviewImage(button->property("Tag").toInt());
}

void TfReports::btnReportMouseLeave(QObject*) {
    txtInstructions->show();
    // Nulling FPicture stops resizeEvent from refitting a picture that is no longer shown.
    FPicture = QPixmap();
    Image1->clear();
    Image1->resize(0, 0);
}

void TfReports::ShowPreviewImage(int Tag) {
    // Cleared first, so a failed load leaves a blank area instead of the previous picture.
    FPicture = QPixmap();
    Image1->clear();
    const QString name = PreviewImageName(Tag);
    if (name.isEmpty()) return;
    const QString path = TAppinfo::PreviewPicturePath(name);
    // A missing or unreadable file leaves FPicture null and returns without showing the label.
    if (!QFileInfo::exists(path) || !FPicture.load(path)) {
        FPicture = QPixmap();
        return;
    }
    Image1->setPixmap(FPicture);
    Image1->setAccessibleName(QStringLiteral("Report preview: %1").arg(name));
    FitPreviewImage();
    Image1->show();
}

void TfReports::FitPreviewImage() {
    ArrangeLayouts();  // a hidden screen gets no resize events
    const double w = FPicture.width(), h = FPicture.height();
    if (w <= 0 || h <= 0) return;
    const double W = Layout3->width(), H = Layout3->height();
    // Example: a 600 by 800 picture in a 560 by 442 area gives scale min(0.933, 0.5525) = 0.5525,
    // so 331 by 442, placed at x = 114, y = 0. A smaller picture is enlarged the same way.
    const double scale = std::min(W / w, H / h);
    const int newWidth = int(std::trunc(w * scale)), newHeight = int(std::trunc(h * scale));
    Image1->setGeometry(int((W - newWidth) / 2), int((H - newHeight) / 2), newWidth, newHeight);
}

void TfReports::SetReportName(const QString& caption) { FReportName = ReportNameLead(caption); }

// Today's date from TClock, the notice for this year and the website address; the report model
// prints these as date, notice and website content.
rpt::TContext TfReports::ReportContext() const {
    const QDate today = TClock::Today();
    return {today, TAppinfo::NoticeForYear(today.year()), TAppinfo::WebsiteURL};
}

void TfReports::ShowReport(const rpt::TDocument& document, QPushButton* button) {
    // The preview is titled with the button caption, trimmed, and belongs to this screen's window.
    ShowReportPreview(document, button->text().trimmed(), window());
    // Chosen with the mouse, the button lets its picture go; chosen with the keys, it keeps the
    // focus so the next Tab goes on from there.
    if (!FByKeys) button->clearFocus();
}

void TfReports::btnPayoffSummaryReportClick() {
    SetReportName(btnPayoffSummaryReport->text());
    // Called for its effect only: the results are made current before the summary is read from the
    // connection.
    CurrentResults();
    ShowReport(PreparePayoffSummary(FStore.conSQLite, ReportContext()), btnPayoffSummaryReport);
}

// Shared by the three monthly reports, which differ only in their kind.
void TfReports::ShowMonthlyReport(QPushButton* button, TReportKind kind) {
    SetReportName(button->text());
    CurrentResults();
    ShowReport(PrepareCrossTab(FStore.conSQLite, kind, ReportContext()), button);
}

void TfReports::btnMonthlyPaymentReportClick() { ShowMonthlyReport(btnMonthlyPaymentReport, TReportKind::MonthlyPayment); }
void TfReports::btnMonthlyBalanceReportClick() { ShowMonthlyReport(btnMonthlyBalanceReport, TReportKind::MonthlyBalance); }
void TfReports::btnMonthlyInterestReportClick() { ShowMonthlyReport(btnMonthlyInterestReport, TReportKind::MonthlyInterest); }

void TfReports::btnPayoffSavingsReportClick() {
    const TDashboardTexts& results = CurrentResults();
    // Built from the current results and the plan texts read from the connection, not from a
    // cross-tab query.
    ShowReport(PrepareSavings(results, ReadPlanTexts(FStore.conSQLite), ReportContext()), btnPayoffSavingsReport);
}

void TfReports::btnDataEntryWorksheetClick() { PrintWorksheet(); }

// The blank worksheet needs only the report context, no data or results.
void TfReports::PrintWorksheet() { ShowReport(PrepareWorksheet(ReportContext()), btnDataEntryWorksheet); }

// The minimum payment setting is passed on each call to Current.
const TDashboardTexts& TfReports::CurrentResults() { return FResults.Current(TAppinfo::GetMinPmtAllowed()); }
