// Plan settings panel: name, start month, payoff strategy, pledge money and plan type of the one
// working Plan row. Every committed change is written to the row at once.
#pragma once

#include <QDateEdit>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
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
    explicit TfPlan(QWidget* parent = nullptr);
    ~TfPlan() override;

    void SQLDataToControls();
    void SQLControlsToDatabase();
    void DisableOnChangeEvents();
    void EnableOnChangeEvents();
    QString GetPlanName() const;
    void SetPlanName(const QString& value);
    // Puts a pledge amount (a whole number, as text) into the pledge field; stored like a typed one.
    void SetPledgeMoney(const QString& value);
    void SetStrategyToCustom();
    // Chooses a strategy as the person would on the list: the usual change handling follows.
    void SetStrategy(const QString& strategy);
    void MakeThemeAdjustments();
    int RowID() const { return FRowID; }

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

private:
    void FormCreate();
    void CreateControls();
    void PlanNameChange(QObject* Sender);
    void StartMonthClosePicker(QObject* Sender);
    void PayoffStrategyChange(QObject* Sender);
    void PledgeMoneyChange(QObject* Sender);
    void PlanTypeChange(QObject* Sender);
    void edPlanNameTyping();
    void edPledgeMoneyTyping();
    void SetModifiedToTrue(QObject* Sender);
    void WriteLog(const QString& text);
    void SetOrderByFromStrategy(const QString& strategy);
    void RefreshDashboardIfShown();
    void WriteField(const QString& sql, const QVariant& value);
    QString PlanTypeText() const;

    std::unique_ptr<TSqlQuery> qryP;
    int FRowID = 1;
    bool FHandlersAttached = false;
    // Typed into since the last commit: leaving the field then commits it.
    bool FNameTyped = false;
    bool FPledgeTyped = false;
};

extern TfPlan* fPlan;
