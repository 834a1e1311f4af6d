/*
 * Runs the one-off payments screen: a date and a whole-number amount with Add/Update and Cancel
 * buttons above a grid of the OneOffPayments table, ordered by date and then rowid. FormCreate
 * creates qryO on the store's connection and must run before any load. Add, update and delete each
 * write through the store, reload the grid, then mark the plan modified, passing a callback that
 * emits PaymentsChanged. Every change to the editor's row id, date and amount goes through a
 * setter that also writes a log line.
 */
#include "f.Oneoffs.h"

#include "dm.SQLite.h"
#include "u.AppInfo.h"
#include "u.Clock.h"
#include "u.GetHelp.h"
#include "u.Messages.h"
#include "u.PaymentPlan.h"
#include "u.SlotGuard.h"
#include "u.Sql.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kZeroValue = QStringLiteral(
    "Sorry, we can't accept a value of 0 (zero).\r\nPlease enter a value greater than 0 (zero) and try again.");

}  // namespace

// Only builds widgets; the query and the first load wait for FormCreate.
TfOneoffs::TfOneoffs(TdmSQLite& store, QWidget* parent) : QWidget(parent), FStore(store) {
    setObjectName(QStringLiteral("fOneoffs"));
    CreateControls();
}

TfOneoffs::~TfOneoffs() = default;

