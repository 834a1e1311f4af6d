/*
 * Builds the plan settings panel and its month field, and keeps Plan row 1 in step with what the
 * panel shows. TMonthEdit is a QDateEdit that cannot be typed into: keys and clicks open its
 * calendar popup, and a filter on the popup window emits PickerClosed whenever it hides. TfPlan
 * creates the fields, and FormCreate loads the row through qryP while FHandlersAttached is still
 * false, so loading writes nothing; only then does it attach the handlers. Each handler checks the
 * committed value, writes it through FStore, marks the app modified, logs, and emits PlanChanged
 * or StrategyChanged. The flags FNameTyped, FPledgeTyped, FPledgeRefused and FPledgeShownOnly
 * record whether a field's text was typed, refused or only shown, and so decide which of Enter,
 * leaving the field, a program setText or a focus-out stores it.
 */
#include "f.Plan.h"

#include "u.PaymentPlan.h"

#include "dm.SQLite.h"
#include "u.AmountText.h"
#include "u.AppInfo.h"
#include "u.GetHelp.h"
#include "u.Grid.Utils.h"
#include "u.KTCalcs.h"
#include "u.Messages.h"
#include "u.SlotGuard.h"
#include "u.Sql.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shown whenever a blank name or pledge is refused, both on a field commit and in
// SQLControlsToDatabase.
const QString kBlankValue = QStringLiteral("Sorry, we can't accept a blank value.\r\nPlease enter a value and try again.");
// Put in place of a blank name; because the program sets it, the textChanged path stores it like
// any other name.
const QString kNameReplacement = QStringLiteral("Plan Name goes here");

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMonthEdit

TMonthEdit::TMonthEdit(QWidget* parent) : QDateEdit(parent) {
    // A fixed English locale, so the "MMMM yyyy" format shows English month names whatever the
    // system language.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("MMMM yyyy"));
    setFocusPolicy(Qt::StrongFocus);
    // Read-only text, so the date can change only through the calendar popup.
    lineEdit()->setReadOnly(true);
    // A click on the text opens the picker like a click on the arrow.
    lineEdit()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The popup window exists only once the calendar widget does, so it is looked up on each opening;
// comparing with FPopup installs the filter once per popup window, not once per opening.
void TMonthEdit::WatchPicker() {
    QWidget* popup = calendarWidget() ? calendarWidget()->window() : nullptr;
    if (popup && popup != FPopup) {
        FPopup = popup;
        FPopup->installEventFilter(this);
    }
}

// Opens the popup under the field. If that would run past the bottom of the screen's available
// area, it goes above the field instead. X is clamped so the right edge stays on screen; for
// example, with an available width of 0..1919 and a popup 300 wide, a field at x 1800 puts the
// popup at 1619. The qMax keeps the upper bound at or above the left edge when the popup is wider
// than the screen.
void TMonthEdit::ShowPicker() {
    QCalendarWidget* calendar = calendarWidget();
    if (!calendar) return;
    WatchPicker();
    // The calendar opens on the month the field shows, not on the last one browsed.
    calendar->setSelectedDate(date());
    QWidget* popup = calendar->window();
    popup->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        if (pos.y() + popup->height() > avail.bottom()) pos.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
        pos.setX(qBound(avail.left(), pos.x(), qMax(avail.left(), avail.right() - popup->width())));
    }
    popup->move(pos);
    popup->show();
    // The calendar takes the focus so the arrow keys move through its days.
    calendar->setFocus(Qt::PopupFocusReason);
}

void TMonthEdit::keyPressEvent(QKeyEvent* event) {
    // The date is chosen in the drop-down only; these keys open it for keyboard users.
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            ShowPicker();
            event->accept();
            return;
        case Qt::Key_Down:
        case Qt::Key_Up:
            // Alt+Down and Alt+Up are the usual drop-down keys; plain arrows fall through to
            // ignore(), so they never step the month.
            if (event->modifiers() & Qt::AltModifier) {
                ShowPicker();
                event->accept();
                return;
            }
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab without Shift moves forward; Backtab or Shift+Tab moves back, through the
            // QWidget version below.
            focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            event->accept();
            return;
        default:
            break;
    }
    // Every other key goes to the parent, so no typing or stepping ever changes the date.
    event->ignore();
}

