// Compare strategies: the open plan paid off with minimum payments only, in Avalanche order, in
// Snowball order and in the plan's own order, side by side, with the month each debt is paid off.
// A button puts another strategy into the plan; the dialog itself changes nothing.
#pragma once

#include "u.StrategyCompare.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TfCompare : public QDialog {
    Q_OBJECT
public:
    explicit TfCompare(const TStrategyComparison& comparison, QWidget* parent = nullptr);

    // The strategy the person chose to use; empty when the dialog was closed without a choice.
    QString ChosenStrategy() const { return FChosen; }

    QLabel* lblExplain = nullptr;
    QTableWidget* sgStrategies = nullptr;
    QLabel* lblSentence = nullptr;
    QTableWidget* sgPayoffMonths = nullptr;
    QPushButton* btnUseAvalanche = nullptr;
    QPushButton* btnUseSnowball = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(const QString& strategy);

    QString FChosen;
};
