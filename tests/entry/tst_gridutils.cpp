// The grid-and-editor pattern on a small grid of our own: filling, formats, the action columns and
// their dispatch, the wheel, the width rules, the delete question and the editor modes.
#include "KelvoTestUtil.h"
#include "u.AppInfo.h"
#include "u.Grid.Utils.h"
#include "u.Messages.h"
#include "u.Sql.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tests address these columns by position: 0 delete action, 1 hidden key, 2 name, 3 amount, 4
// rate, 5 date, 6 edit, so reordering the list breaks every index-based check below. For the data
// columns the three numbers act, as widthsAtCreation and widthRules expect, as the starting width
// followed by the smallest and largest width. For example, Name starts at 120 and may range from
// 94 to 120, while Rate is held at 52.
QList<TGridColumn> Columns() {
    return {
        ActionColumn("colDelete", iiDelete, "Delete"),
        KeyColumn("colRowID", "RowID", "rowid"),
        DataColumn("colName", "Name", TColumnKind::Text, "Name", 120, 94, 120),
        DataColumn("colAmount", "Amount", TColumnKind::Money2, "Amount", 100, 90, 120),
        DataColumn("colRate", "Rate", TColumnKind::Decimal2, "Rate", 52, 52, 52),
        DataColumn("colWhen", "When", TColumnKind::Date, "WhenDate", 90, 90, 90),
        ActionColumn("colEdit", iiEdit, "Edit"),
    };
}

}  // namespace

// Each test gets its own connection and grid from init(), so rows, selection and widths never
// carry over. cleanup() destroys the grid before the connection that filled it.
class TestGridUtils : public QObject {
    Q_OBJECT

    QTemporaryDir FHome, FDir;
    // The connection is reopened on the same grid.db file in FDir for every test. That is why
    // init() drops and recreates the table rather than relying on a fresh file.
    std::unique_ptr<TSqlConnection> FCon;
    // The grid is sized in init() so that visual rectangles and the viewport centre used by the
    // click and wheel tests are non-empty.
    std::unique_ptr<QTableWidget> FGrid;

    // The helper refills the table with rows whose amounts are 1000.5 times the one-based row
    // number: row 0 holds 1000.5, row 1 holds 2001 and row 2 holds 3001.5. It then loads the grid
    // from the ordered query and requires the returned row count to equal the rows inserted. The
    // third argument lets a test fill a grid other than FGrid.
    void Fill(int rows, TFillSelect select = TFillSelect::None, QTableWidget* grid = nullptr) {
        TSqlQuery q(*FCon);
        // Clearing first keeps consecutive Fill calls within one test from adding to the earlier
        // rows.
        q.SetSQL("DELETE FROM T;");
        q.ExecSQL();
        for (int i = 0; i < rows; ++i) {
            q.SetSQL("INSERT INTO T (Name, Amount, Rate, WhenDate) VALUES (:n, :a, :r, :w);");
            // The date is bound as ISO text, which is the raw form GridCellValue hands back and
            // the source of the 03/30/2026 display.
            q.Bind(":n", QString("Row %1").arg(i)).Bind(":a", 1000.5 * (i + 1)).Bind(":r", 19.8).Bind(":w", "2026-03-30");
            q.ExecSQL();
        }
        // Query fields map in order onto the key column and the four data columns. The action
        // columns take no field, so rowid lands in column 1.
        q.SetSQL("SELECT rowid, Name, Amount, Rate, WhenDate FROM T ORDER BY rowid;");
        QCOMPARE(FillGridFromQuery(grid ? grid : FGrid.get(), q, select), rows);
    }

private slots:
    // This runs once before all tests, so FHome lives as long as the test object.
    void initTestCase() { kelvotest::IsolateHome(FHome); }
    void init() {
        FCon = std::make_unique<TSqlConnection>();
        FCon->SetDatabase(FDir.filePath("grid.db"));
        FCon->Open();
        // The separate statements go through one ExecSQL call. Dropping the table first removes
        // whatever an earlier test left in the shared file.
        FCon->ExecSQL("DROP TABLE IF EXISTS T; CREATE TABLE T (Name TEXT, Amount NUMERIC, Rate NUMERIC, WhenDate DATE);");
        FGrid = std::make_unique<QTableWidget>();
        SetupGrid(FGrid.get(), Columns(), true);
        // A visible-sized viewport is needed by later tests that click cell centres or send a
        // wheel event to the viewport centre.
        FGrid->resize(600, 200);
    }
    void cleanup() {
        FGrid.reset();
        FCon.reset();
    }

