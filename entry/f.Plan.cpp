#include "f.Plan.h"

#include <QLineEdit>
#include <QVBoxLayout>

TfPlan* fPlan = nullptr;

TfPlan::TfPlan(QWidget* parent) : QWidget(parent) {
    setObjectName("fPlan");
    auto* lyt = new QVBoxLayout(this);
    edPlanName = new QLineEdit(this);
    edPlanName->setObjectName("edPlanName");
    lyt->addWidget(edPlanName);
    lyt->addStretch();
}

void TfPlan::SQLDataToControls() {}
void TfPlan::SQLControlsToDatabase() {}
void TfPlan::DisableOnChangeEvents() {}
void TfPlan::EnableOnChangeEvents() {}
QString TfPlan::GetPlanName() const { return edPlanName->text(); }
void TfPlan::SetPlanName(const QString& value) { edPlanName->setText(value); }
void TfPlan::SetStrategyToCustom() {}
void TfPlan::MakeThemeAdjustments() {}
