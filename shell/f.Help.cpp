/*
 * Serves the built-in Markdown manual stored under :/manual/ and drives the help window that shows
 * it. Pages are read from resources with their HTML comment notes removed, and THelpBrowser
 * receives that text through loadResource. Pages orders the page files for the contents list, and
 * Search ranks pages against a plain-text copy of each page, built once. The window connects a
 * toolbar, a search box with its results, a contents list and the browser. Open and LinkClicked
 * navigate, and SourceChanged then updates the title, the contents selection and the link colours
 * after each load. FollowModalDialog and eventFilter reparent the window to an open modal dialog
 * and back again.
 */
#include "f.Help.h"

#include "u.AppInfo.h"
#include "u.OpenURL.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The same prefix serves QFile, QDir and, with "qrc" in front, the page addresses made by PageUrl.
const QString kManual = QStringLiteral(":/manual/");
const QString kGeneral = QStringLiteral("general.md");

// An unknown or unreadable page yields an empty string, so its text and title are empty too.
QString ReadPage(const QString& page) {
    QFile file(kManual + page);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The pages carry notes for the tests that check their figures; a reader never sees them.
QString WithoutNotes(QString markdown) {
    // The match is non-greedy and spans lines, so each note is removed separately. It also takes
    // one trailing newline: "a\n<!-- x -->\nb" becomes "a\nb", with no blank line left behind.
    static const QRegularExpression note(QStringLiteral("<!--.*?-->\\n?"), QRegularExpression::DotMatchesEverythingOption);
    return markdown.remove(note);
}

// Keeps only the file name: "qrc:/manual/debts.md#x" gives "debts.md".
QString PageOf(const QUrl& url) { return url.fileName(); }

// The words of a page as a reader sees them, for searching.
QString PlainText(const QString& page) {
    // Renders the Markdown first, so search words match the visible text and never the markup or
    // link addresses.
    QTextDocument doc;
    doc.setMarkdown(TfHelp::PageText(page));
    return doc.toPlainText();
}

}  // namespace

// Only manual addresses get the note-free page text; any other resource is loaded the default way.
QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QLatin1String("qrc") && name.path().startsWith(QLatin1String("/manual/")))
        return TfHelp::PageText(PageOf(name));
    return QTextBrowser::loadResource(type, name);
}

// ---- pages ----

QStringList TfHelp::Pages() {
    // The page files sorted by name, used for checking links and for the order of the remaining
    // pages.
    QStringList all = QDir(kManual).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    QStringList ordered{kGeneral};
    // Matches link targets such as "](debts.md)" or "](debts.md#top)". The name may hold only
    // lowercase letters, digits and hyphens; anything after it up to the bracket is ignored.
    static const QRegularExpression link(QStringLiteral("\\]\\(([a-z0-9-]+\\.md)[^)]*\\)"));
    for (auto it = link.globalMatch(ReadPage(kGeneral)); it.hasNext();) {
        const QString page = it.next().captured(1);
        // A linked page is added only if its file exists, and only at its first mention.
        if (all.contains(page) && !ordered.contains(page)) ordered << page;
    }
    // Pages the general page never links to follow in name order. For example, with a.md, b.md,
    // general.md and z.md, and general linking z then a, the order is general, z, a, b.
    for (const QString& page : all)
        if (!ordered.contains(page)) ordered << page;
    return ordered;
}

QUrl TfHelp::PageUrl(const QString& page) { return QUrl(QStringLiteral("qrc:/manual/") + page); }

QString TfHelp::PageText(const QString& page) { return WithoutNotes(ReadPage(page)); }

QString TfHelp::PageTitle(const QString& page) {
    // Takes the first line that starts with "#" and at least one space, read from the raw page.
    static const QRegularExpression heading(QStringLiteral("^# +(.+)$"), QRegularExpression::MultilineOption);
    return heading.match(ReadPage(page)).captured(1).trimmed();
}

QStringList TfHelp::Search(const QString& words) {
    // Runs of whitespace collapse, so "  debt   plan " gives the two words "debt" and "plan".
    // Blank input finds nothing.
    const QStringList wanted = words.simplified().split(' ', Qt::SkipEmptyParts);
    if (wanted.isEmpty()) return {};
    // The texts are made once: the manual is built in and does not change while the program runs.
    static const QList<QPair<QString, QString>> texts = [] {
        QList<QPair<QString, QString>> list;
        for (const QString& page : Pages()) list.append({page, PlainText(page)});
        return list;
    }();
    QList<QPair<int, QString>> found;
    for (const auto& [page, text] : texts) {
        int mentions = 0;
        bool all = true;
        for (const QString& word : wanted) {
            // Counts substrings, so "ball" also counts every "snowball".
            const int n = int(text.count(word, Qt::CaseInsensitive));
            // A page qualifies only if every word appears at least once; mentions add up across
            // all the words.
            all = all && n > 0;
            mentions += n;
        }
        if (all) found.append({mentions, page});
    }
    // Sorts by mentions, most first. The stable sort keeps tied pages in contents order. For
    // example, A with 3+1=4, B with 2+0 left out, and C with 1+5=6 give C, then A.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList pages;
    for (const auto& f : found) pages << f.second;
    return pages;
}

