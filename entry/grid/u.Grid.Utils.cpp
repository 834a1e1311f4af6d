/*
 * Shared helpers for the app's QTableWidget grids and for two checked input fields. SetupGrid
 * attaches a TGridInfo child holding the column list, found again by object name through InfoOf;
 * every other grid helper reads that list, so SetupGrid must run first. FillGridFromQuery reads a
 * prepared TSqlQuery by each column's Field, keeps the raw value in GridValueRole and shows
 * formatted text, and GridCellValue reads the raw value back. TGridInfo filters the viewport's
 * resize and wheel events and the grid's keys: a resize refits the columns, the wheel moves the
 * selected row, and Space or Enter on an action cell calls the handler set by OnGridCellClick.
 * TNumberBox and TDateField remember text that cannot be accepted, CheckTypedFields reports it on
 * commit, and WheelOnlyWhenFocused keeps the wheel off unfocused fields.
 */
#include "u.Grid.Utils.h"

#include "u.AppInfo.h"
#include "u.Messages.h"
#include "u.SlotGuard.h"
#include "u.Sql.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QStyle>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// US number formats on every desktop: the grids and reports read the same everywhere.
const QLocale& NumberLocale() {
    // Built once on first use, then shared by every caller.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Per-grid state: the column descriptions, and the wheel and keyboard hooks.
class TGridInfo : public QObject {
public:
    // Parented to the grid, so it is deleted with it. It filters the viewport for resize and wheel
    // events and the grid itself for keys.
    TGridInfo(QTableWidget* grid, const QList<TGridColumn>& columns)
        : QObject(grid), Grid(grid), Viewport(grid->viewport()), Columns(columns) {
        // This name is how InfoOf finds the object again.
        setObjectName(QStringLiteral("kelvoGridInfo"));
        Viewport->installEventFilter(this);
        grid->installEventFilter(this);
    }

    QTableWidget* Grid;
    // Kept from the start: the viewport still sends events while the grid is being destroyed,
    // when the grid can no longer be asked for it.
    QWidget* Viewport;
    QList<TGridColumn> Columns;
    TCellClickHandler ClickHandler;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Viewport && event->type() == QEvent::Resize) {
            // Returns false so the view still handles its own resize as well.
            FitGridColumns(Grid);
            return false;
        }
        if (watched == Viewport && event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const int delta = wheel->angleDelta().y();
            // Consumed only when GridMouseWheel moved the selection; at the first or last row, or
            // with nothing selected, the view scrolls as usual.
            if (GridMouseWheel(Grid, delta)) {
                wheel->accept();
                return true;
            }
            return false;
        }
        if (watched == Grid && event->type() == QEvent::KeyPress && ClickHandler) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int col = Grid->currentColumn(), row = Grid->currentRow();
            const bool activate = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                                  key->key() == Qt::Key_Enter;
            // Space, Return or Enter with no modifier on an action cell acts as a click on it and
            // is eaten. Other keys, and other columns, go to the view.
            if (activate && key->modifiers() == Qt::NoModifier && row >= 0 && col >= 0 && col < Columns.size() &&
                Columns[col].Kind == TColumnKind::Action) {
                ClickHandler(Columns[col].Name, row);
                return true;
            }
        }
        return false;
    }
};

