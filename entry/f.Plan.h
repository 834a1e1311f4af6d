// Plan settings panel: name, start month, payoff strategy, pledge money and plan type.
#pragma once

#include <QWidget>

class QLineEdit;

class TfPlan : public QWidget {
    Q_OBJECT
public:
    explicit TfPlan(QWidget* parent = nullptr);

    void SQLDataToControls();
    void SQLControlsToDatabase();
    void DisableOnChangeEvents();
    void EnableOnChangeEvents();
    QString GetPlanName() const;
    void SetPlanName(const QString& value);
    void SetStrategyToCustom();
    void MakeThemeAdjustments();

    QLineEdit* edPlanName = nullptr;
};

extern TfPlan* fPlan;
