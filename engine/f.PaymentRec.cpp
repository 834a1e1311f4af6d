/*
 * Builds the Payment Rec panel in code, sends its four operation buttons to the shared TEngineOps,
 * and, as the engine's observer, receives its log lines, plan fields and end-of-operation calls.
 * Log lines are held in FPendingLines and reach Memo1 only at a flush. A flush runs when an
 * operation ends or when the panel is shown, and only while the panel is visible, so lines from
 * runs started on other screens wait until this tab appears. The seven read-only fields are filled
 * only through ShowPlanFields.
 */
#include "f.PaymentRec.h"

#include "u.AppInfo.h"
#include "u.EngineOps.h"
#include "u.Messages.h"
#include "u.SlotGuard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Sets the object name to the member's own name, for example "btnGoalpost", so the widget can be
// looked up by that name.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Each field is display-only: read-only, right-aligned for numbers, and at most 180 pixels wide so
// the memo takes the rest of the row.
QLineEdit* Field(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(true);
    e->setMaximumWidth(180);
    return e;
}

}  // namespace

TfPaymentRec::TfPaymentRec(TEngineOps& engine, QWidget* parent) : QWidget(parent), FEngine(engine) {
    setObjectName(QStringLiteral("fPaymentRec"));
    lytPaymentRec = new QVBoxLayout(this);
    lytPaymentRec->setObjectName(QStringLiteral("lytPaymentRec"));

    // The four operation buttons sit in one row, pushed to the left by the stretch added after
    // them.
    auto* buttons = new QHBoxLayout;
    btnMinimumPayments = Button(this, "btnMinimumPayments", QStringLiteral("Minimum Payments"));
    btnKelvoPayments = Button(this, "btnKelvoPayments", QStringLiteral("Kelvo Payments"));
    btnNoPledgeMoney = Button(this, "btnNoPledgeMoney", QStringLiteral("No Pledge Money"));
    btnGoalpost = Button(this, "btnGoalpost", QStringLiteral("Goalpost"));
    for (QPushButton* b : {btnMinimumPayments, btnKelvoPayments, btnNoPledgeMoney, btnGoalpost})
        buttons->addWidget(b);
    buttons->addStretch();
    lytPaymentRec->addLayout(buttons);

    // Below the buttons, the field column sits on the left and the memo on the right; stretch
    // factor 1 on both the memo and the body gives the memo all spare space.
    auto* body = new QHBoxLayout;
    auto* fields = new QVBoxLayout;
    Edit1 = Field(this, "Edit1");
    Edit2 = Field(this, "Edit2");
    Edit3 = Field(this, "Edit3");
    Edit4 = Field(this, "Edit4");
    Edit5 = Field(this, "Edit5");
    Edit6 = Field(this, "Edit6");
    Edit7 = Field(this, "Edit7");
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}) fields->addWidget(e);
    Button2 = Button(this, "Button2", QStringLiteral("Clear Memo"));
    fields->addWidget(Button2);
    fields->addStretch();
    body->addLayout(fields);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    body->addWidget(Memo1, 1);
    lytPaymentRec->addLayout(body, 1);

    // The four engine operations run through Guarded, while Clear Memo is connected directly
    // because it only clears the log.
    connect(btnMinimumPayments, &QPushButton::clicked, this, Guarded([this] { btnMinimumPaymentsClick(); }));
    connect(btnKelvoPayments, &QPushButton::clicked, this, Guarded([this] { btnKelvoPaymentsClick(); }));
    connect(btnNoPledgeMoney, &QPushButton::clicked, this, Guarded([this] { btnNoPledgeMoneyClick(); }));
    connect(btnGoalpost, &QPushButton::clicked, this, Guarded([this] { btnGoalpostClick(); }));
    connect(Button2, &QPushButton::clicked, this, &TfPaymentRec::Button2Click);

    // Registering as observer comes last, so every widget the callbacks write to already exists
    // when the engine first calls back.
    FEngine.SetObserver(this);
}

// The minimum-payment floor is read from TAppinfo at each click, not fixed when the panel is
// built.
void TfPaymentRec::btnMinimumPaymentsClick() { FEngine.MinimumPayments(TAppinfo::GetMinPmtAllowed()); }

void TfPaymentRec::btnKelvoPaymentsClick() {
    FEngine.KelvoPayments();
    btnKelvoPayments->clearFocus();
}

void TfPaymentRec::btnNoPledgeMoneyClick() { FEngine.NoPledgeMoney(); }

void TfPaymentRec::btnGoalpostClick() {
    // The found pledge is stored in TAppinfo::GoalpostPledgeMoney, which outlives this panel.
    const TGoalpostResult result = FEngine.Goalpost(TAppinfo::GoalpostMonths);
    TAppinfo::GoalpostPledgeMoney = result.PledgeMoney;
}

void TfPaymentRec::InitializeControls() {
    // A false result means the plan has no included debts, and the message appears again on each
    // activation of the tab while that stays so.
    if (!FEngine.InitializeControls())
        KtMsgDialog(QStringLiteral("There are no debts included in the current payment plan."), 2);
}

void TfPaymentRec::AddMemoLine(const QString& line) {
    // Only buffered here; Memo1 is untouched until FlushMemo runs.
    FPendingLines << line;
}

void TfPaymentRec::ClearMemo() {
    // Pending lines are dropped as well, so a cleared log does not refill at the next flush with
    // lines logged before the clear.
    FPendingLines.clear();
    Memo1->clear();
}

void TfPaymentRec::ShowPlanFields(const TPlanFields& f) {
    Edit1->setText(QString::number(f.NumDebts));
    Edit2->setText(EngineFloatText(f.PledgeMoney));
    Edit3->setText(f.PlanType);
    Edit4->setText(EngineDateText(f.StartDate));
    Edit5->setText(EngineFloatText(f.TotalBalance));
    Edit6->setText(EngineFloatText(f.TotalPayment));
    Edit7->setText(f.Strategy);
}

// Shows what an operation logged once it ends, also when it ends by an error.
void TfPaymentRec::OperationEnded() { FlushMemo(); }

void TfPaymentRec::showEvent(QShowEvent* event) {
    // The base handling runs first, and then the flush shows the lines held while the panel was
    // hidden.
    QWidget::showEvent(event);
    FlushMemo();
}

void TfPaymentRec::FlushMemo() {
    // With nothing pending, or with the panel hidden, the lines stay where they are for a later
    // flush.
    if (FPendingLines.isEmpty() || !isVisible()) return;
    // All pending lines go in one append: three pending lines become one block of three lines
    // below the existing text.
    Memo1->appendPlainText(FPendingLines.join('\n'));
    FPendingLines.clear();
}

void TfPaymentRec::Button2Click() {
    ClearMemo();
}
