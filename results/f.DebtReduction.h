// Debt reduction dashboard.
#pragma once

#include <QWidget>

class TfDebtReduction : public QWidget {
    Q_OBJECT
public:
    explicit TfDebtReduction(QWidget* parent = nullptr);
    // Recomputes both schedules and refreshes every figure.
    void UpdateDataLabels();
    void MakeThemeAdjustments();
};

extern TfDebtReduction* fDebtReduction;
