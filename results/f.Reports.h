// Reports screen: six report buttons, a page preview picture while the mouse rests on one or it
// has the keyboard focus, and the print preview of the chosen report.
#pragma once

#include "u.Reports.h"

#include <QWidget>

class QLabel;
class TdmSQLite;
class TPlanResults;
class QPushButton;

class TfReports : public QWidget {
    Q_OBJECT
public:
    // Reports read the working plan through the plan store, and its results as `results` has
    // them current when the report is made.
    TfReports(TdmSQLite& store, TPlanResults& results, QWidget* parent = nullptr);

    void btnPayoffSavingsReportClick();
    void btnPayoffSummaryReportClick();
    void btnMonthlyPaymentReportClick();
    void btnMonthlyBalanceReportClick();
    void btnMonthlyInterestReportClick();
    void btnDataEntryWorksheetClick();
    // The blank worksheet's preview (also File > Print Data Entry Worksheet...).
    void PrintWorksheet();
    void UpdateInstructionTextAppearance();

    void btnReportMouseEnter(QObject* Sender);
    void btnReportMouseLeave(QObject* Sender);

    // The preview picture file of a button Tag (1 to 6), or empty.
    static QString PreviewImageName(int Tag);

    QWidget* Layout1 = nullptr;
    QWidget* Layout2 = nullptr;
    QWidget* Layout3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* txtInstructions = nullptr;
    QPushButton* btnPayoffSavingsReport = nullptr;
    QPushButton* btnPayoffSummaryReport = nullptr;
    QPushButton* btnMonthlyPaymentReport = nullptr;
    QPushButton* btnMonthlyBalanceReport = nullptr;
    QPushButton* btnMonthlyInterestReport = nullptr;
    QPushButton* btnDataEntryWorksheet = nullptr;

    QString ReportName() const { return FReportName; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ArrangeLayouts();
    void SetReportName(const QString& caption);
    void ShowPreviewImage(int Tag);
    void FitPreviewImage();
    void ShowReport(const rpt::TDocument& document, QPushButton* button);
    void ShowMonthlyReport(QPushButton* button, TReportKind kind);
    rpt::TContext ReportContext() const;

    // The results the reports print, made current first.
    const TDashboardTexts& CurrentResults();

    TdmSQLite& FStore;
    TPlanResults& FResults;
    QString FReportName;
    QPixmap FPicture;
    QList<QPushButton*> FButtons;
    bool FByKeys = false;  // the last report was chosen with the keyboard
};
