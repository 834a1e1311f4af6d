/*
 * Replaces Qt's accessibility view of each tab bar with its own: a factory gives a QTabBar an
 * interface whose children are only its tabs that are not hidden. Each tab is exposed as a page
 * tab with a press action that selects it. Tab interfaces are made when first asked for,
 * registered with QAccessible under their tab index, and deleted with the bar's interface.
 * InstallAccessibleTabs registers the factory.
 */
#include "u.AccessibleTabs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>

#include <map>

namespace {

// Example: "Save && &Close" becomes "Save \x01 &Close", then "Save \x01 Close", then "Save &
// Close".
QString StripAmpersands(QString text) {
    // "&&" is a literal ampersand; a single one marks the mnemonic.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove('&');
    text.replace(QChar(0x01), QChar('&'));
    return text;
}

// One tab of a tab bar, addressed by its index in the bar.
class TAccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TAccessibleTab(QTabBar* bar, int index) : FBar(bar), FIndex(index) {}

    // Only the action interface is offered; every other interface type gets nullptr.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // Invalid once the bar is destroyed (the QPointer is null) or tabs are removed so the index is
    // past the count.
    bool isValid() const override { return FBar && FIndex < FBar->count(); }
    // A tab is not a QObject of its own, so there is no object to report.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FBar ? FBar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FBar.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
            case QAccessible::Name: {
                // A name set with setAccessibleTabName wins; otherwise the visible text without
                // its mnemonic marks.
                const QString name = FBar->accessibleTabName(FIndex);
                return name.isEmpty() ? StripAmpersands(FBar->tabText(FIndex)) : name;
            }
            case QAccessible::Description:
                return FBar->tabToolTip(FIndex);
            default:
                return {};
        }
    }

    QRect rect() const override {
        // A hidden tab has an empty rectangle; the bar-local tab rectangle is mapped to screen
        // coordinates.
        if (!isValid() || !FBar->isTabVisible(FIndex)) return {};
        const QRect r = FBar->tabRect(FIndex);
        return QRect(FBar->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !FBar->isVisible() || !FBar->isTabVisible(FIndex);
        s.disabled = !FBar->isEnabled() || !FBar->isTabEnabled(FIndex);
        s.focusable = !s.disabled;
        s.selectable = !s.disabled;
        s.selected = FIndex == FBar->currentIndex();
        // Focused only when this is the current tab and the bar itself has keyboard focus.
        s.focused = s.selected && FBar->hasFocus();
        return s;
    }

    QStringList actionNames() const override {
        return state().disabled ? QStringList() : QStringList(pressAction());
    }
    // State is checked again here, so a press on a disabled tab changes nothing.
    void doAction(const QString& action) override {
        if (action == pressAction() && !state().disabled) FBar->setCurrentIndex(FIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> FBar;
    int FIndex;
};

// The tab bar: its children are the tabs that are not hidden, in order.
class TAccessibleTabBar : public QAccessibleWidget {
public:
    explicit TAccessibleTabBar(QWidget* w) : QAccessibleWidget(w, QAccessible::PageTabList) {}
    ~TAccessibleTabBar() override {
        for (const auto& [index, id] : FTabs) QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar* Bar() const { return static_cast<QTabBar*>(object()); }

    // Recomputed on every call, so hiding or showing a tab is reflected at once.
    QList<int> ShownTabs() const {
        QList<int> shown;
        for (int i = 0; i < Bar()->count(); ++i)
            if (Bar()->isTabVisible(i)) shown << i;
        return shown;
    }

    int childCount() const override { return int(ShownTabs().size()); }

    // Child i is the i-th shown tab: with tabs 0 to 4 and tab 2 hidden, child 2 is tab 3.
    QAccessibleInterface* child(int index) const override {
        const QList<int> shown = ShownTabs();
        if (index < 0 || index >= shown.size()) return nullptr;
        const int tab = shown[index];
        auto it = FTabs.find(tab);
        // Made and registered once per tab index; later queries return the same registered
        // interface.
        if (it == FTabs.end()) {
            auto* iface = new TAccessibleTab(Bar(), tab);
            it = FTabs.emplace(tab, QAccessible::registerAccessibleInterface(iface)).first;
        }
        return QAccessible::accessibleInterface(it->second);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const QList<int> shown = ShownTabs();
        for (const auto& [tab, id] : FTabs)
            if (QAccessible::accessibleInterface(id) == child) return int(shown.indexOf(tab));
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // Hit test in screen coordinates, against the rectangles of the shown tabs.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        return nullptr;
    }

private:
    // Mutable because child() is const yet fills this cache; the destructor deletes every
    // registered entry.
    mutable std::map<int, QAccessible::Id> FTabs;  // tab index -> registered interface
};

QAccessibleInterface* TabBarFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QTabBar") && object && object->isWidgetType())
        return new TAccessibleTabBar(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

void InstallAccessibleTabs() {
    // Later calls return at once, so the factory is installed only on the first call.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(TabBarFactory);
}