// ---- window ----

TfHelp::TfHelp(QWidget* owner) : QDialog(owner), FOwner(owner) {
    setObjectName(QStringLiteral("fHelp"));
    setWindowTitle(QStringLiteral("Kelvo Standard Help"));
    // Qt::Window makes it a separate top-level window with minimise and maximise buttons, although
    // it is a QDialog.
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // Non-modal, so the main window stays usable beside it.
    setModal(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);

    auto* bar = new QHBoxLayout();
    auto tool = [this, bar](const char* name, const QString& text, const QString& spoken, QStyle::StandardPixmap icon,
                            const QKeySequence& keys) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAccessibleName(spoken);
        // The tooltip pairs the spoken name with the shortcut in the platform's own notation.
        b->setToolTip(QStringLiteral("%1 (%2)").arg(spoken, keys.toString(QKeySequence::NativeText)));
        b->setShortcut(keys);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    btnBack = tool("btnBack", QStringLiteral("Back"), QStringLiteral("Back"), QStyle::SP_ArrowBack,
                   QKeySequence(Qt::ALT | Qt::Key_Left));
    btnForward = tool("btnForward", QStringLiteral("Forward"), QStringLiteral("Forward"), QStyle::SP_ArrowForward,
                      QKeySequence(Qt::ALT | Qt::Key_Right));
    btnContents = tool("btnContents", QStringLiteral("Contents"), QStringLiteral("Contents page"),
                       QStyle::SP_DirHomeIcon, QKeySequence(Qt::ALT | Qt::Key_Home));
    // The stretch pushes the zoom buttons to the far end of the bar.
    bar->addStretch(1);
    btnZoomOut = tool("btnZoomOut", QStringLiteral("Smaller"), QStringLiteral("Smaller text"),
                      QStyle::SP_ArrowDown, QKeySequence::ZoomOut);
    btnZoomIn = tool("btnZoomIn", QStringLiteral("Larger"), QStringLiteral("Larger text"), QStyle::SP_ArrowUp,
                     QKeySequence::ZoomIn);
    outer->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splHelp"));
    // Neither pane can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    auto* side = new QWidget(split);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* lblSearch = new QLabel(QStringLiteral("&Search all pages:"), side);
    edSearch = new QLineEdit(side);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setAccessibleName(QStringLiteral("Search all pages"));
    edSearch->setPlaceholderText(QStringLiteral("Type a word, e.g. snowball"));
    edSearch->setClearButtonEnabled(true);
    // The "&S" in the label's text gives Alt+S, which moves focus to the search box.
    lblSearch->setBuddy(edSearch);
    lblResults = new QLabel(side);
    lblResults->setObjectName(QStringLiteral("lblResults"));
    lblResults->setWordWrap(true);
    lstResults = new QListWidget(side);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setAccessibleName(QStringLiteral("Search results"));
    auto* lblContents = new QLabel(QStringLiteral("C&ontents:"), side);
    lblContents->setObjectName(QStringLiteral("lblContents"));
    lstContents = new QListWidget(side);
    lstContents->setObjectName(QStringLiteral("lstContents"));
    lstContents->setAccessibleName(QStringLiteral("Contents"));
    lblContents->setBuddy(lstContents);
    // Filled once in Pages order. Each item keeps its file name under Qt::UserRole, which openItem
    // reads.
    for (const QString& page : Pages()) {
        auto* item = new QListWidgetItem(PageTitle(page), lstContents);
        item->setData(Qt::UserRole, page);
    }
    sideLayout->addWidget(lblSearch);
    sideLayout->addWidget(edSearch);
    sideLayout->addWidget(lblResults);
    sideLayout->addWidget(lstResults, 1);
    sideLayout->addWidget(lblContents);
    sideLayout->addWidget(lstContents, 3);
    // Results stay hidden until there is text to search for.
    lblResults->hide();
    lstResults->hide();

    tbPage = new THelpBrowser(split);
    tbPage->setObjectName(QStringLiteral("tbPage"));
    tbPage->setAccessibleName(QStringLiteral("Help page"));
    // Links are followed here: pages in this window, anything else handed to the desktop.
    tbPage->setOpenLinks(false);
    tbPage->setTabChangesFocus(false);
    tbPage->document()->setDocumentMargin(12);
    split->addWidget(side);
    split->addWidget(tbPage);
    // Extra width goes to the page; the initial split shares out the 900-pixel window.
    split->setStretchFactor(1, 1);
    split->setSizes({290, 610});
    // Long titles wrap instead of scrolling sideways.
    for (QListWidget* list : {lstResults, lstContents}) {
        list->setWordWrap(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setResizeMode(QListView::Adjust);
    }
    outer->addWidget(split, 1);
    resize(900, 640);

    setTabOrder(edSearch, lstResults);
    setTabOrder(lstResults, lstContents);
    setTabOrder(lstContents, tbPage);

    // Back and forward use the browser's own history.
    connect(btnBack, &QToolButton::clicked, tbPage, &QTextBrowser::backward);
    connect(btnForward, &QToolButton::clicked, tbPage, &QTextBrowser::forward);
    connect(btnContents, &QToolButton::clicked, this, [this] { Open(PageUrl(kGeneral)); });
    connect(btnZoomIn, &QToolButton::clicked, this, [this] { Zoom(1); });
    connect(btnZoomOut, &QToolButton::clicked, this, [this] { Zoom(-1); });
    auto* zoomReset = new QAction(this);
    zoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // Zooming by minus the current level returns to zero: with FZoom at 3 this zooms out 3 steps,
    // and at 0 nothing happens.
    connect(zoomReset, &QAction::triggered, this, [this] { Zoom(-FZoom); });
    addAction(zoomReset);
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    // Selecting the old text lets the next keystrokes replace it.
    connect(find, &QAction::triggered, this, [this] {
        edSearch->setFocus(Qt::ShortcutFocusReason);
        edSearch->selectAll();
    });
    addAction(find);
    // The buttons' enabled state follows the browser's history.
    connect(tbPage, &QTextBrowser::backwardAvailable, btnBack, &QWidget::setEnabled);
    connect(tbPage, &QTextBrowser::forwardAvailable, btnForward, &QWidget::setEnabled);
    // With link following turned off, clicks arrive only through this signal.
    connect(tbPage, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { LinkClicked(url); });
    connect(tbPage, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { SourceChanged(url); });
    // The search runs again on every change of the text.
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& text) { SearchTextChanged(text); });
    const auto openItem = [this](QListWidgetItem* item) {
        // Handles both clicked and activated, so a single click or Enter opens the page. Open
        // skips a page that is already shown.
        if (item) Open(PageUrl(item->data(Qt::UserRole).toString()));
    };
    connect(lstContents, &QListWidget::itemActivated, this, openItem);
    connect(lstContents, &QListWidget::itemClicked, this, openItem);
    // A result opens at the first place the search's first word is found, selected.
    const auto openResult = [this](QListWidgetItem* item) {
        if (!item) return;
        Open(PageUrl(item->data(Qt::UserRole).toString()));
        // The first word of the search, after whitespace is collapsed.
        const QString word = edSearch->text().simplified().section(' ', 0, 0);
        // Moves to the top first so the search finds the first occurrence, which it selects.
        tbPage->moveCursor(QTextCursor::Start);
        if (!word.isEmpty()) tbPage->find(word);
    };
    connect(lstResults, &QListWidget::itemActivated, this, openResult);
    connect(lstResults, &QListWidget::itemClicked, this, openResult);
    // Down from the search box goes into the results, as in a browser's search field.
    edSearch->installEventFilter(this);
    // The theme changes the page's link colour, which is set when a page is laid out.
    connect(&TAppinfo::Signals(), &TAppSignals::ThemeStyleTicked, this, [this] {
        // Before any page is shown there is nothing to reload.
        if (!tbPage->source().isEmpty()) tbPage->reload();
    });
    // Disabled until the browser reports history to move through.
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
}