TGridInfo* InfoOf(const QTableWidget* grid) {
    // Looks only at direct children, so info objects deeper down are not found.
    return grid ? grid->findChild<TGridInfo*>(QStringLiteral("kelvoGridInfo"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Action cells show their icon centred in the narrow column.
class TActionIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the cell's background and selection without its icon or text, then paints the icon
    // centred at up to 16 px and 2 px under the cell's shorter side. A 20x24 cell gets side
    // min(16, 18) = 16, placed 2 px in from the left.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QIcon icon = opt.icon;
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        opt.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        const int side = qMin(16, qMin(option.rect.width(), option.rect.height()) - 2);
        if (side > 0 && !icon.isNull()) {
            const QRect r(option.rect.x() + (option.rect.width() - side) / 2,
                          option.rect.y() + (option.rect.height() - side) / 2, side, side);
            icon.paint(painter, r, Qt::AlignCenter);
        }
    }
};

// Used whenever a column's Align is zero.
Qt::Alignment DefaultAlignment(TColumnKind kind) {
    switch (kind) {
        case TColumnKind::Decimal2:
        case TColumnKind::Money2:
        case TColumnKind::Whole:
            return Qt::AlignRight | Qt::AlignVCenter;
        case TColumnKind::Integer:
        case TColumnKind::Date:
        case TColumnKind::MonthYear:
        case TColumnKind::DateDash:
        case TColumnKind::Action:
            return Qt::AlignCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

QIcon imlSmall32(int index) {
    static const char* const files[] = {"09-add", "10-update", "11-cancel", "12-delete",
                                        "13-moveup", "14-movedown", "15-edit"};
    // An index outside iiAdd..iiEdit gives a null icon. files is indexed from iiAdd, so its order
    // must follow the ii constants.
    if (index < iiAdd || index > iiEdit) return {};
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(files[index - iiAdd])));
}

TGridColumn ActionColumn(const QString& name, int icon, const QString& hint) {
    TGridColumn c;
    c.Name = name;
    c.Kind = TColumnKind::Action;
    c.Icon = icon;
    c.Hint = hint;
    // Min equal to Max makes SetupGrid fix the column at 20, keeps FitGridColumns from treating it
    // as ranged, and makes ColumnResize hold it at 20.
    c.Width = c.MinWidth = c.MaxWidth = 20;
    return c;
}

TGridColumn KeyColumn(const QString& name, const QString& header, const QString& field) {
    TGridColumn c;
    c.Name = name;
    c.Header = header;
    // No widths are given: the column is hidden, and both ColumnResize and FitGridColumns skip it.
    c.Kind = TColumnKind::Key;
    c.Field = field;
    return c;
}

TGridColumn DataColumn(const QString& name, const QString& header, TColumnKind kind, const QString& field, int width,
                       int minWidth, int maxWidth, Qt::Alignment align) {
    TGridColumn c;
    c.Name = name;
    c.Header = header;
    c.Kind = kind;
    c.Field = field;
    c.Width = width;
    c.MinWidth = minWidth;
    c.MaxWidth = maxWidth;
    c.Align = align;
    return c;
}

void SetupGrid(QTableWidget* grid, const QList<TGridColumn>& columns, bool userResizable) {
    // Drops the info of an earlier setup, along with its filters and connections; deleting a null
    // pointer does nothing.
    delete InfoOf(grid);
    auto* info = new TGridInfo(grid, columns);
    // Removes the old items and header items before the columns are set again.
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(int(columns.size()));
    // The cells are read-only; edits are made in each screen's own editor fields.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab move on to the next control instead of cycling through the cells for
    // ever; the arrow keys move within the grid.
    grid->setTabKeyNavigation(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSortingEnabled(false);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->setIconSize(QSize(16, 16));

    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(16);

    // One delegate serves every action column and is owned by the grid.
    auto* iconDelegate = new TActionIconDelegate(grid);
    for (int c = 0; c < columns.size(); ++c) {
        const TGridColumn& col = columns[c];
        // The hidden key column has no header text for a screen reader to announce either.
        const bool silent = col.Kind == TColumnKind::Action || col.Kind == TColumnKind::Key;
        auto* item = new QTableWidgetItem(silent ? QString() : col.Header);
        if (col.Kind != TColumnKind::Key)
            item->setData(Qt::AccessibleTextRole, col.Kind == TColumnKind::Action ? col.Hint : col.Header);
        if (!col.Hint.isEmpty()) item->setToolTip(col.Hint);
        // An Align of zero means the kind's default.
        const Qt::Alignment align = col.Align ? col.Align : DefaultAlignment(col.Kind);
        item->setTextAlignment(align);
        grid->setHorizontalHeaderItem(c, item);
        if (col.Kind == TColumnKind::Action) grid->setItemDelegateForColumn(c, iconDelegate);
        if (col.Width > 0) grid->setColumnWidth(c, col.Width);
        // A column with MinWidth equal to MaxWidth (above zero) is always fixed; the others can be
        // resized only when userResizable is set.
        const bool fixed = col.MinWidth > 0 && col.MinWidth == col.MaxWidth;
        header->setSectionResizeMode(c, userResizable && !fixed ? QHeaderView::Interactive : QHeaderView::Fixed);
        grid->setColumnHidden(c, col.Kind == TColumnKind::Key);
    }
    // Bound to info, so a later SetupGrid that deletes info also drops this connection.
    QObject::connect(header, &QHeaderView::sectionResized, info,
                     [grid](int logical, int, int) { ColumnResize(grid, logical); });
}

QString GridColumnName(const QTableWidget* grid, int column) {
    const TGridInfo* info = InfoOf(grid);
    // Gives an empty name for a grid with no info or a column out of range.
    if (!info || column < 0 || column >= info->Columns.size()) return {};
    return info->Columns[column].Name;
}

int GridColumnIndex(const QTableWidget* grid, const QString& name) {
    const TGridInfo* info = InfoOf(grid);
    if (!info) return -1;
    for (int c = 0; c < info->Columns.size(); ++c)
        if (info->Columns[c].Name == name) return c;
    // -1 when no column has the name; GridCellValue then finds no item and returns an empty
    // string.
    return -1;
}

// An empty or unparsable raw value comes back unchanged. Integer rounds, so "2.5" shows "3";
// Decimal2 uses no separators, so "1705" shows "1705.00"; Money2 gives "1,705.00"; Whole gives
// "1,706" for "1705.6".
QString FormatCellText(TColumnKind kind, const QString& raw) {
    if (raw.isEmpty()) return raw;
    bool ok = false;
    switch (kind) {
        case TColumnKind::Integer: {
            const double v = raw.toDouble(&ok);
            return ok ? QString::number(qint64(std::llround(v))) : raw;
        }
        case TColumnKind::Decimal2: {
            const double v = raw.toDouble(&ok);
            return ok ? QString::number(v, 'f', 2) : raw;
        }
        case TColumnKind::Money2: {
            const double v = raw.toDouble(&ok);
            return ok ? NumberLocale().toString(v, 'f', 2) : raw;
        }
        case TColumnKind::Whole: {
            const double v = raw.toDouble(&ok);
            return ok ? NumberLocale().toString(v, 'f', 0) : raw;
        }
        case TColumnKind::Date:
        case TColumnKind::MonthYear:
        case TColumnKind::DateDash: {
            const QDate d = ParseISODate(raw);
            if (!d.isValid()) return raw;
            const char* fmt = kind == TColumnKind::Date ? "MM/dd/yyyy" : kind == TColumnKind::MonthYear ? "MMM yyyy" : "MM-dd-yyyy";
            return d.toString(QLatin1String(fmt));
        }
        default:
            return raw;
    }
}

int FillGridFromQuery(QTableWidget* grid, TSqlQuery& query, TFillSelect select) {
    const TGridInfo* info = InfoOf(grid);
    Q_ASSERT(info);
    // Updates stay off while the grid is rebuilt, so the grid is repainted once.
    grid->setUpdatesEnabled(false);
    grid->clearSelection();
    grid->setCurrentItem(nullptr);
    grid->setRowCount(0);

    // Read everything first: an error part-way leaves an empty grid rather than half a list.
    QList<QStringList> rows;
    // The caller must have set the query's SQL and binds beforehand.
    query.Open();
    try {
        for (; !query.Eof(); query.Next()) {
            QStringList values;
            for (const TGridColumn& col : info->Columns)
                values << (col.Field.isEmpty() ? QString() : query.FieldAsString(col.Field));
            rows << values;
        }
    } catch (...) {
        query.Close();
        grid->setUpdatesEnabled(true);
        throw;
    }
    query.Close();

    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < info->Columns.size(); ++c) {
            const TGridColumn& col = info->Columns[c];
            auto* item = new QTableWidgetItem();
            // The cells can be selected but not edited.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            const Qt::Alignment align = col.Align ? col.Align : DefaultAlignment(col.Kind);
            item->setTextAlignment(align);
            if (col.Kind == TColumnKind::Action) {
                item->setIcon(imlSmall32(col.Icon));
                item->setToolTip(col.Hint);
                item->setData(Qt::AccessibleTextRole, col.Hint);
            } else {
                // The raw value stays in GridValueRole for GridCellValue, whatever the cell shows.
                item->setData(GridValueRole, rows[r][c]);
                // Key cells hold their value for the program only: shown nowhere, read out by
                // no screen reader.
                if (col.Kind != TColumnKind::Key) item->setText(FormatCellText(col.Kind, rows[r][c]));
            }
            grid->setItem(r, c, item);
        }
    }
    // A number is never shown cut: a column too narrow for its widest figure widens to it.
    const QFontMetrics metrics(grid->font());
    // The padding is twice the focus-frame margin plus one, plus 6; a margin of 2 gives 12. Number
    // columns only ever widen here, never shrink.
    const int padding = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 6;
    for (int c = 0; c < info->Columns.size(); ++c) {
        switch (info->Columns[c].Kind) {
            case TColumnKind::Integer:
            case TColumnKind::Decimal2:
            case TColumnKind::Money2:
            case TColumnKind::Whole: {
                int need = 0;
                for (int r = 0; r < grid->rowCount(); ++r)
                    need = std::max(need, metrics.horizontalAdvance(grid->item(r, c)->text()) + padding);
                if (need > grid->columnWidth(c)) grid->setColumnWidth(c, need);
                break;
            }
            default:
                break;
        }
    }
    grid->setUpdatesEnabled(true);
    // FirstRow selects row 0 when there are rows; otherwise the grid is left with no selection and
    // no current cell.
    if (select == TFillSelect::FirstRow && !rows.isEmpty()) {
        SelectGridRow(grid, 0);
    } else {
        grid->clearSelection();
        grid->setCurrentItem(nullptr);
    }
    // The number of rows read, which is also the grid's new row count.
    return int(rows.size());
}

