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
constexpr int kColumnWidth = 194;
constexpr int kMargin = 8;

}  // namespace

TfReports::TfReports(TdmSQLite& store, TPlanResults& results, QWidget* parent)
    : QWidget(parent), FStore(store), FResults(results) {
    setObjectName(QStringLiteral("fReports"));
    resize(770, 458);

    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout2 = new QWidget(this);
    Layout2->setObjectName(QStringLiteral("Layout2"));
    Layout3 = new QWidget(this);
    Layout3->setObjectName(QStringLiteral("Layout3"));

    Image1 = new QLabel(Layout3);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->setScaledContents(true);
    Image1->setAccessibleName(QStringLiteral("Report preview"));
    Image1->resize(0, 0);

    txtInstructions = new QLabel(Layout3);
    txtInstructions->setObjectName(QStringLiteral("txtInstructions"));
    txtInstructions->setAttribute(Qt::WA_TransparentForMouseEvents);
    txtInstructions->setAlignment(Qt::AlignCenter);
    QFont big = txtInstructions->font();
    big.setPointSize(36);
    txtInstructions->setFont(big);
    auto* opacity = new QGraphicsOpacityEffect(txtInstructions);
    opacity->setOpacity(0.85);
    txtInstructions->setGraphicsEffect(opacity);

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
    int top = 19;
    for (const auto& b : buttons) {
        const QString caption = ReportCaption(b.kind);
        b.button = new QPushButton(icon, caption, Layout2);
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setProperty("Tag", b.tag);
        b.button->setAccessibleDescription(QStringLiteral("Opens the print preview of the %1").arg(caption));
        b.button->setGeometry(16, top, 161, 22);
        b.button->installEventFilter(this);
        connect(b.button, &QPushButton::clicked, this, Guarded([this, click = b.click] { (this->*click)(); }));
        top += 49;
    }

    Layout1->hide();
    UpdateInstructionTextAppearance();
}

void TfReports::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeLayouts();
    if (!FPicture.isNull()) FitPreviewImage();
}

void TfReports::ArrangeLayouts() {
    const int w = width(), h = height();
    Layout1->setGeometry(0, 0, w, 17);
    Layout2->setGeometry(w - kColumnWidth, 0, kColumnWidth, h);
    Layout3->setGeometry(kMargin, kMargin, std::max(0, w - kColumnWidth - 2 * kMargin), std::max(0, h - 2 * kMargin));
    txtInstructions->setGeometry(0, 0, Layout3->width(), Layout3->height());
}

bool TfReports::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) btnReportMouseEnter(watched);
    else if (event->type() == QEvent::Leave) btnReportMouseLeave(watched);
    return QWidget::eventFilter(watched, event);
}

void TfReports::UpdateInstructionTextAppearance() {
    txtInstructions->setText(QStringLiteral("\U0001F5B1 Hover to preview.\n\U0001F5A8 Click to print.\n\n\n"));
    const QColor color = QColor::fromRgba(TAppinfo::ThemeStyle == 1 ? 0xFFFFFFFFu : 0xFF000000u);
    QPalette palette = txtInstructions->palette();
    palette.setColor(QPalette::WindowText, color);
    txtInstructions->setPalette(palette);
    txtInstructions->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    txtInstructions->setAccessibleName(QStringLiteral("Hover to preview. Click to print."));
}

QString TfReports::PreviewImageName(int Tag) { return Tag < 1 || Tag > 6 ? QString() : kPreviewImages[Tag - 1]; }

void TfReports::btnReportMouseEnter(QObject* Sender) {
    auto* button = qobject_cast<QPushButton*>(Sender);
    if (!button) return;
    txtInstructions->hide();
    ShowPreviewImage(button->property("Tag").toInt());
}

void TfReports::btnReportMouseLeave(QObject*) {
    txtInstructions->show();
    FPicture = QPixmap();
    Image1->clear();
    Image1->resize(0, 0);
}

void TfReports::ShowPreviewImage(int Tag) {
    FPicture = QPixmap();
    Image1->clear();
    const QString name = PreviewImageName(Tag);
    if (name.isEmpty()) return;
    const QString path = TAppinfo::PreviewPicturePath(name);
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
    const double scale = std::min(W / w, H / h);
    const int newWidth = int(std::trunc(w * scale)), newHeight = int(std::trunc(h * scale));
    Image1->setGeometry(int((W - newWidth) / 2), int((H - newHeight) / 2), newWidth, newHeight);
}

void TfReports::SetReportName(const QString& caption) { FReportName = ReportNameLead(caption); }

rpt::TContext TfReports::ReportContext() const {
    const QDate today = TClock::Today();
    return {today, TAppinfo::NoticeForYear(today.year()), TAppinfo::WebsiteURL};
}

void TfReports::ShowReport(const rpt::TDocument& document, QPushButton* button) {
    ShowReportPreview(document, button->text().trimmed(), window());
    button->clearFocus();
}

void TfReports::btnPayoffSummaryReportClick() {
    SetReportName(btnPayoffSummaryReport->text());
    CurrentResults();
    ShowReport(PreparePayoffSummary(FStore.conSQLite, ReportContext()), btnPayoffSummaryReport);
}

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
    ShowReport(PrepareSavings(results, ReadPlanTexts(FStore.conSQLite), ReportContext()), btnPayoffSavingsReport);
}

void TfReports::btnDataEntryWorksheetClick() { PrintWorksheet(); }

void TfReports::PrintWorksheet() { ShowReport(PrepareWorksheet(ReportContext()), btnDataEntryWorksheet); }

const TDashboardTexts& TfReports::CurrentResults() { return FResults.Current(TAppinfo::GetMinPmtAllowed()); }
