/*
 * Runs the debts screen: an entry strip for type, creditor name, APR, balance and payment whose
 * prompts and fields are placed by hand over the matching grid columns, a grid read from the Debts
 * table in the order the current strategy's clause gives, and a bar of totals read from
 * View_Debts_Summary. FormCreate creates qryD, so it must run before anything that loads or sums.
 * Add/Update, delete and each move write through the store, then call ShowDebtsInOrder, which
 * resets the editor, reloads the grid, emits DebtsShown and refreshes the totals, and then mark
 * the plan modified. An FRowID of 0 means the editor adds a new debt; any other value is the rowid
 * it updates.
 */
#include "f.Debts.h"

#include "dm.SQLite.h"
#include "u.AppInfo.h"
#include "u.GetHelp.h"
#include "u.KTCalcs.h"
#include "u.Messages.h"
#include "u.PaymentPlan.h"
#include "u.SlotGuard.h"
#include "u.Sql.h"

#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shown by btnAddUpdateClick when the trimmed creditor name is empty.
const QString kBlankValue = QStringLiteral("Sorry, we can't accept a blank value.\r\nPlease enter a value and try again.");
// Shown when the balance is 0 or less; an APR of 0 is allowed.
const QString kZeroValue = QStringLiteral(
    "Sorry, we can't accept a value of 0 (zero).\r\nPlease enter a value greater than 0 (zero) and try again.");
// The %s receives the required payment already formatted to two decimals, so the user sees the
// exact figure that would pass.
const QString kPaymentTooLow = QStringLiteral(
    "Sorry, that Payment is too low and cannot be used.\r\nPlease enter a value greater than or equal to %s.");

// Money compared as whole cents, so that 45.18 typed equals 45.18 computed.
qint64 Cents(double v) { return std::llround(v * 100.0); }

// Refuses an edit that would make the creditor name longer than the limit: the key press or
// paste changes nothing, and the line edit's inputRejected lets the screen say why.
class TCreditorNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Judges the whole text as it would be after the edit and ignores the cursor position.
    // Invalid, not Intermediate, is what makes the line edit drop the change and emit
    // inputRejected.
    State validate(QString& input, int&) const override {
        return TdmSQLite::CreditorNameFits(input) ? Acceptable : Invalid;
    }
};

