#pragma once
// The main menu's application-wide actions as a command on the application store: each
// becomes the matching global command fired on the same store. The application state offers
// no selection, so the info commands ask for items in an open panel and a list without items
// opens an empty list window. A plain value; fired from the GUI thread.

#include <optional>

#include <QList>

#include "core/fs/path.h"
#include "core/store/applicationstore.h"

namespace tarnwell {

class MenuCommand {
public:
    enum class Case { list, fileInfo, finderInfo, preferences };

    static MenuCommand list(std::optional<QList<Path>> items = std::nullopt)
    {
        return MenuCommand(Case::list, std::move(items));
    }
    static MenuCommand fileInfo() { return MenuCommand(Case::fileInfo); }
    static MenuCommand finderInfo() { return MenuCommand(Case::finderInfo); }
    static MenuCommand preferences() { return MenuCommand(Case::preferences); }

    Case kind() const { return m_kind; }
    const std::optional<QList<Path>> &items() const { return m_items; }

    // Fires the global command; logs and does nothing when there is no store.
    void execute(ApplicationStore *store = applicationStore()) const;

private:
    explicit MenuCommand(Case kind, std::optional<QList<Path>> items = std::nullopt)
        : m_kind(kind)
        , m_items(std::move(items))
    { }

    Case m_kind;
    std::optional<QList<Path>> m_items;
};

} // namespace tarnwell
