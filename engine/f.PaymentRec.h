// The payoff engine's developer panel (the "Payment Rec" tab): its buttons run the engine's
// operations, its fields and log show what the engine did, also for the runs of the other
// screens, since it observes the one engine service they share.
#pragma once

#include "u.PaymentPlan.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TEngineOps;

class TfPaymentRec : public QWidget, public IEngineObserver {
    Q_OBJECT

public:
    // Becomes the engine's observer; the engine outlives the panel or drops it first.
    explicit TfPaymentRec(TEngineOps& engine, QWidget* parent = nullptr);

    // The minimum-payment schedule of the open plan into tblMinPaymentsFromArray.
    void btnMinimumPaymentsClick();
    // The Kelvo schedule of the open plan into tblKTPaymentsFromArray.
    void btnKelvoPaymentsClick();
    // The Kelvo schedule without pledge money, and the pledge for a one-month payoff.
    void btnNoPledgeMoneyClick();
    // The Goalpost search for TAppinfo::GoalpostMonths: sets TAppinfo::GoalpostPledgeMoney and
    // leaves that pledge's schedule in tblKTPaymentsFromArray.
    void btnGoalpostClick();
    // Run each time the Payment Rec tab becomes the active tab.
    void InitializeControls();

    void AddMemoLine(const QString& line) override;
    void ClearMemo() override;
    void ShowPlanFields(const TPlanFields& fields) override;
    void OperationEnded() override;

    QVBoxLayout* lytPaymentRec = nullptr;
    QPushButton* btnMinimumPayments = nullptr;
    QPushButton* btnKelvoPayments = nullptr;
    QPushButton* btnNoPledgeMoney = nullptr;
    QPushButton* btnGoalpost = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Moves the lines logged since the last flush into Memo1. While the panel is hidden the
    // lines wait, so a dashboard refresh does not pay for a text box nobody looks at.
    void FlushMemo();
    void Button2Click();

    TEngineOps& FEngine;
    QStringList FPendingLines;
};