// The buddy ties the prompt to its field. No layout positions it; AlignEntryStrip sets its
// geometry.
QLabel* PromptLabel(const QString& name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Only builds widgets. The query object and the first load of data wait for FormCreate.
TfDebts::TfDebts(TdmSQLite& store, QWidget* parent) : QWidget(parent), FStore(store) {
    setObjectName(QStringLiteral("fDebts"));
    CreateControls();
}

// The grid outlives this part of the screen: as it is destroyed its header still announces new
// geometries, which must not reach a screen whose fields are already gone.
TfDebts::~TfDebts() {
    // Both of these sources feed AlignEntryStrip, which touches the labels and fields of this
    // screen.
    disconnect(sgDebts->horizontalHeader(), nullptr, this, nullptr);
    disconnect(sgDebts->horizontalScrollBar(), nullptr, this, nullptr);
}

void TfDebts::CreateControls() {
    auto* lytDebts = new QVBoxLayout(this);
    lytDebts->setObjectName(QStringLiteral("lytDebts"));
    // A bottom margin smaller than the others keeps the summary bar close to the window edge.
    lytDebts->setContentsMargins(6, 6, 6, 4);
    lytDebts->setSpacing(6);

    // Entry strip: prompts above their fields, each over its grid column, in keyboard order.
    pnlEntry = new QWidget(this);
    pnlEntry->setObjectName(QStringLiteral("pnlEntry"));

    edDebtType = new QComboBox(pnlEntry);
    edDebtType->setObjectName(QStringLiteral("edDebtType"));
    edDebtType->addItems({QStringLiteral("Credit Card"), QStringLiteral("Loan")});
    edDebtType->setAccessibleName(QStringLiteral("Debt type"));
    WheelOnlyWhenFocused(edDebtType);

    edCreditorName = new QLineEdit(pnlEntry);
    edCreditorName->setObjectName(QStringLiteral("edCreditorName"));
    edCreditorName->setPlaceholderText(QStringLiteral("Creditor Name goes here"));
    edCreditorName->setAccessibleName(QStringLiteral("Creditor name"));
    // Parented to the line edit, so the validator is deleted along with it.
    edCreditorName->setValidator(new TCreditorNameValidator(edCreditorName));

    edAPR = new TNumberBox(0, kMaxAPR, 2, pnlEntry);
    edAPR->setObjectName(QStringLiteral("edAPR"));
    edAPR->setAccessibleName(QStringLiteral("Annual percentage rate"));

    edBalance = new TNumberBox(0, kMaxBalance, 2, pnlEntry);
    edBalance->setObjectName(QStringLiteral("edBalance"));
    edBalance->setAccessibleName(QStringLiteral("Balance"));

    edPayment = new TNumberBox(0, kMaxPayment, 2, pnlEntry);
    edPayment->setObjectName(QStringLiteral("edPayment"));
    edPayment->setAccessibleName(QStringLiteral("Monthly payment"));

    btnAddUpdate = new QToolButton(pnlEntry);
    btnAddUpdate->setObjectName(QStringLiteral("btnAddUpdate"));
    btnAddUpdate->setIconSize(QSize(20, 20));
    btnAddUpdate->setAutoRaise(true);
    // StrongFocus lets the tool button take focus by Tab as well as by click, so it can hold its
    // place in the tab chain set below.
    btnAddUpdate->setFocusPolicy(Qt::StrongFocus);
    btnCancel = new QToolButton(pnlEntry);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setIconSize(QSize(20, 20));
    btnCancel->setAutoRaise(true);
    btnCancel->setFocusPolicy(Qt::StrongFocus);
    SetupCancelButton(btnCancel);
    // The strip starts in Add mode; ResetEditor switches the button's look whenever the mode
    // changes.
    ShowEditorMode(btnAddUpdate, TEditorMode::Add);

    Label1 = PromptLabel(QStringLiteral("Label1"), QStringLiteral("Type:"), edDebtType, pnlEntry);
    Label2 = PromptLabel(QStringLiteral("Label2"), QStringLiteral("Creditor Name:"), edCreditorName, pnlEntry);
    Label3 = PromptLabel(QStringLiteral("Label3"), QStringLiteral("APR:"), edAPR, pnlEntry);
    Label4 = PromptLabel(QStringLiteral("Label4"), QStringLiteral("Balance:"), edBalance, pnlEntry);
    Label5 = PromptLabel(QStringLiteral("Label5"), QStringLiteral("Payment:"), edPayment, pnlEntry);
    // The strip is as tall as its tallest field, so every field can share one height in
    // AlignEntryStrip.
    const int fieldHeight = std::max({edDebtType->sizeHint().height(), edCreditorName->sizeHint().height(),
                                      edAPR->sizeHint().height(), btnAddUpdate->sizeHint().height()});
    // One label line, a 2 px gap, then the fields. AlignEntryStrip uses the same 2 px for
    // fieldTop, so the fields fill the rest exactly: for example, labels of 16 and fields of 24
    // give a strip of 42.
    pnlEntry->setFixedHeight(Label1->sizeHint().height() + 2 + fieldHeight);
    // The strip has no layout of its own; its Resize and Show events reach eventFilter, which
    // places its children.
    pnlEntry->installEventFilter(this);
    lytDebts->addWidget(pnlEntry);

    sgDebts = new QTableWidget(this);
    sgDebts->setObjectName(QStringLiteral("sgDebts"));
    sgDebts->setAccessibleName(QStringLiteral("Debts grid"));
    // Column order must match the col* enum in the header, since cells are read by those indexes.
    // AlignEntryStrip also relies on Type, Creditor Name, APR, Balance and Payment being adjacent,
    // in that order.
    SetupGrid(sgDebts,
              {
                  ActionColumn(QStringLiteral("colDelete"), iiDelete, QStringLiteral("Delete debt")),
                  KeyColumn(QStringLiteral("colRowID"), QStringLiteral("RowID"), QStringLiteral("rowid")),
                  DataColumn(QStringLiteral("colPriority"), QStringLiteral("Priority"), TColumnKind::Integer,
                             QStringLiteral("Priority"), 56, 56, 56),
                  DataColumn(QStringLiteral("colDebtType"), QStringLiteral("Type"), TColumnKind::Text,
                             QStringLiteral("DebtType"), 120, 94, 120),
                  DataColumn(QStringLiteral("colCreditorName"), QStringLiteral("Creditor Name"), TColumnKind::Text,
                             QStringLiteral("CreditorName"), 200, 150, 200),
                  DataColumn(QStringLiteral("colAPR"), QStringLiteral("APR"), TColumnKind::Decimal2, QStringLiteral("APR"),
                             52, 52, 52),
                  DataColumn(QStringLiteral("colBalance"), QStringLiteral("Balance"), TColumnKind::Money2,
                             QStringLiteral("Balance"), 120, 90, 120),
                  DataColumn(QStringLiteral("colPayment"), QStringLiteral("Payment"), TColumnKind::Money2,
                             QStringLiteral("Payment"), 120, 90, 120),
                  ActionColumn(QStringLiteral("colMoveUp"), iiMoveUp, QStringLiteral("Move up")),
                  ActionColumn(QStringLiteral("colMoveDown"), iiMoveDown, QStringLiteral("Move down")),
                  ActionColumn(QStringLiteral("colEdit"), iiEdit, QStringLiteral("Edit debt")),
              },
              true);
    // Stretch factor 1 gives the grid all the spare height; the strip and summary bar keep their
    // natural heights.
    lytDebts->addWidget(sgDebts, 1);

    // Summary bar: one line of totals under the grid.
    pnlSummary = new QFrame(this);
    pnlSummary->setObjectName(QStringLiteral("pnlSummary"));
    pnlSummary->setAccessibleName(QStringLiteral("Debts summary"));
    auto* summary = new QHBoxLayout(pnlSummary);
    summary->setContentsMargins(2, 0, 2, 0);
    summary->setSpacing(4);
    // Adds a caption, then a bold value label that starts at "0" and can be selected with the
    // mouse, followed by 18 px of space. It returns the value label so UpdateSummaryInformation
    // can set it.
    auto addFigure = [&](const QString& caption, const QString& captionName, const QString& valueName,
                         const QString& spoken) {
        auto* cap = new QLabel(caption, pnlSummary);
        cap->setObjectName(captionName);
        auto* value = new QLabel(QStringLiteral("0"), pnlSummary);
        value->setObjectName(valueName);
        value->setAccessibleName(spoken);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        summary->addWidget(cap);
        summary->addWidget(value);
        summary->addSpacing(18);
        return value;
    };
    lblBalanceValue = addFigure(QStringLiteral("Balance: "), QStringLiteral("lblBalance"),
                                QStringLiteral("lblBalanceValue"), QStringLiteral("Total balance"));
    lblPaymentValue = addFigure(QStringLiteral("Payment: "), QStringLiteral("lblPayment"),
                                QStringLiteral("lblPaymentValue"), QStringLiteral("Total monthly payment"));
    lblCardsValue = addFigure(QStringLiteral("Cards: "), QStringLiteral("lblCards"), QStringLiteral("lblCardsValue"),
                              QStringLiteral("Number of credit cards"));
    lblLoansValue = addFigure(QStringLiteral("Loans: "), QStringLiteral("lblLoans"), QStringLiteral("lblLoansValue"),
                              QStringLiteral("Number of loans"));
    // The trailing stretch keeps the four figures packed at the left.
    summary->addStretch(1);
    lytDebts->addWidget(pnlSummary);

    // Keyboard order runs through the strip left to right, then to the two buttons, then into the
    // grid.
    setTabOrder(edDebtType, edCreditorName);
    setTabOrder(edCreditorName, edAPR);
    setTabOrder(edAPR, edBalance);
    setTabOrder(edBalance, edPayment);
    setTabOrder(edPayment, btnAddUpdate);
    setTabOrder(btnAddUpdate, btnCancel);
    setTabOrder(btnCancel, sgDebts);

    connect(btnAddUpdate, &QToolButton::clicked, this, Guarded([this] { btnAddUpdateClick(); }));
    connect(btnCancel, &QToolButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    // Records whether the current text fits. CreditorNameRejected uses this to tell a refused edit
    // of a fitting name from one of a name that was already too long.
    connect(edCreditorName, &QLineEdit::textChanged, this,
            [this](const QString& text) { FNameFitted = TdmSQLite::CreditorNameFits(text); });
    connect(edCreditorName, &QLineEdit::inputRejected, this, Guarded([this] { CreditorNameRejected(); }));
    // The handler receives the clicked column's object name and the row.
    OnGridCellClick(sgDebts, [this](const QString& column, int row) { GridCellClick(column, row); });
    // A click on a move column's header moves the selected row, as a cell click would.
    connect(sgDebts->horizontalHeader(), &QHeaderView::sectionClicked, this, Guarded([this](int c) { GridHeaderClick(c); }));
    // Section resizes, header geometry changes and horizontal scrolling all shift where the
    // columns sit, so each of them places the strip again.
    connect(sgDebts->horizontalHeader(), &QHeaderView::sectionResized, this, Guarded([this] { AlignEntryStrip(); }));
    connect(sgDebts->horizontalHeader(), &QHeaderView::geometriesChanged, this, Guarded([this] { AlignEntryStrip(); }));
    connect(sgDebts->horizontalScrollBar(), &QScrollBar::valueChanged, this, Guarded([this] { AlignEntryStrip(); }));
}

bool TfDebts::eventFilter(QObject* watched, QEvent* event) {
    // Show is handled as well as Resize, so the first placement happens once the strip is on
    // screen. The event is passed on, not consumed.
    if (watched == pnlEntry && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) AlignEntryStrip();
    return QWidget::eventFilter(watched, event);
}

void TfDebts::AlignEntryStrip() {
    QHeaderView* header = sgDebts->horizontalHeader();
    // Pixels left between neighbouring fields; the label above a field spans the gap too.
    const int gap = 3;
    const int labelHeight = Label1->sizeHint().height();
    // fieldTop uses the same 2 px gap that CreateControls used for the strip height.
    const int fieldTop = labelHeight + 2, fieldHeight = pnlEntry->height() - fieldTop;
    auto left = [&](int column) {
        // Maps the section's left edge from the header viewport, through global coordinates, into
        // pnlEntry. This accounts for horizontal scrolling and for anything to the left of the
        // grid's viewport.
        return pnlEntry->mapFromGlobal(header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0))).x();
    };
    const QList<QPair<QLabel*, QWidget*>> fields = {{Label1, edDebtType}, {Label2, edCreditorName}, {Label3, edAPR},
                                                    {Label4, edBalance}, {Label5, edPayment}};
    for (int i = 0; i < fields.size(); ++i) {
        // The five fields map onto consecutive columns starting at colDebtType.
        const int column = colDebtType + i;
        // The field is the section width less the gap, but never under 16 px. For example, a
        // section of 120 gives a 117 px field under a 120 px label.
        const int x = left(column), width = std::max(16, header->sectionSize(column) - gap);
        fields[i].first->setGeometry(x, 0, width + gap, labelHeight);
        fields[i].second->setGeometry(x, fieldTop, width, fieldHeight);
    }
    // Both buttons start at the Move up column and sit side by side, each square to the field
    // height but at least 26 px wide. For example, a height of 24 gives two 26 px buttons, the
    // second at x + 28.
    const int x = left(colMoveUp);
    const int buttonWidth = std::max(fieldHeight, 26);
    btnAddUpdate->setGeometry(x, fieldTop, buttonWidth, fieldHeight);
    btnCancel->setGeometry(x + buttonWidth + 2, fieldTop, buttonWidth, fieldHeight);
}

