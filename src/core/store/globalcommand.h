#pragma once
// One of the actions that reach beyond a window, as a value: which action and its payload.
// Windows, menus, drop routing and the start-up action make these; what each does is up to
// the GlobalCommandExecutor. A command made without items acts on the firing window's
// selection. Values; any thread, but the rename parent is a GUI object.

#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/fs/path.h"

namespace tarnwell {

class GlobalCommand {
public:
    enum class Case {
        fileInfo,
        finderInfo,
        open,
        list,
        copy,
        move,
        rename,
        reveal,
        trash,
        showSearch,
        showPreferences,
        addToFrontList,
    };
    using Items = std::optional<QList<Path>>;

    static GlobalCommand fileInfo(Items items = std::nullopt);
    static GlobalCommand finderInfo(Items items = std::nullopt);
    // `application`: the name of the application to open the items with; none for each
    // item's default.
    static GlobalCommand open(
        Items items = std::nullopt, std::optional<QString> application = std::nullopt);
    static GlobalCommand list(Items items = std::nullopt);
    static GlobalCommand copy(Items items = std::nullopt);
    static GlobalCommand move(Items items = std::nullopt);
    // `parent`: the window the rename dialog opens as a sheet on; none for a window of its own.
    static GlobalCommand rename(QList<Path> items, QObject *parent = nullptr);
    static GlobalCommand reveal(Items items = std::nullopt);
    static GlobalCommand trash(Items items = std::nullopt);
    static GlobalCommand showSearch();
    static GlobalCommand showPreferences();
    // Appends the items to the front-most list window (a new one when none is open).
    static GlobalCommand addToFrontList(QList<Path> items);

    Case kind() const { return m_kind; }
    // The items the command was made with; none when it takes the firing selection.
    const Items &items() const { return m_items; }
    const std::optional<QString> &application() const { return m_application; }
    QObject *parent() const { return m_parent.data(); }

    // The case's name ("fileInfo"), for log lines.
    QString name() const;
    // The name and the payload, for log lines: "open items=[/a, /b] application=[Editor]".
    QString description() const;

    friend bool operator==(const GlobalCommand &a, const GlobalCommand &b)
    {
        return a.m_kind == b.m_kind && a.m_items == b.m_items && a.m_application == b.m_application
            && a.m_parent == b.m_parent;
    }

private:
    explicit GlobalCommand(Case kind, Items items = std::nullopt);

    Case m_kind;
    Items m_items;
    std::optional<QString> m_application;
    QPointer<QObject> m_parent;
};

// "[/a, /b]": how lists of items appear in log lines.
QString describePaths(const QList<Path> &paths);

} // namespace tarnwell
