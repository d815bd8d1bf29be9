#pragma once
// The controller of a find window, which is also the window: it loads "FindWindow.ui",
// carries the shared main menu, hands its store (`core`) to the four criterion rows, turns
// its own controls (location, result pop-up, result limit, Search) into events and the
// ExecuteSearch command, and shows the progress sheet while a search runs. While the name
// pattern does not compile, the name field says why and Search is off. The result
// pop-up's item for the front list window is enabled only while a list window is open.
//
// The window loads when it is first shown: it announces itself to the application-wide
// store (windowOpened), labels the location buttons with the startup volume's and the home
// folder's names, makes its store and subscribes to it. Closing stops a search under way,
// announces windowClosed and removes the rows' middleware; from then on the application
// state lets the controller go (deleteLater). GUI thread.

#include <functional>
#include <memory>
#include <vector>

#include "app/find/findwindowcommands.h"
#include "app/find/findwindowstate.h"
#include "app/shell/controllerwindow.h"
#include "core/search/searchengine.h"
#include "core/store/store.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QPushButton;

namespace Ui {
class FindWindow;
}

namespace tarnwell {
class Executor;
class GlobalState;
class UserDefaults;
} // namespace tarnwell

namespace tarnwell::findwindow {

class ExtensionRow;
class ItemTypeRow;
class NameRow;
class PackageAndVisibilityRow;
class SearchProgressSheet;

class FindWindow final : public ControllerWindow {
    Q_OBJECT
public:
    // What the window works with; the defaults are the process's own.
    struct Environment {
        std::shared_ptr<Executor> executor; // of the store; default: the GUI event loop
        std::shared_ptr<UserDefaults> settings; // of the name history; default: the settings file
        SearchEnvironment search; // of the search engine
    };
    static constexpr int kTagRole = Qt::UserRole + 2;

    FindWindow();
    explicit FindWindow(Environment environment, QWidget *parent = nullptr);
    ~FindWindow() override;

    // Absent until the window has loaded.
    FindWindowStore *core() const { return m_core.get(); }
    bool progressShowing() const { return m_progressShowing; }

    NameRow *nameRow() const { return m_nameRow; }
    ExtensionRow *extensionRow() const { return m_extensionRow; }
    PackageAndVisibilityRow *packageRow() const { return m_packageRow; }
    ItemTypeRow *itemTypeRow() const { return m_itemTypeRow; }
    SearchProgressSheet *progressSheet() const { return m_sheet; }
    QPushButton *searchButton() const;
    QComboBox *resultActionPopup() const;
    QComboBox *resultLimitPopup() const;
    // The location button of a segment (0 local, 1 root, 2 home); null for others.
    QAbstractButton *locationSegment(int segment) const;

    // What a segment of the location control stands for; none for a segment that does
    // nothing.
    static std::optional<SearchLocation> locationOfSegment(int segment);

public Q_SLOTS:
    void doSearching();
    void showResults();
    void cancelSearch();
    void changeDestination(int index);
    void resultSetSizeUpdated(int index);
    void onSearchLocationChanged(int segment);

private:
    void windowDidLoad() override;
    void windowWillClose() override;
    void redraw(const FindWindowState &state);
    // Marks the name field as invalid with the reason, or clears the mark.
    void showPatternError(const std::optional<QString> &reason);
    void updateFrontListItem(const GlobalState &state);
    void endSheet();
    void stopSearch();

    std::unique_ptr<Ui::FindWindow> m_ui;
    Environment m_environment;
    std::unique_ptr<FindWindowStore> m_core;
    std::vector<std::function<void()>> m_middlewareDisconnects;
    NameRow *m_nameRow = nullptr;
    ExtensionRow *m_extensionRow = nullptr;
    PackageAndVisibilityRow *m_packageRow = nullptr;
    ItemTypeRow *m_itemTypeRow = nullptr;
    SearchProgressSheet *m_sheet = nullptr;
    QButtonGroup *m_locationGroup = nullptr;
    bool m_progressShowing = false;
    // The search whose sheet was ended: it is not shown again while its end is on the way.
    quint64 m_endedSerial = 0;
};

} // namespace tarnwell::findwindow