void TfDebts::FormCreate() {
    // The query runs on the store's connection; the loads below need it.
    qryD = std::make_unique<TSqlQuery>(FStore.conSQLite);
    ResetEditor(TEditorMode::Add);
    // Resets the editor again and renumbers priorities before the first load, so the grid opens in
    // strategy order.
    RefreshDebtGridWithData();
    AttachHelpKey({edDebtType, edCreditorName, edAPR, edBalance, edPayment});
}

void TfDebts::WriteLog(const QString& text) {
    // The prefix marks which screen wrote the line.
    emit LogLine(QStringLiteral("fDebts --> ") + text);
}

void TfDebts::SetModifiedToTrue(const QString& sender) {
    MarkPlanModified(sender, [this](const QString& t) { WriteLog(t); });
}

void TfDebts::MakeThemeAdjustments() {
    // The colour is read as RGBA but name() writes #rrggbb, so any alpha is dropped. Only the five
    // prompt labels get it; the summary captions keep the default colour.
    const QString css = QStringLiteral("color: %1;").arg(QColor::fromRgba(TAppinfo::GetLabelFontColor()).name());
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5}) label->setStyleSheet(css);
}

double TfDebts::RequiredMinimumPayment(const QString& debtType, double APR, double Balance) {
    // Only the exact text "Credit Card" uses the card rule. Every other type, including "Loan",
    // uses the other one.
    const double suggested = debtType == QLatin1String("Credit Card") ? MinPaymentPlus1Percent(APR, Balance)
                                                                      : MinPaymentPlus5(APR, Balance);
    // The suggestion is raised to the app-wide minimum. For example, a suggested 12.40 with a
    // minimum allowed of 15 gives 15.
    return std::max(suggested, double(TAppinfo::GetMinPmtAllowed()));
}

