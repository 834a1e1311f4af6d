// Debt reduction dashboard: the two schedules of the open plan side by side in a table of
// figures, a donut, two bar charts and two savings badges. The "Debt Free Date" heading opens
// the Goalpost dialog.
#pragma once

#include "u.DashboardTexts.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class TBarChart;
class TDonutChart;
class TEngineOps;
class TPlanResults;

class TfDebtReduction : public QWidget {
    Q_OBJECT
public:
    // Shows the figures of `results`; the Goalpost searches through `engine`, whose observer (the
    // developer panel) logs every run.
    TfDebtReduction(TEngineOps& engine, TPlanResults& results, QWidget* parent = nullptr);
    ~TfDebtReduction() override;

    // Recomputes both schedules and refreshes every figure, chart and warning.
    void UpdateDataLabels();
    // Shows the current results, recomputed only when the plan changed since they were made.
    void ShowCurrentResults();
    // Chart colours for the current theme.
    void MakeThemeAdjustments();
    // The Goalpost flow: the dialog, the pledge search, and the pledge handed on.
    void lblDebtFreeDateClick();
    // The strategies side by side; a chosen strategy goes on to the plan settings.
    void btnCompareClick();
    // The donut on a white background as "DonutChart.png" in the data folder.
    void SaveDonutChartAsImage();

    // What the last refresh showed.
    const TDashboardTexts& Texts() const { return FTexts; }

    QWidget* lytDebtReduction = nullptr;
    QLabel* lblWarnings = nullptr;
    QWidget* lytTop = nullptr;
    QLabel* lblR1C2 = nullptr;
    QLabel* lblR1C3 = nullptr;
    QLabel* lblR1C4 = nullptr;
    QLabel* lblR1C5 = nullptr;
    QLabel* lblDebtFreeDate = nullptr;
    QLabel* lblR2C1 = nullptr;
    QLabel* lblR2C2 = nullptr;
    QLabel* lblR2C3 = nullptr;
    QLabel* lblR2C4 = nullptr;
    QLabel* lblR2C5 = nullptr;
    QLabel* lblR2C6 = nullptr;
    QLabel* lblR3C1 = nullptr;
    QLabel* lblR3C2 = nullptr;
    QLabel* lblR3C3 = nullptr;
    QLabel* lblR3C4 = nullptr;
    QLabel* lblR3C5 = nullptr;
    QLabel* lblR3C6 = nullptr;
    QLabel* lblR4C1 = nullptr;
    QLabel* lblR4C4 = nullptr;
    QLabel* lblR4C5 = nullptr;
    QLabel* lblR4C6 = nullptr;
    TDonutChart* DonutChart = nullptr;
    TBarChart* BarChartInterest = nullptr;
    TBarChart* BarChart = nullptr;
    QFrame* rectSavingsInterest = nullptr;
    QFrame* rectSavingsMonths = nullptr;
    QLabel* lblSavingsInterest = nullptr;
    QLabel* lblSavingsMonths = nullptr;
    QPushButton* btnCompare = nullptr;

signals:
    // The Goalpost search for `months` found `pledge`: what the application remembers of it.
    void GoalpostFound(int months, double pledge);
    // The Goalpost search found this pledge (a whole number, as text) for the plan settings.
    void PledgeMoneyChosen(const QString& pledgeText);
    // The person chose to pay off in this strategy's order instead ("Avalanche" or "Snowball").
    void StrategyChosen(const QString& strategy);
    // A line for the main window's log.
    void Logged(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTexts(const TDashboardTexts& texts);
    void SetDebtFreeDateHover(bool hover);
    double StoredPledgeMoney();

    TEngineOps& FEngine;
    TPlanResults& FResults;
    TDashboardTexts FTexts;
};