void TfHelp::ShowTopic(const QString& topic) {
    // The topic "debts" opens debts.md; a topic without a file opens the general page.
    const QString page = topic + QStringLiteral(".md");
    Open(PageUrl(QFile::exists(kManual + page) ? page : kGeneral));
    // Runs before show, because reparenting hides the window.
    FollowModalDialog();
    // Clears only the minimised bit, so a maximised state survives.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    tbPage->setFocus(Qt::OtherFocusReason);
}

// A modal dialog blocks every window but its own; lent to the dialog while it is open, the help
// window stays usable beside it, and goes back to the main window when the dialog closes.
void TfHelp::FollowModalDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing to do without a modal dialog, when the modal widget is this window, or when it is
    // already lent to that dialog.
    if (modal == this || !modal || modal == FModal) return;
    // setParent hides the window and can move it, so its place and visibility are saved first.
    const QRect frame = geometry();
    const bool shown = isVisible();
    if (FModal) FModal->removeEventFilter(this);
    FModal = modal;
    // Keeps the same flags, so it stays a separate window owned by the dialog.
    setParent(modal, windowFlags());
    // Watching the dialog lets eventFilter give the window back when the dialog hides or closes.
    modal->installEventFilter(this);
    if (shown) setGeometry(frame);
}

bool TfHelp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FModal && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        const QRect frame = geometry();
        const bool shown = isVisible();
        FModal->removeEventFilter(this);
        FModal = nullptr;
        // Goes back to the owner; if the owner is gone, the guarded pointer is null and the window
        // has no parent.
        setParent(FOwner, windowFlags());
        // Reparenting hid it, so a window that was shown is put back in place and shown again.
        if (shown) {
            setGeometry(frame);
            show();
        }
    } else if (watched == edSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Acts only when there are results; otherwise the keys go to the search box as usual.
        if ((key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) && lstResults->count() > 0) {
            lstResults->setFocus(Qt::TabFocusReason);
            if (!lstResults->currentItem()) lstResults->setCurrentRow(0);
            // Return and Enter open the current result at once through openResult; Down only moves
            // into the list.
            if (key != Qt::Key_Down) emit lstResults->itemActivated(lstResults->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfHelp::Open(const QUrl& url) {
    // Reopening the page already shown, with no anchor, is skipped, so the scroll position and
    // history stay as they are. An address with an anchor always loads, so the page scrolls to it.
    if (url.matches(tbPage->source(), QUrl::RemoveFragment) && url.fragment().isEmpty()) return;
    // Loading as Markdown makes the text from loadResource be laid out as Markdown.
    tbPage->setSource(url, QTextDocument::MarkdownResource);
}

void TfHelp::LinkClicked(const QUrl& url) {
    // Relative links resolve against the page shown: "debts.md" from qrc:/manual/general.md
    // becomes qrc:/manual/debts.md.
    const QUrl target = tbPage->source().resolved(url);
    if (target.scheme() == QLatin1String("qrc")) {
        // A bare "#anchor" scrolls within the page shown; any other manual link loads its page.
        if (!url.fragment().isEmpty() && url.path().isEmpty())
            tbPage->scrollToAnchor(url.fragment());
        else
            tbPage->setSource(target, QTextDocument::MarkdownResource);
        return;
    }
    // Every address outside the manual, such as a web or mail link, goes to OpenURL.
    OpenURL(target.toString());
}

void TfHelp::SearchTextChanged(const QString& text) {
    // Cleared on every change, so old results never stay beside new text.
    lstResults->clear();
    const bool searching = !text.trimmed().isEmpty();
    lblResults->setVisible(searching);
    lstResults->setVisible(searching);
    if (!searching) return;
    const QStringList pages = Search(text);
    for (const QString& page : pages) {
        auto* item = new QListWidgetItem(PageTitle(page), lstResults);
        item->setData(Qt::UserRole, page);
    }
    // The message shows the trimmed search text between typographic quotes.
    const QString count = pages.isEmpty() ? QStringLiteral("No page mentions \u201c%1\u201d.").arg(text.trimmed())
                          : pages.size() == 1 ? QStringLiteral("1 page found:")
                                              : QStringLiteral("%1 pages found:").arg(pages.size());
    lblResults->setText(count);
    // Gives screen readers the same count that sighted users see.
    lstResults->setAccessibleDescription(count);
}

void TfHelp::SourceChanged(const QUrl& url) {
    const QString page = PageOf(url);
    setWindowTitle(QStringLiteral("%1 - Kelvo Standard Help").arg(PageTitle(page)));
    for (int i = 0; i < lstContents->count(); ++i) {
        if (lstContents->item(i)->data(Qt::UserRole).toString() == page) {
            // Blocks the list's signals while the selection is synced to the page shown.
            const QSignalBlocker quiet(lstContents);
            lstContents->setCurrentRow(i);
        }
    }
    // Links take the theme's link colour: the page's own text colour follows the palette.
    const QColor link = TAppinfo::ThemeStyle == 1 ? QColor(0x8A, 0xB4, 0xF8) : palette().color(QPalette::Link);
    QTextCursor cursor(tbPage->document());
    // Visits every fragment of every block and recolours each anchor. Merging keeps the rest of
    // its formatting.
    for (QTextBlock block = tbPage->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor()) continue;
            QTextCharFormat format;
            format.setForeground(link);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
    }
    // The recolouring edits the document, so it is marked unmodified again afterwards.
    tbPage->document()->setModified(false);
}

// The browser's font carries the zoom from page to page.
void TfHelp::Zoom(int steps) {
    // A step of zero does nothing.
    if (steps == 0) return;
    // The level stays between -4 and 10. A step that would go past either end is refused whole:
    // from 9, a step of +2 does nothing.
    if (FZoom + steps < -4 || FZoom + steps > 10) return;
    FZoom += steps;
    if (steps > 0)
        tbPage->zoomIn(steps);
    else
        tbPage->zoomOut(-steps);
}