// ---------------------------------------------------------------------------------------------
// Editor

void TfDebts::ResetEditor(TEditorMode mode) {
    // 0 marks Add mode; btnAddUpdateClick adds rather than updates while it stays 0.
    FRowID = 0;
    FMode = mode;
    edDebtType->setCurrentIndex(0);
    edCreditorName->clear();
    edAPR->setValue(0);
    edBalance->setValue(0);
    edPayment->setValue(0);
    ShowEditorMode(btnAddUpdate, mode);
    TakeFocusFrom(btnAddUpdate);
}

void TfDebts::LoadEditorFromRow(int row) {
    // The rowid comes from the grid cell's text; text that is not a number becomes 0.
    FRowID = int(GridCellValue(sgDebts, row, colRowID).toLongLong());
    // If the stored type is not one of the combo's items, findText gives -1 and the combo shows no
    // selection.
    edDebtType->setCurrentIndex(edDebtType->findText(GridCellValue(sgDebts, row, colDebtType), Qt::MatchExactly));
    // Shown whole even when an older file holds it longer than the limit: nothing is cut unseen.
    FLoadingName = true;
    edCreditorName->setText(GridCellValue(sgDebts, row, colCreditorName).trimmed());
    // Cleared straight after setText, so only changes made by that load are treated as loading.
    FLoadingName = false;
    // Text that is not a number reads as 0.
    edAPR->setValue(GridCellValue(sgDebts, row, colAPR).toDouble());
    edBalance->setValue(GridCellValue(sgDebts, row, colBalance).toDouble());
    edPayment->setValue(GridCellValue(sgDebts, row, colPayment).toDouble());
}