// A left click anywhere opens the picker. Every button is accepted, so QDateEdit's own press
// handling (section stepping) never runs.
void TMonthEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        ShowPicker();
    }
    event->accept();
}

// Goes straight to QWidget's version, skipping QDateEdit's, which would move between the date's
// sections.
bool TMonthEdit::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

// The wheel never steps the month; the ignored event can go on to the window around the field.
void TMonthEdit::wheelEvent(QWheelEvent* event) { event->ignore(); }

void TMonthEdit::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    // No highlighted month or year: the text is not edited here.
    QMetaObject::invokeMethod(this, [this] { lineEdit()->deselect(); }, Qt::QueuedConnection);
}

bool TMonthEdit::eventFilter(QObject* watched, QEvent* event) {
    // A Hide covers both a picked date and a dismissed popup, so PickerClosed fires either way.
    if (watched == FPopup && event->type() == QEvent::Hide) emit PickerClosed();
    return QDateEdit::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// TfPlan

TfPlan::TfPlan(TdmSQLite& store, QWidget* parent) : QWidget(parent), FStore(store) {
    setObjectName(QStringLiteral("fPlan"));
    CreateControls();
}

TfPlan::~TfPlan() = default;

void TfPlan::CreateControls() {
    auto* lyt = new QVBoxLayout(this);
    lyt->setContentsMargins(8, 4, 8, 4);
    lyt->setSpacing(2);

    // Makes a label for a field; setBuddy ties the caption to the field it names.
    auto caption = [&](const QString& name, const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setContentsMargins(0, 4, 0, 0);
        label->setBuddy(buddy);
        return label;
    };

    edPlanName = new QLineEdit(this);
    edPlanName->setObjectName(QStringLiteral("edPlanName"));
    edPlanName->setAccessibleName(QStringLiteral("Plan name"));

    dtStartMonth = new TMonthEdit(this);
    dtStartMonth->setObjectName(QStringLiteral("dtStartMonth"));
    dtStartMonth->setAccessibleName(QStringLiteral("Start month"));
    // The month field also ignores the wheel itself; the guard keeps an unfocused field from
    // taking it.
    WheelOnlyWhenFocused(dtStartMonth);
    dtStartMonth->setAccessibleDescription(QStringLiteral("Press Space to choose the month from a calendar"));

    cbPayoffStrategy = new QComboBox(this);
    cbPayoffStrategy->setObjectName(QStringLiteral("cbPayoffStrategy"));
    cbPayoffStrategy->setAccessibleName(QStringLiteral("Payoff strategy"));
    WheelOnlyWhenFocused(cbPayoffStrategy);
    // These texts must match the Strategy values stored in Plan: SQLDataToControls, SetStrategy
    // and ShowStrategySwitchedToCustom find items by exact text.
    cbPayoffStrategy->addItems({QStringLiteral("Avalanche"), QStringLiteral("Snowball"), QStringLiteral("Custom")});
    cbPayoffStrategy->setCurrentIndex(0);

    edPledgeMoney = new QLineEdit(QStringLiteral("0"), this);
    edPledgeMoney->setObjectName(QStringLiteral("edPledgeMoney"));
    edPledgeMoney->setAccessibleName(QStringLiteral("Pledge money per month"));
    // Any text may be typed: a keystroke filter would turn "12.50" into 1250 without a word.
    // What the field does not take is refused when the entry is committed (PledgeValue).
    edPledgeMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    rbImmediate = new QRadioButton(QStringLiteral("Immediate"), this);
    rbImmediate->setObjectName(QStringLiteral("rbImmediate"));
    rbImmediate->setAccessibleName(QStringLiteral("Plan type Immediate"));
    rbImmediate->setChecked(true);
    rbDeferred = new QRadioButton(QStringLiteral("Deferred"), this);
    rbDeferred->setObjectName(QStringLiteral("rbDeferred"));
    rbDeferred->setAccessibleName(QStringLiteral("Plan type Deferred"));
    // The group is exclusive, so exactly one of the two is checked once one is. Only rbImmediate's
    // toggled is connected; it fires on either switch, since checking one unchecks the other.
    auto* group = new QButtonGroup(this);
    group->addButton(rbImmediate);
    group->addButton(rbDeferred);

    lblPlanName = caption(QStringLiteral("lblPlanName"), QStringLiteral("Plan Name"), edPlanName);
    lblStartMonth = caption(QStringLiteral("lblStartMonth"), QStringLiteral("Start Month"), dtStartMonth);
    lblStrategy = caption(QStringLiteral("lblStrategy"), QStringLiteral("Payoff Strategy"), cbPayoffStrategy);
    lblPledgeMoney = caption(QStringLiteral("lblPledgeMoney"), QStringLiteral("Pledge Money"), edPledgeMoney);

    // Each caption sits directly above its own field.
    for (auto [label, field] : {std::pair<QLabel*, QWidget*>{lblPlanName, edPlanName}, {lblStartMonth, dtStartMonth},
                                {lblStrategy, cbPayoffStrategy}, {lblPledgeMoney, edPledgeMoney}}) {
        lyt->addWidget(label);
        lyt->addWidget(field);
    }
    auto* types = new QHBoxLayout();
    types->setContentsMargins(0, 8, 0, 0);
    types->setSpacing(16);
    types->addWidget(rbImmediate);
    types->addWidget(rbDeferred);
    types->addStretch(1);
    lyt->addLayout(types);
    lyt->addStretch(1);

    // The tab order follows the visual order, from top to bottom.
    setTabOrder(edPlanName, dtStartMonth);
    setTabOrder(dtStartMonth, cbPayoffStrategy);
    setTabOrder(cbPayoffStrategy, edPledgeMoney);
    setTabOrder(edPledgeMoney, rbImmediate);
    setTabOrder(rbImmediate, rbDeferred);

    // The typing handlers stay attached; the change handlers run only while attached
    // (EnableOnChangeEvents / DisableOnChangeEvents).
    connect(edPlanName, &QLineEdit::textEdited, this, Guarded([this] { edPlanNameTyping(); }));
    // textEdited fires only for keystrokes, so the typing flags are never set by text the program
    // puts in.
    connect(edPledgeMoney, &QLineEdit::textEdited, this, Guarded([this] { edPledgeMoneyTyping(); }));

    // A user's edit counts when committed with Enter or by leaving the field; a text set by the
    // program (the line edit is then not "modified") counts at once.
    connect(edPlanName, &QLineEdit::returnPressed, this, Guarded([this] {
        // Enter commits even when nothing was typed since the last commit.
        if (FHandlersAttached) PlanNameChange(edPlanName);
    }));
    connect(edPlanName, &QLineEdit::editingFinished, this, Guarded([this] {
        // editingFinished also fires after Enter and on any focus loss. PlanNameChange clears
        // FNameTyped, so that second call, or a leave with nothing typed, stores nothing.
        if (FHandlersAttached && FNameTyped) PlanNameChange(edPlanName);
    }));
    connect(edPlanName, &QLineEdit::textChanged, this, Guarded([this] {
        // setText clears isModified, so a false value means the program set the text, for example
        // kNameReplacement from PlanNameChange; such text is stored at once.
        if (FHandlersAttached && !edPlanName->isModified()) PlanNameChange(edPlanName);
    }));
    connect(edPledgeMoney, &QLineEdit::returnPressed, this, Guarded([this] {
        if (FHandlersAttached) PledgeMoneyChange(edPledgeMoney);
    }));
    connect(edPledgeMoney, &QLineEdit::editingFinished, this, Guarded([this] {
        // The same rule as for the name: a leave stores the pledge only when something was typed
        // since the last commit.
        if (FHandlersAttached && FPledgeTyped) PledgeMoneyChange(edPledgeMoney);
    }));
    // A refused pledge left as it was reports no edit when the field is left: watched here.
    edPledgeMoney->installEventFilter(this);
    connect(edPledgeMoney, &QLineEdit::textChanged, this, Guarded([this] {
        // For example, SetPledgeMoney("0") after a blank pledge is stored through this path. Text
        // that does not change fires nothing, which is why SetPledgeMoney has its own storeShown
        // case.
        if (FHandlersAttached && !edPledgeMoney->isModified()) PledgeMoneyChange(edPledgeMoney);
    }));
    connect(dtStartMonth, &TMonthEdit::PickerClosed, this, Guarded([this] {
        // The month is committed only when the picker closes, never while dates are being browsed.
        if (FHandlersAttached) StartMonthClosePicker(dtStartMonth);
    }));
    connect(cbPayoffStrategy, &QComboBox::currentIndexChanged, this, Guarded([this] {
        // Also fires for SetStrategy and for loading; during loading the handlers are detached, so
        // nothing is stored then.
        if (FHandlersAttached) PayoffStrategyChange(cbPayoffStrategy);
    }));
    connect(rbImmediate, &QRadioButton::toggled, this, Guarded([this] {
        // Fires for both a check and an uncheck of rbImmediate, so either choice reaches
        // PlanTypeChange once.
        if (FHandlersAttached) PlanTypeChange(rbImmediate);
    }));
}

void TfPlan::FormCreate() {
    // The query runs on the store's connection and is made here rather than in the constructor.
    qryP = std::make_unique<TSqlQuery>(FStore.conSQLite);
    SQLDataToControls();
    EnableOnChangeEvents();
    AttachHelpKey({edPlanName, dtStartMonth, cbPayoffStrategy, edPledgeMoney, rbImmediate, rbDeferred});
}

// Both only flip the flag that every change lambda, SetPledgeMoney and eventFilter read; the
// connections themselves stay in place.
void TfPlan::DisableOnChangeEvents() { FHandlersAttached = false; }
void TfPlan::EnableOnChangeEvents() { FHandlersAttached = true; }

QString TfPlan::GetPlanName() const { return edPlanName->text(); }

void TfPlan::SetPlanName(const QString& value) {
    edPlanName->setText(value);
    // Text the program set is not typed text, so a later leave of the field does not store it
    // again.
    FNameTyped = false;
}

void TfPlan::SetPledgeMoney(const QString& value) {
    // A pledge only shown so far leaves no text change behind to store it: stored here instead.
    const bool storeShown = FPledgeShownOnly && FHandlersAttached && edPledgeMoney->text() == value;
    FPledgeShownOnly = false;
    edPledgeMoney->setText(value);
    FPledgeTyped = false;
    FPledgeRefused = false;
    if (storeShown) PledgeMoneyChange(edPledgeMoney);
}

void TfPlan::ShowPledgeMoney(const QString& value) {
    // Detached only around setText so textChanged stores nothing; the earlier state is put back
    // rather than forced on.
    const bool attached = FHandlersAttached;
    FHandlersAttached = false;
    edPledgeMoney->setText(value);
    FHandlersAttached = attached;
    FPledgeTyped = false;
    FPledgeRefused = false;
    FPledgeShownOnly = true;
}

void TfPlan::SetStrategyToCustom() { SetStrategy(QStringLiteral("Custom")); }

void TfPlan::SetStrategy(const QString& strategy) {
    const int index = cbPayoffStrategy->findText(strategy, Qt::MatchExactly);
    // Setting the index already current emits no change, so it is skipped; an unknown text (index
    // -1) leaves the list as it is.
    if (index >= 0 && cbPayoffStrategy->currentIndex() != index) cbPayoffStrategy->setCurrentIndex(index);
}

void TfPlan::MakeThemeAdjustments() {
    // The label colour comes from the app info as an ARGB value, written as a "#rrggbb" name in
    // the style sheet.
    const QString css = QStringLiteral("color: %1;").arg(QColor::fromRgba(TAppinfo::GetLabelFontColor()).name());
    for (QLabel* label : {lblPlanName, lblPledgeMoney, lblStartMonth, lblStrategy}) label->setStyleSheet(css);
}

// The checked button's own text is what goes into PlanType; SQLDataToControls matches it back the
// same way.
QString TfPlan::PlanTypeText() const { return rbDeferred->isChecked() ? rbDeferred->text() : rbImmediate->text(); }

void TfPlan::WriteLog(const QString& text) {
    emit LogLine(QStringLiteral("fPlan --> ") + text);
}

void TfPlan::SetModifiedToTrue(QObject* Sender) {
    TAppinfo::SetModified(true);
    WriteLog(QStringLiteral("Inside SetModifiedToTrue --> ") + Sender->objectName() +
             QStringLiteral(" updated the database"));
}

// TAppinfo::OrderBy holds the ORDER BY that matches the strategy.
void TfPlan::SetOrderByFromStrategy(const QString& strategy) { TAppinfo::OrderBy = OrderByForStrategy(strategy); }

// Commits only fields typed into and not yet committed, and nothing while the handlers are
// detached.
void TfPlan::CommitTyped() {
    if (!FHandlersAttached) return;
    if (FNameTyped) PlanNameChange(edPlanName);
    if (FPledgeTyped) PledgeMoneyChange(edPledgeMoney);
}

// ---------------------------------------------------------------------------------------------

void TfPlan::SQLDataToControls() {
    qryP->ClearParams();
    // The plan is always row 1; FRowID is taken from what the row returns.
    qryP->SetSQL(QStringLiteral(
        "SELECT RowID, PlanId, PlanName, StartDate, Strategy, PledgeMoney, PlanType FROM Plan WHERE RowID = 1;"));
    qryP->Open();
    // With no row, the controls keep their defaults and FRowID stays 1.
    if (qryP->Eof()) {
        qryP->Close();
        return;
    }
    FRowID = int(qryP->FieldAsInteger(QStringLiteral("RowID")));
    TAppinfo::SetPlanID(int(qryP->FieldAsInteger(QStringLiteral("PlanId"))));
    const QString name = qryP->FieldAsString(QStringLiteral("PlanName"));
    // A date that fails to parse is invalid and leaves the field's date unchanged.
    const QDate start = ParseISODate(qryP->FieldAsString(QStringLiteral("StartDate")));
    const QString strategy = qryP->FieldAsString(QStringLiteral("Strategy"));
    const double pledge = qryP->FieldAsFloat(QStringLiteral("PledgeMoney"));
    const QString planType = qryP->FieldAsString(QStringLiteral("PlanType"));
    qryP->Close();

    SetPlanName(name);
    if (start.isValid()) dtStartMonth->setDate(start);
    // A stored strategy missing from the list gives index -1, which leaves the list with no item
    // chosen.
    cbPayoffStrategy->setCurrentIndex(cbPayoffStrategy->findText(strategy, Qt::MatchExactly));
    // A plain SetPledgeMoney: the field now shows the stored amount, not a trial.
    SetPledgeMoney(PledgeMoneyText(pledge));
    // A PlanType matching neither button leaves the radio buttons as they were.
    if (planType == rbImmediate->text())
        rbImmediate->setChecked(true);
    else if (planType == rbDeferred->text())
        rbDeferred->setChecked(true);
    // OrderBy follows the stored strategy, so the debts are listed in that strategy's order.
    SetOrderByFromStrategy(strategy);
}

void TfPlan::SQLControlsToDatabase() {
    // Save must never store a blank name or pledge: the same refusal as when the field is left.
    const bool attached = FHandlersAttached;
    // Detached so the replacements below do not each store themselves; SetPlanSettings at the end
    // writes every value in one go.
    FHandlersAttached = false;
    if (edPlanName->text().trimmed().isEmpty()) {
        KtMsgDialog(kBlankValue, 1);
        SetPlanName(kNameReplacement);
    }
    QString message;
    // Worked out before the blank check; a blank field is handled first and overrides it.
    std::optional<double> pledge = PledgeValue(&message);
    if (edPledgeMoney->text().trimmed().isEmpty()) {
        KtMsgDialog(kBlankValue, 1);
        SetPledgeMoney(QStringLiteral("0"));
        pledge = 0;
    } else if (!pledge) {
        // A pledge the field does not take keeps the one stored last.
        KtMsgDialog(message, 1);
        // qryP is shared by all of the panel's statements, so it is closed and cleared before each
        // new one.
        qryP->Close();
        qryP->ClearParams();
        qryP->SetSQL(QStringLiteral("SELECT PledgeMoney FROM Plan WHERE RowID = :rid;"));
        qryP->Bind(QStringLiteral(":rid"), FRowID);
        qryP->Open();
        // With no row, the kept pledge is 0.
        const double stored = qryP->Eof() ? 0 : qryP->FieldAsFloat(QStringLiteral("PledgeMoney"));
        qryP->Close();
        SetPledgeMoney(PledgeMoneyText(stored));
        pledge = stored;
    }
    FHandlersAttached = attached;

    // Every typed value is about to be stored, so no leave of a field should store it again.
    FNameTyped = false;
    FPledgeTyped = false;
    // pledge is set on every branch (the valid value, 0 for a blank, or the stored amount for a
    // refusal), so the dereference always has a value.
    FStore.SetPlanSettings({edPlanName->text(), dtStartMonth->date(), cbPayoffStrategy->currentText(), *pledge,
                            PlanTypeText()});
}

// ---------------------------------------------------------------------------------------------
// Change handlers

void TfPlan::edPlanNameTyping() {
    // Only the first keystroke changes the modified mark; later ones find it already set.
    FNameTyped = true;
    if (!TAppinfo::GetModified()) TAppinfo::SetModified(true);
}

void TfPlan::edPledgeMoneyTyping() {
    FPledgeTyped = true;
    if (!TAppinfo::GetModified()) TAppinfo::SetModified(true);
}

// Stores the trimmed name, while the field keeps the text as typed. For a blank name, the
// replacement's setText changes the text with isModified false, so textChanged re-enters this
// method and stores it; the focus and selection then let the person type over it.
void TfPlan::PlanNameChange(QObject* Sender) {
    FNameTyped = false;
    const QString name = edPlanName->text().trimmed();
    if (!name.isEmpty()) {
        FStore.SetPlanName(name);
        SetModifiedToTrue(Sender);
        return;
    }
    KtMsgDialog(kBlankValue, 1);
    SetPlanName(kNameReplacement);  // a change like any other: stored and logged
    edPlanName->setFocus();
    edPlanName->selectAll();
}

void TfPlan::StartMonthClosePicker(QObject* Sender) {
    // Keyboard users carry on with the next field.
    if (dtStartMonth->hasFocus()) cbPayoffStrategy->setFocus(Qt::OtherFocusReason);
    const QDate chosen = dtStartMonth->date();
    // A month StartDateFits refuses is not stored; the message names the chosen month.
    if (!StartDateFits(chosen)) {
        // Refused: the field shows the stored month again, and nothing is stored.
        qryP->Close();
        qryP->ClearParams();
        qryP->SetSQL(QStringLiteral("SELECT StartDate FROM Plan WHERE RowID = :rid;"));
        qryP->Bind(QStringLiteral(":rid"), FRowID);
        qryP->Open();
        const QDate stored = qryP->Eof() ? QDate() : ParseISODate(qryP->FieldAsString(QStringLiteral("StartDate")));
        qryP->Close();
        // With no stored month, or one that fails to parse, the field keeps the refused month.
        if (stored.isValid()) dtStartMonth->setDate(stored);
        KtMsgDialog(StartDateTooLateText(chosen), 1);
        return;
    }
    FStore.SetStartMonth(chosen);
    SetModifiedToTrue(Sender);
    // Emitted only after the new month is stored.
    emit PlanChanged();
}

// A choice made on the list is stored, and the debts are renumbered in its order.
void TfPlan::PayoffStrategyChange(QObject* Sender) { StrategyChange(Sender, true); }

// If the list already shows Custom, nothing happens. Otherwise the handlers are detached while
// switching, so currentIndexChanged cannot reach PayoffStrategyChange and store or renumber again;
// StrategyChange with storeIt false then marks the plan modified and logs.
void TfPlan::ShowStrategySwitchedToCustom() {
    const int custom = cbPayoffStrategy->findText(QStringLiteral("Custom"), Qt::MatchExactly);
    if (cbPayoffStrategy->currentIndex() == custom) return;
    const bool attached = FHandlersAttached;
    FHandlersAttached = false;
    cbPayoffStrategy->setCurrentIndex(custom);
    FHandlersAttached = attached;
    StrategyChange(cbPayoffStrategy, false);
}

void TfPlan::StrategyChange(QObject* Sender, bool storeIt) {
    // The blank log lines set the strategy change apart in the log.
    WriteLog(QString());
    WriteLog(QStringLiteral("Begin PayoffStrategyChange( Sender: TObject )"));
    const QString strategy = cbPayoffStrategy->currentText();
    // The modified mark comes before the store and the signal.
    SetModifiedToTrue(Sender);
    if (storeIt) {
        // The stored strategy and the debts' order change together or not at all.
        FStore.ChangeStrategy(strategy, OrderByForStrategy(strategy));
        emit StrategyChanged(strategy);
    }
    // Logs TAppinfo::OrderBy as it stands at this point, after any store above.
    WriteLog(QStringLiteral("SQL ORDER BY = ") + TAppinfo::OrderBy);
    WriteLog(QStringLiteral("End PayoffStrategyChange( Sender: TObject )"));
    WriteLog(QString());
}

// Program text, such as a stored "1250.75", is read as a plain number. Text that is negative, not
// finite, over kMaxPledge or unparsable falls through to the typed rule. Typed text is read by
// ReadTypedAmount under a rule of 0 to kMaxPledge with 0 decimals, and the refusal text goes into
// message.
std::optional<double> TfPlan::PledgeValue(QString* message) const {
    const QString text = edPledgeMoney->text();
    // A text the program put there (a stored amount, the Goalpost's choice) is its own number,
    // even a stored amount with decimals; what the person typed is read as the field's rule says.
    if (!edPledgeMoney->isModified()) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok && std::isfinite(v) && v >= 0 && v <= kMaxPledge) return v;
    }
    // Whole currency units, as the plan's column holds them.
    const TTypedAmount typed = ReadTypedAmount(text, {QStringLiteral("pledge money"), 0, kMaxPledge, 0});
    if (message) *message = typed.Message;
    return typed.Value;
}

