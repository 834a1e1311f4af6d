// Debt reduction dashboard: the two schedules of the open plan side by side in a table of
// figures, a donut, two bar charts and two savings badges. The "Debt Free Date" heading opens
// the Goalpost dialog; the pledge slider tries other pledges in memory and stores the one let go.
#pragma once

#include "u.DashboardTexts.h"
#include "u.PledgePreview.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QWidget>

// The pledge slider: a whole pledge from 0 to a maximum, on a cubic scale that gives the low
// amounts most of the travel (a tenth of the way is a thousandth of the maximum). Its position is only where the thumb sits; the pledge is its value
// for the keys (1, 25, the ends) and for screen readers.
class TPledgeSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int kPositions = 10000;
    explicit TPledgeSlider(QWidget* parent = nullptr);

    double Pledge() const { return FPledge; }
    double MaximumPledge() const { return FMaximum; }
    // Shows a pledge without reporting it as changed (the thumb clamped to the scale).
    void SetPledge(double pledge);
    void SetMaximumPledge(double maximum);
    // A change as a person makes it: reported through PledgeChanged.
    void ChangePledge(double pledge);
    // The pledge at a thumb position, and the position of a pledge.
    double PledgeAt(int position) const;
    int PositionOf(double pledge) const;

signals:
    void PledgeChanged(double pledge);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double FPledge = 0;
    double FMaximum = 1;
    bool FSetting = false;
};

// The "Debt Free Date" heading: a label that opens the Goalpost, heard by screen readers as
// the button it is.
class TGoalpostHeading : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

class QFrame;
class QPushButton;
class QScrollArea;
class QSpacerItem;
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

    QScrollArea* scrDebtReduction = nullptr;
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
    QWidget* lytPledge = nullptr;
    QPushButton* btnCompare = nullptr;
    QLabel* lblPledgeSlider = nullptr;
    TPledgeSlider* sldPledge = nullptr;
    QLabel* lblPledgeAmount = nullptr;
    QLabel* lblWhatMore = nullptr;

signals:
    // The Goalpost search for `months` found `pledge`: what the application remembers of it.
    void GoalpostFound(int months, double pledge);
    // The Goalpost search found this pledge (a whole number, as text) for the plan settings.
    void PledgeMoneyChosen(const QString& pledgeText);
    // The pledge slider is being moved: the plan settings show this pledge without storing it.
    void PledgeTried(const QString& pledgeText);
    // The person chose to pay off in this strategy's order instead ("Avalanche" or "Snowball").
    void StrategyChosen(const QString& strategy);
    // A line for the main window's log.
    void Logged(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One label of the figure table and the columns it spans.
    struct TFigureCell {
        QLabel* Label;
        int First, Last;
    };

    void ShowTexts(const TDashboardTexts& texts);
    // Widens the figure table's columns with the room the tab gives it, never below the widest
    // text of each column.
    void FitFigureTable();
    // The slider and its line for the plan as the results show it; the plan is read again only
    // when the results were written since.
    void SyncPledgeSlider();
    // The slider moved: every figure for its pledge, computed in memory.
    void TryPledge(double pledge);
    // The slider was let go, or the keys paused: the pledge goes to the plan settings.
    void SettlePledge();
    void ShowWhatMore(double pledge);
    void SetDebtFreeDateHover(bool hover);
    double StoredPledgeMoney();

    TEngineOps& FEngine;
    TPlanResults& FResults;
    TDashboardTexts FTexts;
    TPledgePreview FPreview;
    quint64 FPreviewWrites = ~quint64(0);  // the engine's result writes when the plan was read
    QTimer FSettleTimer;
    bool FTried = false;  // a pledge was tried since the last settle
    QList<TFigureCell> FFigureCells;
    QList<QWidget*> FFigureRows;
    QSpacerItem* FHeaderIndent = nullptr;  // the header row's empty first column
};