void TfDebts::CreditorNameRejected() {
    // A longer name loaded from an older file may be shortened freely: the toolkit validates no
    // edit of a text that was not valid already, and the Add/Update click refuses it instead.
    if (!FNameFitted || FLoadingName) return;
    // Said once the key press is over and the field has taken back the refused change; refusals
    // that come meanwhile (a held key) share the one message.
    if (FNameMessagePending) return;
    // Set before queuing, so any further refusals during this key press return at the check above.
    FNameMessagePending = true;
    // The queued call runs after the current event has finished, once the field has taken back the
    // refused change.
    QMetaObject::invokeMethod(this, Guarded([this] {
        // Cleared before the dialog, so a later, separate refusal can queue its own message.
        FNameMessagePending = false;
        KtMsgDialog(TdmSQLite::CreditorNameTooLong, 1);
        edCreditorName->setFocus();
    }), Qt::QueuedConnection);
}

void TfDebts::btnCancelClick() {
    ResetEditor(TEditorMode::Add);
    TakeFocusFrom(btnCancel, edDebtType);
}

void TfDebts::btnAddUpdateClick() {
    // The check is on the trimmed text, so a name of only spaces counts as blank.
    if (edCreditorName->text().trimmed().isEmpty()) {
        KtMsgDialog(kBlankValue, 1);
        edCreditorName->setFocus();
        return;
    }
    // Checks the trimmed text because that is the form that gets stored.
    if (!TdmSQLite::CreditorNameFits(edCreditorName->text().trimmed())) {
        KtMsgDialog(TdmSQLite::CreditorNameTooLong, 1);
        edCreditorName->setFocus();
        return;
    }
    // A number that is not one, or lies beyond a field's limits, is refused rather than cut.
    if (!CheckTypedFields({edAPR, edBalance, edPayment})) return;
    // Balance must be greater than 0; the APR may be 0.
    if (edBalance->value() <= 0) {
        KtMsgDialog(kZeroValue, 1);
        edBalance->setFocus();
        return;
    }
    const double required = RequiredMinimumPayment(edDebtType->currentText(), edAPR->value(), edBalance->value());
    // Whole cents make the comparison exact. For example, a typed 45.18 and a computed 45.179999
    // both round to 4518 and are accepted.
    if (Cents(edPayment->value()) < Cents(required)) {
        KtMsgDialogFmt(kPaymentTooLow, 1, QString::asprintf("%.2f", required));
        // The field is filled with the required payment, so the user can accept it with one more
        // click.
        edPayment->setValue(required);
        edPayment->setFocus();
        return;
    }

    // The write and the renumbering succeed together or not at all; on failure the entry strip
    // still holds what the user typed.
    const TdmSQLite::TDebtEntry debt{edDebtType->currentText(), edCreditorName->text().trimmed(), edAPR->value(),
                                     edBalance->value(), edPayment->value()};
    // Both calls receive the current order, for the renumbering mentioned above.
    if (FRowID != 0)
        FStore.UpdateDebt(FRowID, debt, TAppinfo::GetOrderBy());
    else
        FStore.AddDebt(debt, TAppinfo::GetOrderBy());
    // Also resets the editor to Add mode, which clears FRowID.
    ShowDebtsInOrder();
    edDebtType->setFocus();
    SetModifiedToTrue(btnAddUpdate->objectName());
}

