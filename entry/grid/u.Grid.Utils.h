// The grid-and-editor pattern shared by the list grids (debts, one-off payments, saved plans):
// filling a grid from one query, icon action columns, cell-click dispatch by column, the delete
// question, mouse-wheel row stepping, column width rules, and the record editors' Add / Update
// modes with their change notice.
//
// A grid is described once by a list of TGridColumn; column 0 is the delete action column and
// column 1 the hidden key column. Cells keep the text the database returned (GridValueRole) and
// display it in the column's format; read them back with GridCellValue.
#pragma once

#include "u.AmountText.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QTableWidget;
class QWidget;
class TSqlQuery;

// Indexes of the program's 32-pixel icon list.
enum TIconIndex {
    iiAdd = 9,       // blue plus: Add mode
    iiUpdate = 10,   // blue check mark: Update mode
    iiCancel = 11,   // cancel symbol
    iiDelete = 12,   // red X
    iiMoveUp = 13,   // blue arrow up
    iiMoveDown = 14, // blue arrow down
    iiEdit = 15,     // pencil
};
// The icon at index in the icon list; a null icon for an index it does not hold.
QIcon imlSmall32(int index);

enum class TColumnKind {
    Action,   // the same icon in every row, no header text
    Key,      // hidden rowid / plan id
    Text,
    Integer,  // whole number, no separators
    Decimal2, // two decimals, no separators ("19.80")
    Money2,   // two decimals with thousands separators ("3,415.00")
    Whole,    // no decimals, thousands separators ("1,000")
    Date,     // "MM/dd/yyyy" from "YYYY-MM-DD"
    MonthYear,// "MMM yyyy" from "YYYY-MM-DD"
    DateDash, // "MM-dd-yyyy" from "YYYY-MM-DD"
};

struct TGridColumn {
    QString Name;            // the column's identity, e.g. "colDelete"
    QString Header;          // header text (action columns have none)
    TColumnKind Kind = TColumnKind::Text;
    QString Field;           // result field that fills the column; empty for action columns
    int Icon = -1;           // action columns: index in imlSmall32
    QString Hint;            // action columns: tooltip and spoken name ("Delete")
    int Width = 0;           // width at creation (0: the toolkit's default)
    int MinWidth = 0;        // width rule: kept within MinWidth..MaxWidth when both are set;
    int MaxWidth = 0;        // MinWidth == MaxWidth is a fixed width
    Qt::Alignment Align = {};// 0: numbers right, dates and integers centred, texts left
};

// Column descriptions in one line each. Action columns are 20 wide, fixed.
TGridColumn ActionColumn(const QString& name, int icon, const QString& hint);
TGridColumn KeyColumn(const QString& name, const QString& header, const QString& field);
TGridColumn DataColumn(const QString& name, const QString& header, TColumnKind kind, const QString& field, int width,
                       int minWidth = 0, int maxWidth = 0, Qt::Alignment align = {});

// The raw text the database returned for a cell.
constexpr int GridValueRole = Qt::UserRole + 1;

// Sets up the grid: columns, headers, widths, whole-row single selection, no in-place editing,
// scroll bars that hide when not needed, the hidden key column, and the width rules. With
// userResizable the user may drag column borders (within the rules).
void SetupGrid(QTableWidget* grid, const QList<TGridColumn>& columns, bool userResizable);

// Column lookup by identity.
QString GridColumnName(const QTableWidget* grid, int column);
int GridColumnIndex(const QTableWidget* grid, const QString& name);

enum class TFillSelect { None, FirstRow };
// Empties the grid, opens the query, writes every row's fields into their columns and closes the
// query. Ends with no row selected, or with row 0 selected and in view. Answers the row count.
int FillGridFromQuery(QTableWidget* grid, TSqlQuery& query, TFillSelect select = TFillSelect::None);

// The display text of a raw value in a column of that kind.
QString FormatCellText(TColumnKind kind, const QString& raw);

QString GridCellValue(const QTableWidget* grid, int row, int column);
QString GridCellValue(const QTableWidget* grid, int row, const QString& columnName);

// The selected row, -1 when none.
int GridSelectedRow(const QTableWidget* grid);
// Selects the whole row and scrolls it into view; the current cell goes to column, or stays in
// the current column when column is -1.
void SelectGridRow(QTableWidget* grid, int row, int column = -1);

// Mouse-wheel row stepping: moves the selection one row per wheel event and answers true
// (handled), or answers false so that the grid scrolls as usual. delta < 0 is toward the user.
bool GridMouseWheel(QTableWidget* grid, int delta);

