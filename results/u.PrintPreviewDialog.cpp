// The modal print preview of a report, built as the module the planner loads the first time a
// report is previewed (see u.PrintPreview.h).
#include "u.PrintPreview.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The size the preview asks for; a smaller screen gets a smaller window.
constexpr QSize kWantedSize(1000, 760);

QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Keeps the whole window, its frame included, on the screen it opens on. The frame is known
// only once the window manager has framed the window, so until shortly after it is shown the
// window is fitted again whenever it moves or changes size; after that it is the person's.
class TScreenFit : public QObject {
public:
    TScreenFit(QWidget* window, QWidget* parent) : QObject(window), W(window) {
        QScreen* screen = parent && parent->window()->screen() ? parent->window()->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        Area = screen->availableGeometry();
        // The main window's frame stands in for the preview's until the preview has its own.
        const QMargins frame = parent ? FrameOf(parent->window()) : QMargins();
        const QSize room = Area.size().shrunkBy(frame);
        const QSize size = kWantedSize.boundedTo(room);
        W->resize(size);
        W->move(Area.left() + frame.left() + (room.width() - size.width()) / 2,
                Area.top() + frame.top() + (room.height() - size.height()) / 2);
        W->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == W) {
            if (event->type() == QEvent::Show) {
                Shown.start();
                QTimer::singleShot(0, this, [this] { Fit(); });
            } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && Shown.isValid() &&
                       Shown.elapsed() < 2000) {
                QTimer::singleShot(0, this, [this] { Fit(); });
            }
        }
        return false;
    }

private:
    void Fit() {
        if (!W->isVisible() || W->isMaximized() || W->isFullScreen()) return;
        const QRect outer = W->frameGeometry();
        if (Area.contains(outer)) return;
        const QMargins frame = FrameOf(W);
        const QSize size = W->size().boundedTo(Area.size().shrunkBy(frame));
        if (size != W->size()) W->resize(size);
        const QSize outerSize = size.grownBy(frame);
        const int left = std::clamp(outer.left(), Area.left(), Area.right() + 1 - outerSize.width());
        const int top = std::clamp(outer.top(), Area.top(), Area.bottom() + 1 - outerSize.height());
        if (QPoint(left, top) != outer.topLeft()) W->move(left, top);  // move() places the frame
    }

    QWidget* W;
    QRect Area;
    QElapsedTimer Shown;
};

// Every command of the tool bar is reached with Tab (a tool bar's buttons take no focus of their
// own), printing has its usual key, and the two fields say what they hold.
void MakeKeyboardReachable(QToolBar& toolbar) {
    for (QToolButton* button : toolbar.findChildren<QToolButton*>()) {
        button->setFocusPolicy(Qt::TabFocus);
        // The button that shows the commands a narrow window has no room for.
        if (!button->defaultAction() && button->text().isEmpty()) button->setAccessibleName(QStringLiteral("More commands"));
    }
    for (QAction* action : toolbar.actions()) {
        if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) {
            action->setShortcut(QKeySequence::Print);
            action->setObjectName(QStringLiteral("actPrint"));
            action->setToolTip(QStringLiteral("Print (%1)").arg(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
        }
    }
    for (QComboBox* zoom : toolbar.findChildren<QComboBox*>()) zoom->setAccessibleName(QStringLiteral("Zoom"));
    for (QLineEdit* edit : toolbar.findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(edit->parentWidget())) edit->setAccessibleName(QStringLiteral("Page number"));
}

}  // namespace

extern "C" Q_DECL_EXPORT void KelvoShowPrintPreview(const TPrintPreviewRequest& request, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    // The printer's own paper when there is a printer (A4 in most of the world): each page is
    // fitted to it. Without one, the US Letter the reports are laid out on.
    const bool hasPrinter = !QPrinterInfo::defaultPrinter().isNull() && printer.outputFormat() == QPrinter::NativeFormat;
    printer.setFullPage(true);
    printer.setPageSize(hasPrinter ? printer.pageLayout().pageSize() : QPageSize(QPageSize::Letter));
    printer.setPageOrientation(request.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(request.Title);
    QPrintPreviewDialog preview(&printer, parent,
                                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    preview.setObjectName(QStringLiteral("frxPreview"));
    preview.setWindowTitle(request.Title);
    new TScreenFit(&preview, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&request](QPrinter* p) {
        QPainter painter;
        if (!painter.begin(p)) return;
        const QPageLayout paper = p->pageLayout();
        for (int i = 0; i < request.PageCount; ++i) {
            if (i > 0) p->newPage();
            request.PaintPage(painter, i, paper);
        }
        painter.end();
    });
    if (QToolBar* toolbar = preview.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* exportPdf = toolbar->addAction(QStringLiteral("Export to PDF..."));
        exportPdf->setObjectName(QStringLiteral("actExportPdf"));
        exportPdf->setToolTip(QStringLiteral("Save the report as a PDF file and open it"));
        QObject::connect(exportPdf, &QAction::triggered, &preview, [&request, &preview] { request.ExportPdf(&preview); });
        // The page views go last, after the export: on a narrow screen they, not the export,
        // move into the tool bar's overflow menu.
        const QList<QAction*> actions = toolbar->actions();
        QList<QAction*> views;
        for (QAction* action : actions)
            if (action->objectName().endsWith(QLatin1String("ModeAction"))) views << action;
        if (!views.isEmpty()) {
            const qsizetype at = actions.indexOf(views.first());
            if (at > 0 && actions.at(at - 1)->isSeparator()) toolbar->removeAction(actions.at(at - 1));
            for (QAction* view : views) toolbar->removeAction(view);
            toolbar->addSeparator();
            toolbar->addActions(views);
        }
        MakeKeyboardReachable(*toolbar);
    }
    preview.exec();
}