QString GridCellValue(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->data(GridValueRole).toString() : QString();
}

QString GridCellValue(const QTableWidget* grid, int row, const QString& columnName) {
    return GridCellValue(grid, row, GridColumnIndex(grid, columnName));
}

int GridSelectedRow(const QTableWidget* grid) {
    const QModelIndexList rows = grid->selectionModel() ? grid->selectionModel()->selectedRows() : QModelIndexList();
    // -1 with nothing selected; single selection leaves at most one row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SelectGridRow(QTableWidget* grid, int row, int column) {
    // A row out of range is ignored and the selection stays as it was.
    if (row < 0 || row >= grid->rowCount()) return;
    int col = column >= 0 && column < grid->columnCount() ? column : grid->currentColumn();
    // Falls back to column 0 when no usable column is given or current, or when the chosen one is
    // hidden, such as a key column.
    if (col < 0 || grid->isColumnHidden(col)) col = 0;
    grid->setCurrentCell(row, col, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (QTableWidgetItem* item = grid->item(row, col)) grid->scrollToItem(item);
}

bool GridMouseWheel(QTableWidget* grid, int delta) {
    const int n = grid->rowCount(), r = GridSelectedRow(grid);
    // A negative delta moves down a row, a positive one up. With 5 rows and row 4 selected, a
    // downward turn returns false, so the view scrolls instead.
    if (delta < 0 && r >= 0 && r <= n - 2) {
        SelectGridRow(grid, r + 1);
        return true;
    }
    if (delta > 0 && r >= 1 && r <= n - 1) {
        SelectGridRow(grid, r - 1);
        return true;
    }
    return false;
}

void ColumnResize(QTableWidget* grid, int column) {
    const TGridInfo* info = InfoOf(grid);
    if (!info || column < 0 || column >= info->Columns.size()) return;
    const TGridColumn& col = info->Columns[column];
    // Key columns, and columns lacking either limit, keep whatever width they are given.
    if (col.Kind == TColumnKind::Key || col.MinWidth <= 0 || col.MaxWidth <= 0) return;
    const int width = grid->columnWidth(column);
    const int wanted = qBound(col.MinWidth, width, col.MaxWidth);
    // The new width fires sectionResized again; it is now within the limits, so the second call
    // does nothing.
    if (wanted != width) grid->setColumnWidth(column, wanted);
}

// Shrinks or grows only the visible columns with MinWidth below MaxWidth. Over width, each gives
// up a share of the deficit in proportion to its room above MinWidth, rounded up. For example,
// rooms of 40 and 20 (slack 60) and a deficit of 30: the first gives min(40, 30, 20) = 20, and the
// second gives min(20, 10, 10) = 10.
void FitGridColumns(QTableWidget* grid) {
    const TGridInfo* info = InfoOf(grid);
    if (!info) return;
    int total = 0;
    for (int c = 0; c < info->Columns.size(); ++c)
        if (!grid->isColumnHidden(c)) total += grid->columnWidth(c);
    const int available = grid->viewport()->width();
    auto ranged = [&](int c) {
        const TGridColumn& col = info->Columns[c];
        return !grid->isColumnHidden(c) && col.MinWidth > 0 && col.MaxWidth > col.MinWidth;
    };
    if (total > available) {
        int deficit = total - available, slack = 0;
        for (int c = 0; c < info->Columns.size(); ++c)
            if (ranged(c)) slack += grid->columnWidth(c) - info->Columns[c].MinWidth;
        // With no room to give, nothing shrinks and the horizontal scroll bar takes over.
        if (slack <= 0) return;
        const int wanted = deficit;
        for (int c = 0; c < info->Columns.size() && deficit > 0; ++c) {
            if (!ranged(c)) continue;
            const int room = grid->columnWidth(c) - info->Columns[c].MinWidth;
            const int cut = qMin(room, qMin(deficit, (wanted * room + slack - 1) / slack));
            if (cut > 0) grid->setColumnWidth(c, grid->columnWidth(c) - cut);
            deficit -= cut;
        }
    } else if (total < available) {
        int extra = available - total;
        for (int c = 0; c < info->Columns.size() && extra > 0; ++c) {
            if (!ranged(c)) continue;
            // Under width, columns grow back towards their Width from left to right until the
            // extra space runs out; none grows past Width, and one already at or above Width stays
            // as it is.
            const int grow = qMin(extra, info->Columns[c].Width - grid->columnWidth(c));
            if (grow > 0) grid->setColumnWidth(c, grid->columnWidth(c) + grow);
            extra -= qMax(grow, 0);
        }
    }
}

void OnGridCellClick(QTableWidget* grid, TCellClickHandler handler) {
    TGridInfo* info = InfoOf(grid);
    Q_ASSERT(info);
    // Both the click and the key reach the screen's handler guarded.
    info->ClickHandler = [handler](const QString& column, int row) { RunGuarded([&] { handler(column, row); }); };
    // Bound to info, so a later SetupGrid that deletes info also drops this connection; the column
    // index is turned into its name before the call.
    QObject::connect(grid, &QTableWidget::cellClicked, info, [info](int row, int column) {
        if (info->ClickHandler) info->ClickHandler(GridColumnName(info->Grid, column), row);
    });
}

bool AskDeleteItem() {
    // True only when the person answers Yes.
    return KtMsgDialogYN(QStringLiteral("Are you sure you want to permanently delete this item?\r\n"
                                        "( Warning, this action cannot be undone. )"),
                         0) == mrYes;
}

void ShowEditorMode(QAbstractButton* btnAddUpdate, TEditorMode mode) {
    const bool add = mode == TEditorMode::Add;
    // The one button shows Add or Update depending on the mode, both as its icon and as its name.
    btnAddUpdate->setIcon(imlSmall32(add ? iiAdd : iiUpdate));
    btnAddUpdate->setToolTip(add ? QStringLiteral("Add") : QStringLiteral("Update"));
    btnAddUpdate->setAccessibleName(add ? QStringLiteral("Add") : QStringLiteral("Update"));
}

void SetupCancelButton(QAbstractButton* btnCancel) {
    btnCancel->setIcon(imlSmall32(iiCancel));
    btnCancel->setToolTip(QStringLiteral("Cancel"));
    btnCancel->setAccessibleName(QStringLiteral("Cancel"));
}

void TakeFocusFrom(QWidget* w, QWidget* next) {
    // Acts only when w holds the focus; the focus goes to next if it is enabled and visible, and
    // otherwise w simply loses it.
    if (!w || !w->hasFocus()) return;
    if (next && next->isEnabled() && next->isVisible())
        next->setFocus(Qt::OtherFocusReason);
    else
        w->clearFocus();
}

void MarkPlanModified(const QString& senderName, const std::function<void(const QString&)>& writeLog,
                      const std::function<void()>& between) {
    // The order is the modified mark, then between (for example a changed signal), then the log
    // line.
    TAppinfo::SetModified(true);
    if (between) between();
    if (writeLog)
        writeLog(QStringLiteral("Inside SetModifiedToTrue --> ") + senderName + QStringLiteral(" updated the database"));
}

// ---------------------------------------------------------------------------------------------

TNumberBox::TNumberBox(double minimum, double maximum, int decimals, QWidget* parent)
    : QLineEdit(parent), FMinimum(minimum), FMaximum(maximum), FDecimals(decimals) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);
    // setValue clamps, so a field whose minimum is above 0 starts at that minimum.
    setValue(0);
    // A finished entry that is acceptable is shown in the field's own format ("1,705.00").
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Only accepted text is reformatted; refused text stays as typed for CheckTyped to report.
        if (const std::optional<double> v = Parse()) setValue(*v);
    });
}