// Applies the width rule of one column (the handler of a changed column width).
void ColumnResize(QTableWidget* grid, int column);
// Keeps every column in view when the grid is narrow: columns with a width range give way down to
// their lower bound, and grow back up to their width at creation when there is room again. Runs
// by itself whenever the grid is resized.
void FitGridColumns(QTableWidget* grid);

// Dispatches a click on a cell, and Space / Enter on an action cell for keyboard users, to
// handler(columnName, row).
using TCellClickHandler = std::function<void(const QString& columnName, int row)>;
void OnGridCellClick(QTableWidget* grid, TCellClickHandler handler);

// The delete question; true only when the answer is Yes.
bool AskDeleteItem();

enum class TEditorMode { Add, Update };
// Shows the mode on the Add/Update button: icon 9 and "Add", or icon 10 and "Update".
void ShowEditorMode(QAbstractButton* btnAddUpdate, TEditorMode mode);
// The Cancel button: icon 11 and "Cancel".
void SetupCancelButton(QAbstractButton* btnCancel);
// Takes the keyboard focus from w if it has it: to next when given, else nowhere.
void TakeFocusFrom(QWidget* w, QWidget* next = nullptr);

// The change notice of every successful edit: sets the unsaved-changes flag, runs between (if
// given), then logs "Inside SetModifiedToTrue --> <sender> updated the database" via writeLog.
void MarkPlanModified(const QString& senderName, const std::function<void(const QString&)>& writeLog,
                      const std::function<void()>& between = {});

// A number entry field: right-aligned, '.' as decimal point and ',' between thousands whatever
// the desktop's locale, all selected on entry. It keeps exactly what was typed and reads it with
// ReadTypedAmount: a text that is no number, holds a comma that does not separate thousands, has
// too many decimals or lies outside the limits is not cut or rounded to fit but refused by
// CheckTyped, so the editor can say so before anything is written. The mouse wheel never
// changes it.
class TNumberBox : public QLineEdit {
    Q_OBJECT
public:
    TNumberBox(double minimum, double maximum, int decimals, QWidget* parent = nullptr);

    // The typed value when it is acceptable, else the last value set or accepted.
    double value() const;
    // Shows the value, kept within the limits, with thousands separators and the decimals.
    void setValue(double value);
    double minimum() const { return FMinimum; }
    double maximum() const { return FMaximum; }
    int decimals() const { return FDecimals; }
    // True when the text is a number within the limits; otherwise false with the "Sorry, ..."
    // message that shows the form expected and the limits (the field is named by its accessible
    // name).
    bool CheckTyped(QString* message = nullptr) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    // The typed text as a number; nullopt when the field does not accept it.
    std::optional<double> Parse() const;
    TAmountField Field() const;

    double FMinimum, FMaximum;
    int FDecimals;
    double FValue = 0;
};

// A date entry field in "MM/dd/yyyy" with a calendar drop-down that takes a date typed the way
// people write it: "3/30/2026", "03/30/2026" or "03302026". (The plain date edit jumps a section
// when a separator follows a completed month, and clamps 29 February before the year is typed.)
// A whole date typed that does not exist (02/30/2026, 13/45/2026) is remembered and refused by
// CheckTyped instead of being turned into some other date.
class TDateField : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateField(QWidget* parent = nullptr);

    // Sets the date and forgets what was typed.
    void SetDate(const QDate& date);
    // False with the "Sorry, ..." message naming the date format when the last whole date typed
    // does not exist; the field then shows the date it had before that typing again.
    bool CheckTyped(QString* message = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab leaves the field, as from any other field: the keys that move between its month, day
    // and year are the arrows and the separators.
    bool focusNextPrevChild(bool next) override;

private:
    // Connects the calendar drop-down, making it, before anything can open it.
    void WatchCalendar();

    bool FCalendarWatched = false;
    QString FTyped;             // what was typed since the field was entered
    bool FJustAdvanced = false; // the last digit completed a section and moved on
    QString FBadTyped;          // a whole date typed that does not exist
    QDate FDateBeforeTyping;    // the date shown before FTyped began
};

// Checks what was typed into the given number and date fields, in order. At the first refused
// one: its message as an error dialog, the focus back in that field with its text selected, and
// false. Editors call it before they write anything.
bool CheckTypedFields(const QList<QWidget*>& fields);

// The mouse wheel over w changes it only while w has the keyboard focus; otherwise the wheel
// passes on to the window around it. For drop-down lists and date fields, which otherwise
// change their value under a passing wheel.
void WheelOnlyWhenFocused(QWidget* w);