    // Every index from iiAdd through iiEdit must yield a 16 by 16 pixmap. The loop message names
    // the failing index.
    void iconListHoldsTheSevenIcons() {
        for (int i = iiAdd; i <= iiEdit; ++i) QVERIFY2(!imlSmall32(i).pixmap(16, 16).isNull(), qPrintable(QString::number(i)));
        // Indices outside the list are expected to give a null icon rather than a fallback
        // picture.
        QVERIFY(imlSmall32(8).isNull());
        QVERIFY(imlSmall32(16).isNull());
    }

    void fillWritesRawValuesAndShowsFormats() {
        Fill(3);
        QCOMPARE(FGrid->rowCount(), 3);
        QVERIFY(FGrid->isColumnHidden(1));
        // GridCellValue reads the raw value, and it accepts either a column index or an object
        // name. Row 1 has rowid 2 and amount 2001, stored without formatting.
        QCOMPARE(GridCellValue(FGrid.get(), 1, 1), QString("2"));
        QCOMPARE(GridCellValue(FGrid.get(), 1, "colAmount"), QString("2001"));
        // The same raw 2001 is displayed with grouping and two decimals because the column kind is
        // Money2.
        QCOMPARE(FGrid->item(1, 3)->text(), QString("2,001.00"));
        QCOMPARE(FGrid->item(0, 4)->text(), QString("19.80"));
        // The date column shows the ISO value 2026-03-30 as MM/dd/yyyy, while the raw value stays
        // ISO.
        QCOMPARE(FGrid->item(0, 5)->text(), QString("03/30/2026"));
        QCOMPARE(GridCellValue(FGrid.get(), 0, "colWhen"), QString("2026-03-30"));
        QVERIFY(FGrid->item(0, 3)->textAlignment() & Qt::AlignRight);
        // Action cells carry the icon and a spoken name, no text.
        QVERIFY(!FGrid->item(2, 0)->icon().isNull());
        QVERIFY(FGrid->item(2, 0)->text().isEmpty());
        QCOMPARE(FGrid->item(2, 6)->data(Qt::AccessibleTextRole).toString(), QString("Edit"));
        // The default TFillSelect::None leaves nothing selected, which GridSelectedRow reports as
        // -1.
        QCOMPARE(GridSelectedRow(FGrid.get()), -1);
        // A refill discards the previous rows; an empty result leaves an empty grid.
        Fill(0);
        QCOMPARE(FGrid->rowCount(), 0);
    }

    // The largest amounts are shown whole: a figure column widens to its widest text rather
    // than eliding it, and a refill with small figures does not narrow it again.
    void figureColumnsWidenToTheirWidestText() {
        // A single row is inserted directly so that its amount of 60,000,000,000 is the only
        // figure the width is based on.
        FCon->ExecSQL("INSERT INTO T (Name, Amount, Rate, WhenDate) VALUES ('Big', 60000000000, 19.8, '2026-03-30');");
        TSqlQuery q(*FCon);
        q.SetSQL("SELECT rowid, Name, Amount, Rate, WhenDate FROM T ORDER BY rowid;");
        QCOMPARE(FillGridFromQuery(FGrid.get(), q), 1);
        const QString text = FGrid->item(0, 3)->text();
        QCOMPARE(text, QString("60,000,000,000.00"));
        // The text must fit with at least 4 pixels to spare. The failure message prints the actual
        // width so a narrow result can be seen.
        QVERIFY2(FGrid->fontMetrics().horizontalAdvance(text) < FGrid->columnWidth(3) - 4,
                 qPrintable(QString::number(FGrid->columnWidth(3))));
        const int wide = FGrid->columnWidth(3);
        Fill(2);
        // Fill(2) brings amounts no wider than 2,001.00, yet the column keeps the width it reached
        // for the large figure.
        QCOMPARE(FGrid->columnWidth(3), wide);
    }