TAmountField TNumberBox::Field() const {
    // The name used in messages: the accessible name with a lower-case first letter ("Amount"
    // becomes "amount"), or "value" when there is none.
    QString name = accessibleName().isEmpty() ? QStringLiteral("value") : accessibleName();
    name[0] = name[0].toLower();
    return {name, FMinimum, FMaximum, FDecimals};
}

std::optional<double> TNumberBox::Parse() const { return ReadTypedAmount(text(), Field()).Value; }

double TNumberBox::value() const {
    // Text that cannot be read gives the last value set.
    return Parse().value_or(FValue);
}

void TNumberBox::setValue(double value) {
    // A value that is not finite becomes the minimum; any other value is clamped to the range.
    FValue = std::isfinite(value) ? qBound(FMinimum, value, FMaximum) : FMinimum;
    setText(AmountFieldText(FValue, FDecimals));
}

bool TNumberBox::CheckTyped(QString* message) const {
    const TTypedAmount typed = ReadTypedAmount(text(), Field());
    if (message) *message = typed.Message;
    return typed.Value.has_value();
}

QSize TNumberBox::sizeHint() const {
    // Wide enough for the largest value with its separators and decimals.
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The width is that of the maximum value in the field's own format, for example with its
    // separators and decimals.
    const QString widest = AmountFieldText(FMaximum, FDecimals);
    const QSize text(fontMetrics().horizontalAdvance(widest) + 2 * 2 + 6, QLineEdit::sizeHint().height());
    const QSize hint = style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
    return {hint.width(), QLineEdit::sizeHint().height()};
}