void TfOneoffs::CreateControls() {
    auto* lyt = new QVBoxLayout(this);
    // No top margin, so the title sits at the top edge.
    lyt->setContentsMargins(4, 0, 4, 4);
    lyt->setSpacing(4);

    lblTitle = new QLabel(QStringLiteral("One-Off Payments"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lyt->addWidget(lblTitle);

    dtOneOffDate = new TDateField(this);
    dtOneOffDate->setObjectName(QStringLiteral("dtOneOffDate"));
    dtOneOffDate->setAccessibleName(QStringLiteral("One-off payment date"));
    dtOneOffDate->setAlignment(Qt::AlignCenter);

    nbOneOffAmount = new TNumberBox(0, kMaxOneOff, 0, this);
    nbOneOffAmount->setObjectName(QStringLiteral("nbOneOffAmount"));
    nbOneOffAmount->setAccessibleName(QStringLiteral("One-off payment amount"));
    // Wide enough for the largest amount, "1,000,000"; the date field takes the rest.
    nbOneOffAmount->setFixedWidth(nbOneOffAmount->sizeHint().width());

    btnAddUpdate = new QToolButton(this);
    btnAddUpdate->setObjectName(QStringLiteral("btnAddUpdate"));
    btnAddUpdate->setIconSize(QSize(18, 18));
    // A fixed 24 px square keeps both buttons the same size whatever the strip's height.
    btnAddUpdate->setFixedSize(24, 24);
    btnAddUpdate->setAutoRaise(true);
    btnAddUpdate->setFocusPolicy(Qt::StrongFocus);
    btnCancel = new QToolButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setIconSize(QSize(18, 18));
    btnCancel->setFixedSize(24, 24);
    btnCancel->setAutoRaise(true);
    btnCancel->setFocusPolicy(Qt::StrongFocus);
    SetupCancelButton(btnCancel);
    ShowEditorMode(btnAddUpdate, TEditorMode::Add);

    auto* strip = new QHBoxLayout();
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    // Stretch factor 1 gives the date field all the width the fixed amount box and buttons leave.
    strip->addWidget(dtOneOffDate, 1);
    strip->addWidget(nbOneOffAmount);
    strip->addWidget(btnAddUpdate);
    strip->addWidget(btnCancel);
    lyt->addLayout(strip);

    sgPayments = new QTableWidget(this);
    sgPayments->setObjectName(QStringLiteral("sgPayments"));
    sgPayments->setAccessibleName(QStringLiteral("One-off payments grid"));
    // GridCellValue reads cells by colRowID, colStartDate and colAmount, so this column order must
    // stay in step with those indexes.
    SetupGrid(sgPayments,
              {
                  ActionColumn(QStringLiteral("colDelete"), iiDelete, QStringLiteral("Delete payment")),
                  KeyColumn(QStringLiteral("colRowID"), QStringLiteral("RowId"), QStringLiteral("rowid")),
                  DataColumn(QStringLiteral("colStartDate"), QStringLiteral("Date"), TColumnKind::Date,
                             QStringLiteral("OneOffDate"), 90, 90, 90),
                  DataColumn(QStringLiteral("colAmount"), QStringLiteral("Amount"), TColumnKind::Whole,
                             QStringLiteral("OneOffPayment"), 74, 74, 74),
                  ActionColumn(QStringLiteral("colEdit"), iiEdit, QStringLiteral("Edit payment")),
              },
              true);
    lyt->addWidget(sgPayments, 1);

    setTabOrder(dtOneOffDate, nbOneOffAmount);
    setTabOrder(nbOneOffAmount, btnAddUpdate);
    setTabOrder(btnAddUpdate, btnCancel);
    setTabOrder(btnCancel, sgPayments);

    connect(btnAddUpdate, &QToolButton::clicked, this, Guarded([this] { btnAddUpdateClick(); }));
    connect(btnCancel, &QToolButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    OnGridCellClick(sgPayments, [this](const QString& column, int row) { sgPaymentsCellClick(column, row); });
}

void TfOneoffs::FormCreate() {
    // Created here rather than in the constructor; SQLDataToGrid needs it.
    qryO = std::make_unique<TSqlQuery>(FStore.conSQLite);
    ResetEditor(TEditorMode::Add);
    SQLDataToGrid();
    // Unlike the debts screen, the grid here also takes the help key.
    AttachHelpKey({dtOneOffDate, nbOneOffAmount, sgPayments});
}

void TfOneoffs::WriteLog(const QString& text) {
    emit LogLine(QStringLiteral("fOneOffs --> ") + text);
}

void TfOneoffs::SetModifiedToTrue(const QString& sender) {
    // The third argument is the callback that emits PaymentsChanged.
    MarkPlanModified(sender, [this](const QString& t) { WriteLog(t); }, [this] { emit PaymentsChanged(); });
}

// ---------------------------------------------------------------------------------------------
// Editor state: every setting is logged.

void TfOneoffs::SetRowID(int value) {
    FRowID = value;
    // 0 means Add mode; btnAddUpdateClick adds rather than updates while it stays 0.
    WriteLog(QStringLiteral("FRowID set to ") + QString::number(value));
}

void TfOneoffs::SetDate(const QDate& value) {
    dtOneOffDate->SetDate(value);
    // The date is logged in the engine's text form.
    WriteLog(QStringLiteral("DateEdit1.Date set to ") + EngineDateText(value));
}

void TfOneoffs::SetAmount(double value) {
    nbOneOffAmount->setValue(value);
    // Written out in full: 100000, never 1e+05.
    WriteLog(QStringLiteral("NumberBox1.Value set to ") + QString::number(value, 'f', QLocale::FloatingPointShortest));
}

void TfOneoffs::ResetEditor(TEditorMode mode) {
    // The mode is set first; each setter then logs the value it resets, with the date set to
    // today's date from TClock.
    FMode = mode;
    SetRowID(0);
    SetDate(TClock::Today());
    SetAmount(0);
    ShowEditorMode(btnAddUpdate, mode);
    TakeFocusFrom(btnAddUpdate);
}

void TfOneoffs::LoadEditorFromRow(int row) {
    SetRowID(int(GridCellValue(sgPayments, row, colRowID).toLongLong()));
    // An empty or unreadable date falls back to today rather than leaving the field invalid.
    const QDate date = ParseISODate(GridCellValue(sgPayments, row, colStartDate));
    SetDate(date.isValid() ? date : TClock::Today());
    // The amount is rounded to a whole number before it is shown. For example, 250.6 becomes 251.
    SetAmount(double(std::llround(GridCellValue(sgPayments, row, colAmount).toDouble())));
}

// ---------------------------------------------------------------------------------------------

void TfOneoffs::SQLDataToGrid() {
    qryO->ClearParams();
    // rowid breaks ties, so payments on the same date keep a stable order.
    qryO->SetSQL(QStringLiteral("SELECT rowid, OneOffDate, OneOffPayment FROM OneOffPayments ORDER BY OneOffDate, rowid;"));
    FillGridFromQuery(sgPayments, *qryO);
}

void TfOneoffs::btnCancelClick() {
    ResetEditor(TEditorMode::Add);
    TakeFocusFrom(btnCancel, dtOneOffDate);
}

void TfOneoffs::btnAddUpdateClick() {
    // An impossible date or an amount beyond the limit is refused rather than changed.
    if (!CheckTypedFields({dtOneOffDate, nbOneOffAmount})) return;
    // An amount of 0 or less is refused; CheckTypedFields has already checked the limits.
    if (nbOneOffAmount->value() <= 0) {
        KtMsgDialog(kZeroValue, 1);
        nbOneOffAmount->setFocus();
        return;
    }
    // A nonzero FRowID updates that payment; 0 adds a new one.
    if (FRowID != 0)
        FStore.UpdateOneOff(FRowID, dtOneOffDate->date(), nbOneOffAmount->value());
    else
        FStore.AddOneOff(dtOneOffDate->date(), nbOneOffAmount->value());
    // The editor goes back to Add before the reload, so the next entry starts empty.
    ResetEditor(TEditorMode::Add);
    SQLDataToGrid();
    SetModifiedToTrue(btnAddUpdate->objectName());
}

void TfOneoffs::sgPaymentsCellClick(const QString& column, int row) {
    // Clicks outside the loaded rows are ignored.
    if (row < 0 || row >= sgPayments->rowCount()) return;
    if (column == QLatin1String("colDelete")) {
        // The rowid is read before the reset and the reload can change the grid.
        const int rowid = int(GridCellValue(sgPayments, row, colRowID).toLongLong());
        // The editor is reset before the question, so an edit in progress is dropped even if the
        // delete is declined.
        ResetEditor(TEditorMode::Add);
        if (!AskDeleteItem()) return;
        FStore.DeleteOneOff(rowid);
        SQLDataToGrid();
        SetModifiedToTrue(column);
    } else if (column == QLatin1String("colEdit")) {
        // Update mode is set first, because ResetEditor zeroes the row id and LoadEditorFromRow
        // then sets it from the row.
        ResetEditor(TEditorMode::Update);
        LoadEditorFromRow(row);
    }
}