bool TfPlan::eventFilter(QObject* watched, QEvent* event) {
    // Acts only while a refused pledge stands untouched. Once it is retyped, FPledgeTyped is set
    // and editingFinished does the commit instead.
    if (watched == edPledgeMoney && event->type() == QEvent::FocusOut && FHandlersAttached && FPledgeRefused &&
        !FPledgeTyped) {
        // Not when a dialog or a menu takes the focus for a moment: only when the person leaves.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            RunGuarded([this] { PledgeMoneyChange(edPledgeMoney); });
    }
    // The event goes on as usual; this filter only watches it.
    return QWidget::eventFilter(watched, event);
}

void TfPlan::PledgeMoneyChange(QObject* Sender) {
    // Both flags are cleared first; the refusal path below sets FPledgeRefused again when needed.
    FPledgeTyped = false;
    FPledgeRefused = false;
    if (edPledgeMoney->text().trimmed().isEmpty()) {
        KtMsgDialog(kBlankValue, 1);
        // "   " becoming "0" is a text change with isModified false, so textChanged re-enters this
        // method and stores 0.
        SetPledgeMoney(QStringLiteral("0"));  // stored by the nested change
        return;
    }
    QString message;
    const std::optional<double> pledge = PledgeValue(&message);
    if (!pledge) {
        // Nothing is written; the text stays, selected, to be corrected, and leaving the field
        // checks it again.
        KtMsgDialog(message, 1);
        // Marks the refusal, so leaving the field with the text untouched checks it again through
        // eventFilter.
        FPledgeRefused = true;
        edPledgeMoney->setFocus(Qt::OtherFocusReason);
        edPledgeMoney->selectAll();
        // Once more after the field has handled a focus change under way (leaving it deselects).
        QMetaObject::invokeMethod(edPledgeMoney, [this] { edPledgeMoney->selectAll(); }, Qt::QueuedConnection);
        return;
    }
    // Only an accepted pledge reaches the store.
    FStore.SetPledgeMoney(*pledge);
    SetModifiedToTrue(Sender);
    emit PlanChanged();
}

void TfPlan::PlanTypeChange(QObject* Sender) {
    // Stores the checked button's text, then marks and logs as the other handlers do.
    FStore.SetPlanType(PlanTypeText());
    SetModifiedToTrue(Sender);
    emit PlanChanged();
}
