// Plan settings panel: name, start month, payoff strategy, pledge money and plan type of the one
// working Plan row. Every committed change is written to the row at once.
#pragma once

#include <QDateEdit>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TdmSQLite;
class TSqlQuery;

// The start month field: shows "June 2025" and is changed only through its calendar drop-down,
// so that what it shows is always what was stored when the drop-down closed.
class TMonthEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TMonthEdit(QWidget* parent = nullptr);
    void ShowPicker();

signals:
    // Every time the drop-down closes, whether or not the date changed.
    void PickerClosed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab leaves the field instead of stepping from the month to the year.
    bool focusNextPrevChild(bool next) override;

private:
    void WatchPicker();
    QWidget* FPopup = nullptr;
};

class TfPlan : public QWidget {
    Q_OBJECT
public:
    explicit TfPlan(TdmSQLite& store, QWidget* parent = nullptr);
    ~TfPlan() override;
    // Loads the working plan into the screen; run once its signals are connected.
    void FormCreate();

    void SQLDataToControls();
    void SQLControlsToDatabase();
    void DisableOnChangeEvents();
    void EnableOnChangeEvents();
    QString GetPlanName() const;
    void SetPlanName(const QString& value);
    // Puts a pledge amount (a whole number, as text) into the pledge field; stored like a typed one.
    void SetPledgeMoney(const QString& value);
    // Shows a pledge being tried elsewhere (the dashboard's slider) without storing it; a
    // SetPledgeMoney of the same text then stores it.
    void ShowPledgeMoney(const QString& value);
    void SetStrategyToCustom();
    // Chooses a strategy as the person would on the list: the usual change handling follows.
    void SetStrategy(const QString& strategy);
    // A debt move already stored the strategy "Custom": show it and log the change as when the
    // user chose it, without storing or renumbering again.
    void ShowStrategySwitchedToCustom();
    void MakeThemeAdjustments();
    // Stores what was typed into the name or pledge field and not yet committed (as leaving the
    // field would), before a command that needs the plan as shown: undo, save, close.
    void CommitTyped();
    int RowID() const { return FRowID; }

signals:
    // A line for the diagnostic log.
    void LogLine(const QString& text);
    // A change that the dashboard shows was stored (start month, pledge, plan type).
    void PlanChanged();
    // A new strategy was stored and the debts renumbered in its order.
    void StrategyChanged(const QString& strategy);

public:
    QLabel* lblPlanName = nullptr;
    QLineEdit* edPlanName = nullptr;
    QLabel* lblStartMonth = nullptr;
    TMonthEdit* dtStartMonth = nullptr;
    QLabel* lblStrategy = nullptr;
    QComboBox* cbPayoffStrategy = nullptr;
    QLabel* lblPledgeMoney = nullptr;
    QLineEdit* edPledgeMoney = nullptr;
    QRadioButton* rbImmediate = nullptr;
    QRadioButton* rbDeferred = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void PlanNameChange(QObject* Sender);
    void StartMonthClosePicker(QObject* Sender);
    void PayoffStrategyChange(QObject* Sender);
    // The change handler's steps; storeIt is false when the strategy is already stored.
    void StrategyChange(QObject* Sender, bool storeIt);
    void PledgeMoneyChange(QObject* Sender);
    // The pledge in the field, or nullopt with the refusal in message.
    std::optional<double> PledgeValue(QString* message) const;
    void PlanTypeChange(QObject* Sender);
    void edPlanNameTyping();
    void edPledgeMoneyTyping();
    void SetModifiedToTrue(QObject* Sender);
    void WriteLog(const QString& text);
    void SetOrderByFromStrategy(const QString& strategy);
    QString PlanTypeText() const;

    TdmSQLite& FStore;
    std::unique_ptr<TSqlQuery> qryP;
    int FRowID = 1;
    bool FHandlersAttached = false;
    // Typed into since the last commit: leaving the field then commits it.
    bool FNameTyped = false;
    bool FPledgeTyped = false;
    // The pledge typed was refused and stands uncorrected in the field.
    bool FPledgeRefused = false;
    // The field shows a pledge being tried, not the stored one.
    bool FPledgeShownOnly = false;
};