// ---------------------------------------------------------------------------------------------
// Payoff order and the grid

QString TfDebts::OrderClause() const { return TdmSQLite::PayoffOrderClause(TAppinfo::GetOrderBy()); }

// Its return value is the number of rows loaded; ShowDebtsInOrder announces it and uses it to
// decide whether to read totals.
int TfDebts::LoadDebtGrid() {
    qryD->ClearParams();
    qryD->SetSQL(QStringLiteral(
        "SELECT rowid, Priority, DebtType, CreditorName, APR, Balance, Payment FROM Debts ORDER BY !ob;"));
    // The order is spliced in as text through the !ob macro, because a bound parameter can carry
    // only a value, not an ORDER BY expression.
    qryD->SetMacro(QStringLiteral("ob"), OrderClause());
    return FillGridFromQuery(sgDebts, *qryD);
}

void TfDebts::RefreshDebtGridWithData() {
    ResetEditor(TEditorMode::Add);
    // Renumbering runs on the store's connection before the grid is read, so the Priority column
    // shows 1..n in the new order.
    TdmSQLite::RenumberPriorities(FStore.conSQLite, TAppinfo::GetOrderBy());
    ShowDebtsInOrder();
}

void TfDebts::ShowDebtsInOrder() {
    ResetEditor(TEditorMode::Add);
    const int rows = LoadDebtGrid();
    emit DebtsShown(rows);
    // With no rows the summary skips the query and shows zeros.
    UpdateSummaryInformation(rows > 0);
}

