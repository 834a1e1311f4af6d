// The payoff engine's screen: the entry operations that the dashboard, the Goalpost dialog and
// the main window call, and the developer panel (the "Payment Rec" tab) that shows the engine's
// figures and log.
#pragma once

#include "u.PaymentPlan.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TSqlConnection;

class TfPaymentRec : public QWidget, public IEngineObserver {
    Q_OBJECT

public:
    // Works on the plan store's connection, or on the one given (tests).
    explicit TfPaymentRec(QWidget* parent = nullptr, TSqlConnection* connection = nullptr);
    ~TfPaymentRec() override;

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

    int KelvoMonthsNoPledgeMoney();
    QDate KelvoStartDate();

    void AddMemoLine(const QString& line) override;
    void ClearMemo() override;
    void ShowPlanFields(const TPlanFields& fields) override;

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
    TSqlConnection& Connection();
    // Moves the lines logged since the last flush into Memo1. While the panel is hidden the
    // lines wait, so a dashboard refresh does not pay for a text box nobody looks at.
    void FlushMemo();
    void Button2Click();

    TSqlConnection* FConnection;
    QStringList FPendingLines;
    friend class TMemoFlusher;
};

// The one engine screen of the running program (null until the main window created it).
extern TfPaymentRec* fPaymentRec;
