// Debt reduction dashboard.
#pragma once

#include <QWidget>

class TEngineOps;

class TfDebtReduction : public QWidget {
    Q_OBJECT
public:
    explicit TfDebtReduction(TEngineOps& engine, QWidget* parent = nullptr);
    // Recomputes both schedules and refreshes every figure.
    void UpdateDataLabels();
    void MakeThemeAdjustments();

private:
    TEngineOps& FEngine;
};

extern TfDebtReduction* fDebtReduction;