void TfDebts::UpdateSummaryInformation(bool GetData) {
    double balance = 0, payment = 0;
    qint64 cards = 0, loans = 0;
    // With GetData false, or when the view returns no row, all four figures show 0.
    if (GetData) {
        qryD->ClearParams();
        qryD->SetSQL(QStringLiteral("SELECT Balance, Payment, Cards, Loans FROM View_Debts_Summary"));
        qryD->Open();
        if (!qryD->Eof()) {
            balance = qryD->FieldAsFloat(QStringLiteral("Balance"));
            payment = qryD->FieldAsFloat(QStringLiteral("Payment"));
            cards = qryD->FieldAsInteger(QStringLiteral("Cards"));
            loans = qryD->FieldAsInteger(QStringLiteral("Loans"));
        }
        qryD->Close();
    }
    // The totals go out as 4-decimal text and are formatted as the Whole column kind for display.
    lblBalanceValue->setText(FormatCellText(TColumnKind::Whole, QString::number(balance, 'f', 4)));
    lblPaymentValue->setText(FormatCellText(TColumnKind::Whole, QString::number(payment, 'f', 4)));
    lblCardsValue->setText(QString::number(cards));
    lblLoansValue->setText(QString::number(loans));
    // A screen reader reads the figure's name; its value goes with it as the description.
    for (QLabel* figure : {lblBalanceValue, lblPaymentValue, lblCardsValue, lblLoansValue})
        figure->setAccessibleDescription(figure->text());
}

void TfDebts::GridCellClick(const QString& column, int row) {
    // Clicks outside the loaded rows, for example on an empty grid, are ignored.
    if (row < 0 || row >= sgDebts->rowCount()) return;
    // The rowid is read before any reset or reload changes the grid.
    const int rowid = int(GridCellValue(sgDebts, row, colRowID).toLongLong());
    if (column == QLatin1String("colDelete")) {
        // The editor is reset before the question, so an edit in progress is dropped even if the
        // delete is declined.
        ResetEditor(TEditorMode::Add);
        if (!AskDeleteItem()) return;
        FStore.DeleteDebt(rowid, TAppinfo::GetOrderBy());
        ShowDebtsInOrder();
        SetModifiedToTrue(column);
    } else if (column == QLatin1String("colEdit")) {
        // Update mode comes first, because ResetEditor zeroes FRowID and LoadEditorFromRow then
        // sets it from the row.
        ResetEditor(TEditorMode::Update);
        LoadEditorFromRow(row);
        edDebtType->setFocus();
    } else if (column == QLatin1String("colMoveUp")) {
        // The first row cannot move up and the last cannot move down; such clicks do nothing.
        if (row > 0) MoveDebt(row, true, column);
    } else if (column == QLatin1String("colMoveDown")) {
        if (row < sgDebts->rowCount() - 1) MoveDebt(row, false, column);
    }
}

void TfDebts::GridHeaderClick(int column) {
    const int n = sgDebts->rowCount(), r = GridSelectedRow(sgDebts);
    // Does nothing with an empty grid or with no row selected.
    if (n == 0 || r < 0) return;
    const QString name = GridColumnName(sgDebts, column);
    if (name == QLatin1String("colMoveUp") && r > 0)
        MoveDebt(r, true, name);
    else if (name == QLatin1String("colMoveDown") && r < n - 1)
        MoveDebt(r, false, name);
}

void TfDebts::MoveDebt(int row, bool up, const QString& sender) {
    // The rowid and priority are read before ShowDebtsInOrder replaces the rows.
    const int rowid = int(GridCellValue(sgDebts, row, colRowID).toLongLong());
    const double priority = GridCellValue(sgDebts, row, colPriority).toDouble();
    // The current column is kept so the moved row can be selected in the same column.
    const int column = sgDebts->currentColumn();
    ResetEditor(TEditorMode::Add);
    // The new place, the switch to Custom and the renumbering land together: a failure leaves
    // the order and the strategy as they were.
    const bool switched = FStore.MoveDebt(rowid, priority, up);
    // Emitted only after the reload, so listeners see the grid in its new order.
    ShowDebtsInOrder();
    if (switched) emit StrategySwitchedToCustom();
    // Selects the row at its new position. For example, moving row 3 up selects row 2.
    SelectGridRow(sgDebts, up ? row - 1 : row + 1, column);
    SetModifiedToTrue(sender);
}
