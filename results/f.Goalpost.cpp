/*
 * Builds the fixed-size modal Goalpost dialog: explanatory text and a Help button on the left, and
 * a list of debt-free dates with OK and Cancel on the right. The date list is filled only by
 * InitializeGoalpost, from the month count and start month it stores, so that call has to come
 * before the dialog is shown. Entry i, counting from 1, stands for a plan of i months. OK records
 * the chosen index plus one in FChosenMonths before accepting, while Cancel rejects without
 * touching it.
 */
#include "f.Goalpost.h"

#include "u.AppInfo.h"
#include "u.KTCalcs.h"
#include "u.GetHelp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every text of the dialog is a word-wrapped label carrying an object name, so it can be found or
// styled by that name.
QLabel* Text(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

}  // namespace

TfGoalpost::TfGoalpost(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("fGoalpost"));
    setWindowTitle(QStringLiteral("Goalpost\u2122"));
    setModal(true);

    // The outer layout has no margins or spacing, so the two panels meet edge to edge and each
    // keeps its own 12-pixel margins.
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* leftPanel = new QWidget(this);
    leftPanel->setObjectName(QStringLiteral("lytLeft"));
    // The text column stays 281 pixels wide; the date column, added with stretch 1, takes the rest
    // of the fixed 584-pixel width.
    leftPanel->setFixedWidth(281);
    auto* left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(12, 12, 12, 12);
    left->setSpacing(12);
    Label1 = Text(leftPanel, "Label1", QStringLiteral("Take Control of Your Debt-Free Journey"));
    Label1->setAlignment(Qt::AlignHCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = Text(leftPanel, "Label2",
                  QStringLiteral("Choose your debt-free date, and we\u2019ll handle the rest."));
    Label3 = Text(leftPanel, "Label3",
                  QStringLiteral("We calculate the Pledge Money amount you\u2019ll need and design a "
                                 "personalized repayment plan to help you achieve freedom from "
                                 "debt by your chosen date."));
    Label4 = Text(leftPanel, "Label4",
                  QStringLiteral("Reminder: A shorter timeline requires higher monthly pledge "
                                 "amounts."));
    for (QLabel* l : {Label1, Label2, Label3, Label4}) left->addWidget(l);
    left->addStretch();
    Button3 = new QPushButton(QStringLiteral("Help"), leftPanel);
    Button3->setObjectName(QStringLiteral("Button3"));
    // Help is kept from being an auto-default button so that Enter still goes to OK, the dialog's
    // one default button.
    Button3->setAutoDefault(false);
    left->addWidget(Button3, 0, Qt::AlignLeft);
    columns->addWidget(leftPanel);

    auto* rightPanel = new QWidget(this);
    rightPanel->setObjectName(QStringLiteral("lytRight"));
    auto* right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(12, 12, 12, 12);
    right->setSpacing(6);
    Label5 = Text(rightPanel, "Label5", QStringLiteral("Debt Free Date"));
    Label5->setFont(bold);
    cbDebtFreeDate = new QComboBox(rightPanel);
    cbDebtFreeDate->setObjectName(QStringLiteral("cbDebtFreeDate"));
    cbDebtFreeDate->setAccessibleName(QStringLiteral("Debt free date"));
    cbDebtFreeDate->setMaxVisibleItems(12);
    Label5->setBuddy(cbDebtFreeDate);
    lblNoDates = Text(rightPanel, "lblNoDates",
                      QStringLiteral("Your plan is paid off within one month even without pledge "
                                     "money, so there is no earlier date to choose."));
    lblNoDates->hide();
    right->addWidget(Label5);
    right->addWidget(cbDebtFreeDate);
    right->addWidget(lblNoDates);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("OK"), rightPanel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), rightPanel);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    right->addLayout(buttons);
    columns->addWidget(rightPanel, 1);

    // The chosen month count is stored before accept(), so a caller that sees exec() return
    // Accepted can read it straight away.
    connect(Button1, &QPushButton::clicked, this, [this] {
        Button1Click();
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TfGoalpost::Button3Click);
    setTabOrder(cbDebtFreeDate, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    cbDebtFreeDate->setFocus();
    setFixedSize(584, 314);
}

void TfGoalpost::InitializeGoalpost(int maxMonths, const QDate& startMonth) {
    FGoalpostMaxMonths = maxMonths;
    FGoalpostStartMonth = startMonth;
    setFixedSize(584, 314);
    FillDebtFreeDates();
}

void TfGoalpost::FillDebtFreeDates() {
    cbDebtFreeDate->clear();
    QStringList entries;
    // A maximum of 3 gives three entries: the start month (1 month), the month after it (2 months)
    // and the one after that (3 months). A maximum of zero or less gives no entries at all.
    for (int i = 1; i <= FGoalpostMaxMonths; ++i) {
        // Counted from the start date each time, so a start on the 31st still gives one entry
        // per calendar month.
        const QDate d = FGoalpostStartMonth.addMonths(i - 1);
        const QString month = DateText(d, QStringLiteral("MMM"));
        entries << (i == 1 ? QStringLiteral("%1 %2 (1 month)").arg(month).arg(d.year())
                           : QStringLiteral("%1 %2 (%3 months)").arg(month).arg(d.year()).arg(i));
    }
    cbDebtFreeDate->addItems(entries);
    const bool any = cbDebtFreeDate->count() > 0;
    // The first entry, the shortest plan, is preselected only when the list has one to select.
    if (any) cbDebtFreeDate->setCurrentIndex(0);
    // With nothing to choose, OK would ask for a plan of 0 months: it stays off and says why.
    cbDebtFreeDate->setEnabled(any);
    Button1->setEnabled(any);
    lblNoDates->setVisible(!any);
}

// Index 0 is the one-month entry, so the index plus one is the month count. An empty list would
// give an index of -1 and so 0 months, but OK is disabled in that case.
void TfGoalpost::Button1Click() { FChosenMonths = cbDebtFreeDate->currentIndex() + 1; }

void TfGoalpost::Button3Click() {
    ShowHelpPage(QStringLiteral("debtfreedate"));
    Button3->clearFocus();
}
