// Debts editor; it also owns the payoff order.
#pragma once

#include <QWidget>

class QTableWidget;

class TfDebts : public QWidget {
    Q_OBJECT
public:
    explicit TfDebts(QWidget* parent = nullptr);
    void RefreshDebtGridWithData();
    void MakeThemeAdjustments();

    QTableWidget* sgDebts = nullptr;
};

extern TfDebts* fDebts;
