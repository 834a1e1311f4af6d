// The help window: the manual's pages (docs/manual/, built in under :/manual/) in a browser with
// contents, back and forward, find-as-you-type search over every page and zoom. The main window
// owns one and reuses it; F1 opens it at the page of the focused control's topic.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// The page browser: reads the built-in Markdown pages without the checking notes they carry.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

class TfHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfHelp(QWidget* owner);

    // Shows the page of a topic (a topic without a page shows the general one), brings the window
    // to the front and gives the page the focus. Over a modal dialog the window stays usable.
    void ShowTopic(const QString& topic);
    QUrl CurrentSource() const { return tbPage->source(); }

    // The built-in pages: file names in contents order (the general page first, then the pages it
    // links to, then any other), the address of a page and its title (its first heading).
    static QStringList Pages();
    static QUrl PageUrl(const QString& page);
    static QString PageTitle(const QString& page);
    static QString PageText(const QString& page);  // Markdown without the checking notes
    // Pages holding every word of the text (case ignored), the most mentions first.
    static QStringList Search(const QString& words);

    THelpBrowser* tbPage = nullptr;
    QLineEdit* edSearch = nullptr;
    QListWidget* lstResults = nullptr;
    QListWidget* lstContents = nullptr;
    QLabel* lblResults = nullptr;
    QToolButton* btnBack = nullptr;
    QToolButton* btnForward = nullptr;
    QToolButton* btnContents = nullptr;
    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnZoomOut = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(const QUrl& url);
    void LinkClicked(const QUrl& url);
    void SearchTextChanged(const QString& text);
    void SourceChanged(const QUrl& url);
    void Zoom(int steps);
    void FollowModalDialog();

    QPointer<QWidget> FOwner;
    QPointer<QWidget> FModal;  // the modal dialog the window is lent to, while it is open
    int FZoom = 0;
};
