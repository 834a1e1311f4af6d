#include "f.Debts.h"

#include <QTableWidget>
#include <QVBoxLayout>

TfDebts* fDebts = nullptr;

TfDebts::TfDebts(QWidget* parent) : QWidget(parent) {
    setObjectName("fDebts");
    auto* lyt = new QVBoxLayout(this);
    sgDebts = new QTableWidget(this);
    sgDebts->setObjectName("sgDebts");
    lyt->addWidget(sgDebts);
}

void TfDebts::RefreshDebtGridWithData() {}
void TfDebts::MakeThemeAdjustments() {}