    // Keyboard users leave the grid with Tab and Shift+Tab; the arrow keys stay inside it.
    void tabLeavesTheGrid() {
        // The three widgets are created in this order, and Qt's default focus chain follows
        // construction order. That makes before, grid, after the Tab sequence that the checks rely
        // on.
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* grid = new QTableWidget(&window);
        auto* after = new QLineEdit(&window);
        auto* lyt = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(grid), static_cast<QWidget*>(after)})
            lyt->addWidget(w);
        SetupGrid(grid, Columns(), true);
        // FirstRow gives the grid a current cell, so the Right key has somewhere to move.
        Fill(3, TFillSelect::FirstRow, grid);
        window.show();
        // Keyboard focus only changes inside the active window, so the focus checks would be
        // meaningless before activation.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Right);
        QVERIFY(grid->hasFocus());
        // Tab is expected to leave the grid for the next widget instead of moving to the next
        // cell.
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
        grid->setFocus();
        // Backtab is sent with Shift, the way a keyboard produces it, and must land on the widget
        // before the grid.
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(before->hasFocus());
    }

    // A screen reader walking the grid meets no row ids: the hidden key column has neither a
    // header nor cell texts, while the data cells read their shown text.
    void keyColumnIsNotReadOut() {
        // Two rows give rowids 1 and 2, names Row 0 and Row 1, and amounts 1,000.50 and 2,001.00.
        Fill(2);
        FGrid->show();
        // The table interface is what a screen reader uses to enumerate headers and cells.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(FGrid.get());
        QVERIFY(table && table->tableInterface());
        QAccessibleTableInterface* t = table->tableInterface();
        QStringList heard;
        // Every column is walked, hidden ones included, and each column description and cell name
        // is collected into one list that the checks then search.
        for (int c = 0; c < t->columnCount(); ++c) {
            heard << t->columnDescription(c);
            for (int r = 0; r < t->rowCount(); ++r)
                if (QAccessibleInterface* cell = t->cellAt(r, c)) heard << cell->text(QAccessible::Name);
        }
        QVERIFY2(!heard.contains("RowID"), qPrintable(heard.join('|')));
        // No shown text is exactly 1 or 2, because rates read 19.80 and names carry a prefix.
        // Finding either value therefore means a rowid was read out.
        QVERIFY2(!heard.contains("1") && !heard.contains("2"), qPrintable(heard.join('|')));
        QVERIFY(heard.contains("Row 1"));
        QVERIFY(heard.contains("2,001.00"));
        // The hidden column keeps its raw value for code even though nothing is spoken for it.
        QCOMPARE(GridCellValue(FGrid.get(), 1, "colRowID"), QString("2"));  // still there for the program
    }

    void fillCanSelectTheFirstRow() {
        Fill(2, TFillSelect::FirstRow);
        QCOMPARE(GridSelectedRow(FGrid.get()), 0);
        // With no rows there is nothing to select, so FirstRow still yields -1.
        Fill(0, TFillSelect::FirstRow);
        QCOMPARE(GridSelectedRow(FGrid.get()), -1);
    }

    // The kind travels through the data table as an int and is cast back in formats(), so the enum
    // needs no registered metatype.
    void formats_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money") << int(TColumnKind::Money2) << "179000" << "179,000.00";
        // Three decimals are cut to two: 1234567.891 shows as 1,234,567.89.
        QTest::newRow("money cents") << int(TColumnKind::Money2) << "1234567.891" << "1,234,567.89";
        QTest::newRow("decimal") << int(TColumnKind::Decimal2) << "2.4" << "2.40";
        QTest::newRow("whole") << int(TColumnKind::Whole) << "1500" << "1,500";
        // An Integer column drops a zero fraction, so the real 3.0 shows as 3.
        QTest::newRow("integer from real") << int(TColumnKind::Integer) << "3.0" << "3";
        QTest::newRow("date") << int(TColumnKind::Date) << "2025-06-01" << "06/01/2025";
        QTest::newRow("month year") << int(TColumnKind::MonthYear) << "2025-06-01" << "Jun 2025";
        QTest::newRow("date dash") << int(TColumnKind::DateDash) << "2025-06-28" << "06-28-2025";
        // Text that is not ISO yyyy-MM-dd is returned unchanged rather than blanked or guessed at.
        QTest::newRow("not a date stays") << int(TColumnKind::Date) << "2025/06/01" << "2025/06/01";
        QTest::newRow("empty") << int(TColumnKind::Money2) << "" << "";
    }
    void formats() {
        QFETCH(int, kind);
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QCOMPARE(FormatCellText(TColumnKind(kind), raw), shown);
    }

    // A negative delta is a downward turn, and one notch is 120. A row is handled only when the
    // selection can actually move, and otherwise the selection stays where it was.
    void wheelStepsTheSelection_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("after");
        QTest::newRow("empty grid") << 0 << -1 << -120 << false << -1;
        QTest::newRow("nothing selected") << 3 << -1 << -120 << false << -1;
        QTest::newRow("down from first") << 3 << 0 << -120 << true << 1;
        // Four notches, -480, still move the selection by a single row.
        QTest::newRow("down, large delta, one row") << 3 << 0 << -480 << true << 1;
        // At the last row a downward turn is not handled, so it is left to the grid.
        QTest::newRow("down on last") << 3 << 2 << -120 << false << 2;
        QTest::newRow("up from last") << 3 << 2 << 120 << true << 1;
        QTest::newRow("up on first") << 3 << 0 << 120 << false << 0;
    }
    // The selection is checked after a real wheel event, and then the helper's return value is
    // checked by a direct call.
    void wheelStepsTheSelection() {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(int, delta);
        QFETCH(bool, handled);
        QFETCH(int, after);
        Fill(rows);
        if (selected >= 0) SelectGridRow(FGrid.get(), selected);
        // Through the real event path, as a mouse wheel sends it.
        FGrid->show();
        QVERIFY(QTest::qWaitForWindowExposed(FGrid.get()));
        const QPoint pos = FGrid->viewport()->rect().center();
        // Only the angle delta is set, with no pixel delta, as a notched mouse wheel reports it.
        QWheelEvent ev(pos, FGrid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        // sendEvent delivers synchronously, so the selection can be checked on the next line.
        QApplication::sendEvent(FGrid->viewport(), &ev);
        QCOMPARE(GridSelectedRow(FGrid.get()), after);
        // The direct call starts from the row the event left selected, yet gives the same answer
        // in each data row. In down from first the event moves from 0 to 1 and the call moves from
        // 1 to 2, returning true. In up on first the selection stays at 0 and the call returns
        // false again.
        if (rows > 0 && selected >= 0) QCOMPARE(GridMouseWheel(FGrid.get(), delta), handled ? true : false);
    }

    // Each row drags one column to a width and gives the width that must result from the limits in
    // Columns().
    void widthRules_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<int>("width");
        // A drag past the maximum is clamped to it, and a drag below the minimum is raised to it.
        // Name is held between 94 and 120.
        QTest::newRow("range, too wide") << "colName" << 300 << 120;
        QTest::newRow("range, too narrow") << "colName" << 50 << 94;
        QTest::newRow("range, inside") << "colAmount" << 100 << 100;
        QTest::newRow("fixed, wider") << "colRate" << 80 << 52;
        QTest::newRow("fixed, narrower") << "colRate" << 10 << 52;
        // The action column stays at the 20 pixels it starts with.
        QTest::newRow("action column") << "colDelete" << 60 << 20;
    }
    void widthRules() {
        QFETCH(QString, column);
        QFETCH(int, dragTo);
        QFETCH(int, width);
        const int c = GridColumnIndex(FGrid.get(), column);
        // resizeSection acts as a user drag on the header, so the limits must be enforced on
        // header resizes, not only at setup.
        FGrid->horizontalHeader()->resizeSection(c, dragTo);
        QCOMPARE(FGrid->columnWidth(c), width);
    }

    // The widths and resize modes must be in place straight after SetupGrid, before any fill.
    void widthsAtCreation() {
        // Action columns start at 20 pixels, and data columns start at the first of their three
        // widths.
        QCOMPARE(FGrid->columnWidth(0), 20);
        QCOMPARE(FGrid->columnWidth(2), 120);
        QCOMPARE(FGrid->columnWidth(4), 52);
        QCOMPARE(FGrid->horizontalHeader()->sectionResizeMode(4), QHeaderView::Fixed);
        QCOMPARE(FGrid->horizontalHeader()->sectionResizeMode(2), QHeaderView::Interactive);
    }

    void clicksDispatchByColumn() {
        Fill(3);
        QStringList seen;
        // The callback receives the column's object name and the row, and each reported click is
        // recorded as name:row in click order.
        OnGridCellClick(FGrid.get(), [&](const QString& col, int row) { seen << QString("%1:%2").arg(col).arg(row); });
        FGrid->show();
        QVERIFY(QTest::qWaitForWindowExposed(FGrid.get()));
        // Clicking the centre of the cell's visual rectangle in viewport coordinates reaches the
        // grid the way a real mouse click does.
        auto clickCell = [&](int row, int col) {
            const QRect r = FGrid->visualRect(FGrid->model()->index(row, col));
            QTest::mouseClick(FGrid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        };
        clickCell(1, 0);
        clickCell(2, 6);
        clickCell(0, 2);
        // Clicks on action columns and on data columns are all reported, in the order they
        // happened.
        QCOMPARE(seen, QStringList({"colDelete:1", "colEdit:2", "colName:0"}));
        // The last click, on row 0's name, leaves row 0 selected.
        QCOMPARE(GridSelectedRow(FGrid.get()), 0);
        // Keyboard users reach the action columns with Space or Enter; elsewhere the keys pass.
        seen.clear();
        // Focus is needed so that the key clicks reach the grid's key handling.
        FGrid->setFocus();
        FGrid->setCurrentCell(1, 6);
        // Space on an action cell is reported like a click on it.
        QTest::keyClick(FGrid.get(), Qt::Key_Space);
        FGrid->setCurrentCell(2, 0);
        QTest::keyClick(FGrid.get(), Qt::Key_Return);
        FGrid->setCurrentCell(2, 2);
        // Return on a data cell is not reported, which is why seen holds only the two action
        // entries.
        QTest::keyClick(FGrid.get(), Qt::Key_Return);
        QCOMPARE(seen, QStringList({"colEdit:1", "colDelete:2"}));
    }

    // Only a Yes answer makes AskDeleteItem return true; both No and a dismissed box return false.
    void deleteQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deletes");
        // The answers are fed through the message responder, so no box is ever shown.
        QTest::newRow("yes") << mrYes << true;
        QTest::newRow("no") << mrNo << false;
        QTest::newRow("dismissed") << mrCancel << false;
    }
    void deleteQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, deletes);
        QString asked;
        int type = -1;
        TMsgButtons buttons = TMsgButtons::Ok;
        // SetMsgResponder returns the responder it replaces. The lambda records the text, type and
        // buttons of the question and answers with the row's value.
        const auto previous = SetMsgResponder([&](const QString& t, int ty, TMsgButtons b) {
            asked = t;
            type = ty;
            buttons = b;
            return answer;
        });
        QCOMPARE(AskDeleteItem(), deletes);
        // The previous responder is put back before the captured values are compared.
        SetMsgResponder(previous);
        // Lines are separated by \r\n, and the wording is compared exactly.
        QCOMPARE(asked, QString("Are you sure you want to permanently delete this item?\r\n"
                                "( Warning, this action cannot be undone. )"));
        // The delete question is expected with type 0. The zero refusal in the one-off editor, by
        // contrast, uses type 1.
        QCOMPARE(type, 0);
        QVERIFY(buttons == TMsgButtons::YesNo);
    }

    // ShowEditorMode sets the button's tooltip, accessible name and icon together for each mode.
    void editorModes() {
        QToolButton add, cancel;
        ShowEditorMode(&add, TEditorMode::Update);
        QCOMPARE(add.toolTip(), QString("Update"));
        QCOMPARE(add.accessibleName(), QString("Update"));
        // Icons are compared as 16-pixel images because QIcon provides no equality operator.
        QCOMPARE(add.icon().pixmap(16).toImage(), imlSmall32(iiUpdate).pixmap(16).toImage());
        ShowEditorMode(&add, TEditorMode::Add);
        QCOMPARE(add.toolTip(), QString("Add"));
        QCOMPARE(add.icon().pixmap(16).toImage(), imlSmall32(iiAdd).pixmap(16).toImage());
        SetupCancelButton(&cancel);
        QCOMPARE(cancel.toolTip(), QString("Cancel"));
    }

    // The callback runs while the modified flag is already true and the log is still empty. The
    // flag is therefore set before the callback, and the log line is written after it.
    void changeNotice() {
        TAppinfo::SetModified(false);
        QStringList log;
        bool modifiedBetween = false;
        MarkPlanModified("colMoveUp", [&](const QString& t) { log << t; },
                         [&] { modifiedBetween = TAppinfo::GetModified() && log.isEmpty(); });
        // The flag is reset first, so this true can only come from MarkPlanModified.
        QVERIFY(TAppinfo::GetModified());
        QVERIFY(modifiedBetween);
        QCOMPARE(log, QStringList("Inside SetModifiedToTrue --> colMoveUp updated the database"));
    }

    // The box takes a minimum, a maximum and a number of decimals, here 0 to 1,000,000,000 with 2
    // decimals.
    void numberBoxFormat() {
        TNumberBox money(0, 1000000000, 2);
        money.setValue(1705);
        QCOMPARE(money.text(), QString("1,705.00"));
        // A value above the maximum is clamped: 2e9 reads back as 1e9.
        money.setValue(2e9);
        QCOMPARE(money.value(), 1e9);
        // A finished entry within the limits takes the field's format; one outside keeps its text.
        money.setFocus();
        money.setText("2500.5");
        // The signal is emitted by hand because the reformatting is tied to editingFinished, and
        // no real focus change happens here.
        emit money.editingFinished();
        QCOMPARE(money.text(), QString("2,500.50"));
        // 2500.555 has three decimals, one more than the box allows, so it counts as outside the
        // limits.
        money.setText("2500.555");
        emit money.editingFinished();
        QCOMPARE(money.text(), QString("2500.555"));
        QVERIFY(!money.CheckTyped());
        // The refused text leaves value() at the last accepted entry, 2500.5, rather than at the
        // clamped or typed figure.
        QCOMPARE(money.value(), 2500.5);  // the last acceptable value
    }

    // Every amount field reads a typed text the same way in every locale: a point before the
    // decimals and a comma only between groups of three digits. What could mean something else
    // or holds another character is refused, never read as some other number.
    void typedAmounts_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");  // when accepted
        QTest::addColumn<int>("problem");
        // The problem kinds travel as ints for the same reason as the column kinds in
        // formats_data.
        const int none = int(TAmountProblem::None), notNumber = int(TAmountProblem::NotANumber),
                  comma = int(TAmountProblem::Comma), decimals = int(TAmountProblem::Decimals),
                  large = int(TAmountProblem::TooLarge), small = int(TAmountProblem::TooSmall),
                  blank = int(TAmountProblem::Blank);
        // Unless a row says otherwise, each field uses the rules set up in typedAmounts(). For
        // balance that means 0 to 1e9 with 2 decimals.
        QTest::newRow("grouped with cents") << "balance" << "1,234.56" << 1234.56 << none;
        QTest::newRow("plain with cents") << "balance" << "1234.56" << 1234.56 << none;
        QTest::newRow("millions") << "balance" << "1,234,567.89" << 1234567.89 << none;
        QTest::newRow("at the limit") << "balance" << "1,000,000,000.00" << 1e9 << none;
        QTest::newRow("blanks around") << "balance" << "  500 " << 500.0 << none;
        QTest::newRow("no whole part") << "balance" << ".5" << 0.5 << none;
        // A trailing point with no digits after it is still read, as 12.
        QTest::newRow("point, no decimals") << "balance" << "12." << 12.0 << none;
        // A comma followed by two digits cannot separate thousands, so it is refused as a comma
        // problem instead of being read as 1234.56.
        QTest::newRow("decimal comma") << "balance" << "1234,56" << 0.0 << comma;
        QTest::newRow("12,50") << "balance" << "12,50" << 0.0 << comma;
        // A group after a comma must have exactly three digits: four, as in 1,2345, is refused.
        QTest::newRow("four after a comma") << "balance" << "1,2345" << 0.0 << comma;
        QTest::newRow("two after a comma") << "balance" << "12,345,67" << 0.0 << comma;
        QTest::newRow("leading comma") << "balance" << ",123" << 0.0 << comma;
        // Point-then-comma grouping is not a comma problem but a refusal as no number at all.
        QTest::newRow("German form") << "balance" << "1.234,56" << 0.0 << notNumber;
        // An exponent is refused even though a general double parser would accept 1e308.
        QTest::newRow("exponent") << "balance" << "1e308" << 0.0 << notNumber;
        QTest::newRow("space between thousands") << "balance" << "1 234" << 0.0 << notNumber;
        QTest::newRow("letters") << "balance" << "12a" << 0.0 << notNumber;
        // Only a bare minus sign is treated as a sign. A plus sign is refused, and a minus on a
        // number reaches the range check, as the negative row shows.
        QTest::newRow("plus sign") << "balance" << "+5" << 0.0 << notNumber;
        QTest::newRow("minus alone") << "balance" << "-" << 0.0 << notNumber;
        QTest::newRow("point alone") << "balance" << "." << 0.0 << notNumber;
        QTest::newRow("two points") << "balance" << "1.2.3" << 0.0 << notNumber;
        QTest::newRow("full-width digits") << "balance" << QString::fromUtf8("\uFF11\uFF12") << 0.0 << notNumber;
        QTest::newRow("Arabic-Indic digits") << "balance" << QString::fromUtf8("\u0661\u0662") << 0.0 << notNumber;
        QTest::newRow("blank") << "balance" << "   " << 0.0 << blank;
        // -500 parses but falls under the minimum of 0, so it is reported as too small.
        QTest::newRow("negative") << "balance" << "-500" << 0.0 << small;
        QTest::newRow("three decimals") << "balance" << "19.875" << 0.0 << decimals;
        // A cent over the 1e9 limit is already too large.
        QTest::newRow("over the limit") << "balance" << "1,000,000,000.01" << 0.0 << large;
        QTest::newRow("APR") << "apr" << "19.8" << 19.8 << none;
        QTest::newRow("APR over 60") << "apr" << "60.01" << 0.0 << large;
        // The one-off field allows 0 decimals, so 12.50 is refused for its decimals.
        QTest::newRow("one-off with cents") << "oneoff" << "12.50" << 0.0 << decimals;
        QTest::newRow("one-off grouped") << "oneoff" << "1,000,000" << 1e6 << none;
        QTest::newRow("pledge") << "pledge" << "1250" << 1250.0 << none;
        QTest::newRow("pledge grouped") << "pledge" << "1,250" << 1250.0 << none;
        QTest::newRow("pledge with cents") << "pledge" << "12.50" << 0.0 << decimals;
        // Fifteen nines is exactly the pledge maximum and is accepted.
        QTest::newRow("pledge 15 digits") << "pledge" << "999,999,999,999,999" << 999999999999999.0 << none;
        // Leading zeros do not count against the length. The 19-character 0000000000000000450 is
        // read as 450.
        QTest::newRow("pledge leading zeros") << "pledge" << "0000000000000000450" << 450.0 << none;
        // A 19-digit value is refused for its size, while 19 characters of leading zeros are not,
        // so the check is on the value.
        QTest::newRow("pledge 19 digits") << "pledge" << "1234567890123456789" << 0.0 << large;
        // Even 400 digits yields TooLarge, not NotANumber.
        QTest::newRow("pledge 400 digits") << "pledge" << QString(400, '9') << 0.0 << large;
    }
    void typedAmounts() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(int, problem);
        // Each rule holds a name used in messages, a minimum, a maximum and the number of decimals
        // allowed.
        const QMap<QString, TAmountField> fields{{"balance", {"balance", 0, 1e9, 2}},
                                                 {"apr", {"annual percentage rate", 0, 60, 2}},
                                                 {"oneoff", {"one-off payment amount", 0, 1e6, 0}},
                                                 {"pledge", {"pledge money", 0, 999999999999999.0, 0}}};
        // value() gives a default rule for an unknown key, so every data row must use one of these
        // four keys.
        const TAmountField rule = fields.value(field);
        // The guard restores the default locale even when a QVERIFY leaves the function early, so
        // later tests do not run under German or Turkish settings.
        const QLocale before;
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        // German and Turkish use a decimal comma. Reading the text through the default locale
        // would therefore give different results in these rows.
        const QList<QLocale> locales{QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                     QLocale(QLocale::German, QLocale::Germany),
                                     QLocale(QLocale::Turkish, QLocale::Turkey)};
        for (const QLocale& locale : locales) {
            QLocale::setDefault(locale);
            const QString where = locale.name() + ": ";
            // The locale name prefixes every failure message, so a failure shows which locale
            // broke.
            const TTypedAmount read = ReadTypedAmount(typed, rule);
            QVERIFY2(int(read.Problem) == problem, qPrintable(where + read.Message));
            if (problem == int(TAmountProblem::None)) {
                // The comparison is exact, so the parsed double must equal the literal.
                // value_or(-1) prints -1 when no value came back.
                QVERIFY2(read.Value && *read.Value == value, qPrintable(where + QString::number(read.Value.value_or(-1), 'f', 4)));
                QVERIFY(read.Message.isEmpty());
                continue;
            }
            // A refusal carries no value and a message that starts with Sorry.
            QVERIFY(!read.Value);
            QVERIFY2(read.Message.startsWith("Sorry, "), qPrintable(where + read.Message));
            // A refusal of the form shows the form expected, and what was typed.
            const auto kind = TAmountProblem(problem);
            // Only form problems quote an example. With decimals above 0 the example is 1,234.56,
            // and with 0 decimals it is 1,234.
            if (kind == TAmountProblem::NotANumber || kind == TAmountProblem::Comma || kind == TAmountProblem::Decimals) {
                QVERIFY2(read.Message.contains(rule.Decimals > 0 ? "for example 1,234.56" : "for example 1,234"),
                         qPrintable(where + read.Message));
                // The quoted text is the trimmed entry, so blanks around it are not echoed back.
                QVERIFY2(read.Message.contains("\"" + typed.trimmed() + "\""), qPrintable(where + read.Message));
            }
        }
    }

    // The amount fields show and read US numbers on a German or Turkish desktop too, and the date
    // fields and their calendars stay English.
    void fieldsDoNotFollowTheDesktopLocale_data() {
        // QLocale is a registered metatype, so it can be a data column directly.
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("tr_TR") << QLocale(QLocale::Turkish, QLocale::Turkey);
    }
    void fieldsDoNotFollowTheDesktopLocale() {
        QFETCH(QLocale, locale);
        const QLocale before;
        // The foreign locale is set before the box and the date field are built, so locale taken
        // at construction would show up in the checks.
        QLocale::setDefault(locale);
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        TNumberBox money(0, 1000000000, 2);
        money.setAccessibleName("Balance");
        // Grouping and two decimals follow US form, 1,234.50, under either desktop locale.
        money.setValue(1234.5);
        QCOMPARE(money.text(), QString("1,234.50"));
        // Under German rules 1234,56 would read as 1234.56. Here it is refused, and the value
        // stays 1234.5.
        money.setText("1234,56");
        QString message;
        QVERIFY(!money.CheckTyped(&message));
        QVERIFY2(message.contains("for example 1,234.56"), qPrintable(message));
        QCOMPARE(money.value(), 1234.5);
        // The German form of the same amount is refused as well.
        money.setText("1.234,56");
        QVERIFY(!money.CheckTyped());
        money.setText("1,234.56");
        QVERIFY(money.CheckTyped());
        QCOMPARE(money.value(), 1234.56);

        // The date field shows MM/dd/yyyy text, and its calendar and locale stay English whatever
        // the default.
        TDateField date;
        date.SetDate(QDate(2026, 3, 30));
        QCOMPARE(date.text(), QString("03/30/2026"));
        QCOMPARE(date.calendarWidget()->locale().language(), QLocale::English);
        // The field's own locale gives the English month name March.
        QCOMPARE(date.locale().toString(QDate(2026, 3, 30), "MMMM"), QString("March"));
    }
};

// QTEST_MAIN creates the application object and runs each private slot of the test object.
QTEST_MAIN(TestGridUtils)
#include "tst_gridutils.moc"