QSize TNumberBox::minimumSizeHint() const { return QLineEdit::minimumSizeHint(); }

void TNumberBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Queued so the whole text is selected after QLineEdit's own focus handling, which can move
    // the cursor.
    QMetaObject::invokeMethod(this, [this] { selectAll(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------

TDateField::TDateField(QWidget* parent) : QDateEdit(parent) {
    // US numbers and dates, matching the MM/dd/yyyy format.
    setLocale(NumberLocale());
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    WheelOnlyWhenFocused(this);
}

void TDateField::WatchCalendar() {
    // The calendar is made the first time it can open (a click on the field or its opening
    // keys): making it with the field would cost the first window several milliseconds.
    if (FCalendarWatched) return;
    FCalendarWatched = true;
    // A date picked in the calendar replaces whatever was typed.
    auto picked = [this] {
        // Clears both the bad and the typed text, so CheckTyped passes after a pick.
        FBadTyped.clear();
        FTyped.clear();
    };
    connect(calendarWidget(), &QCalendarWidget::clicked, this, picked);
    connect(calendarWidget(), &QCalendarWidget::activated, this, picked);
}

void TDateField::SetDate(const QDate& date) {
    // A date set by the program clears every trace of typing, so CheckTyped passes afterwards.
    FTyped.clear();
    FBadTyped.clear();
    FJustAdvanced = false;
    setDate(date);
}

bool TDateField::CheckTyped(QString* message) {
    // With nothing refused, the field passes and the message is emptied.
    if (FBadTyped.isEmpty()) {
        if (message) message->clear();
        return true;
    }
    if (message)
        *message = QStringLiteral("Sorry, \"%1\" is not a date we can accept.\r\n"
                                  "Please enter the date as MM/DD/YYYY, for example 03/30/2026.")
                       .arg(FBadTyped);
    // Show the date from before the typing, not the one the sections made of it.
    const QDate before = FDateBeforeTyping;
    // With no date saved from before the typing, the field keeps the date it shows.
    SetDate(before.isValid() ? before : date());
    return false;
}

void TDateField::keyPressEvent(QKeyEvent* event) {
    WatchCalendar();
    const QString t = event->text();
    const bool digit = t.size() == 1 && t[0].isDigit();
    const bool separator = t.size() == 1 && (t[0] == '/' || t[0] == '-' || t[0] == '.');
    // The date shown before the first typed character, for CheckTyped to go back to.
    if ((digit || separator) && FTyped.isEmpty() && FBadTyped.isEmpty()) FDateBeforeTyping = date();
    // Typing "03" already moves QDateEdit on to the day, so the "/" that follows is kept in FTyped
    // but not passed on; otherwise it would move past the day as well.
    if (separator && FJustAdvanced) {
        // The section before was already left by its last digit: this separator is that step.
        FJustAdvanced = false;
        FTyped += t;
        event->accept();
        return;
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    // Set when a digit moved the field on to the next section.
    FJustAdvanced = digit && currentSectionIndex() > before;
    if (digit || separator) {
        FTyped += t;
        // "3/30/2026" is read with slashes, and eight digits such as "03302026" as MMddyyyy.
        QDate typed = QDate::fromString(FTyped, QStringLiteral("M/d/yyyy"));
        if (!typed.isValid() && FTyped.size() == 8) typed = QDate::fromString(FTyped, QStringLiteral("MMddyyyy"));
        if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate()) {
            FBadTyped.clear();
            // The date is set only when it differs, and the section is restored so typing
            // continues where it was.
            if (typed != date()) {
                const int section = currentSectionIndex();
                setDate(typed);
                setCurrentSectionIndex(section);
            }
        } else {
            // A whole date (three parts with a four-digit year, or eight digits) that does not
            // exist, or more than a whole date: remember it for CheckTyped.
            static const QRegularExpression parts(QStringLiteral("[/.-]"));
            const QStringList groups = FTyped.split(parts);
            // "02/30/2026" has three parts with a four-digit year and does not exist, so it is
            // kept as bad; "02/30/20" is not yet whole and is left alone.
            const bool whole = groups.size() == 1 ? FTyped.size() >= 8 : groups.size() > 3 || (groups.size() == 3 && groups[2].size() >= 4);
            if (whole) FBadTyped = FTyped;
        }
    } else if (event->key() != Qt::Key_Shift) {
        // Any other key, such as Backspace or an arrow, starts the typed text over; Shift alone
        // does not.
        FTyped.clear();
    }
}

void TDateField::focusInEvent(QFocusEvent* event) {
    FTyped.clear();
    FJustAdvanced = false;
    QDateEdit::focusInEvent(event);
}

void TDateField::mousePressEvent(QMouseEvent* event) {
    WatchCalendar();
    FTyped.clear();
    FJustAdvanced = false;
    QDateEdit::mousePressEvent(event);
}

// QWidget's version, so Tab leaves the field instead of moving between its sections.
bool TDateField::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

// ---------------------------------------------------------------------------------------------

bool CheckTypedFields(const QList<QWidget*>& fields) {
    // Fields are checked in the order given. The first refused one shows its message, takes the
    // focus, has its text or first section selected, and the result is false. Widgets of other
    // types always pass.
    for (QWidget* field : fields) {
        QString message;
        bool ok = true;
        if (auto* number = qobject_cast<TNumberBox*>(field))
            ok = number->CheckTyped(&message);
        else if (auto* date = qobject_cast<TDateField*>(field))
            ok = date->CheckTyped(&message);
        if (ok) continue;
        KtMsgDialog(message, 1);
        field->setFocus(Qt::OtherFocusReason);
        if (auto* number = qobject_cast<TNumberBox*>(field)) number->selectAll();
        if (auto* date = qobject_cast<TDateField*>(field)) date->setSelectedSection(date->sectionAt(0));
        return false;
    }
    return true;
}

namespace {

class TWheelGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && !w->hasFocus()) {
                event->ignore();  // not handled here: the window around it may scroll
                return true;
            }
        }
        return false;
    }
};

}  // namespace

void WheelOnlyWhenFocused(QWidget* w) {
    // Taking the focus by the wheel would defeat the guard.
    if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    // The guard is parented to w, so it lasts exactly as long as w does.
    w->installEventFilter(new TWheelGuard(w));
}
