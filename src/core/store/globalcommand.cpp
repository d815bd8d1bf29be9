/*
 * Builds command values through named factories and renders them as text for logs. The factories
 * go through one constructor that sets the kind and items; open and rename then add their extra
 * payload to the finished value. Absent items and an empty list are different values, and both
 * equality and description() keep them apart.
 */
#include "core/store/globalcommand.h"

#include <QStringList>

namespace tarnwell {

GlobalCommand::GlobalCommand(Case kind, Items items)
    : m_kind(kind)
    , m_items(std::move(items))
{ }

GlobalCommand GlobalCommand::fileInfo(Items items)
{
    return GlobalCommand(Case::fileInfo, std::move(items));
}

GlobalCommand GlobalCommand::finderInfo(Items items)
{
    return GlobalCommand(Case::finderInfo, std::move(items));
}

GlobalCommand GlobalCommand::open(Items items, std::optional<QString> application)
{
    GlobalCommand command(Case::open, std::move(items));
    command.m_application = std::move(application);
    return command;
}

GlobalCommand GlobalCommand::list(Items items)
{
    return GlobalCommand(Case::list, std::move(items));
}

GlobalCommand GlobalCommand::copy(Items items)
{
    return GlobalCommand(Case::copy, std::move(items));
}

GlobalCommand GlobalCommand::move(Items items)
{
    return GlobalCommand(Case::move, std::move(items));
}

// Takes a plain list, so the stored items are present even when the list is empty and the
// selection is not used in their place. The parent is held weakly and reads as null once it has
// been deleted.
GlobalCommand GlobalCommand::rename(QList<Path> items, QObject *parent)
{
    GlobalCommand command(Case::rename, std::move(items));
    command.m_parent = parent;
    return command;
}

GlobalCommand GlobalCommand::reveal(Items items)
{
    return GlobalCommand(Case::reveal, std::move(items));
}

GlobalCommand GlobalCommand::trash(Items items)
{
    return GlobalCommand(Case::trash, std::move(items));
}

// Passes no items, so items() is empty here just as it is for a command that acts on the
// selection; tell them apart by kind.
GlobalCommand GlobalCommand::showSearch() { return GlobalCommand(Case::showSearch); }

GlobalCommand GlobalCommand::showPreferences() { return GlobalCommand(Case::showPreferences); }

GlobalCommand GlobalCommand::addToFrontList(QList<Path> items)
{
    return GlobalCommand(Case::addToFrontList, std::move(items));
}

QString GlobalCommand::name() const
{
    // There is no default label, so a compiler that checks enum switches can point out a new case
    // that has no name here. A value outside the enum gives an empty string.
    switch (m_kind) {
    case Case::fileInfo:
        return QStringLiteral("fileInfo");
    case Case::finderInfo:
        return QStringLiteral("finderInfo");
    case Case::open:
        return QStringLiteral("open");
    case Case::list:
        return QStringLiteral("list");
    case Case::copy:
        return QStringLiteral("copy");
    case Case::move:
        return QStringLiteral("move");
    case Case::rename:
        return QStringLiteral("rename");
    case Case::reveal:
        return QStringLiteral("reveal");
    case Case::trash:
        return QStringLiteral("trash");
    case Case::showSearch:
        return QStringLiteral("showSearch");
    case Case::showPreferences:
        return QStringLiteral("showPreferences");
    case Case::addToFrontList:
        return QStringLiteral("addToFrontList");
    }
    return {};
}

QString GlobalCommand::description() const
{
    QString text = name();
    // Tests presence, not length: a copy command without items reads "copy", while one with an
    // empty list reads "copy items=[]".
    if (m_items)
        text += QStringLiteral(" items=") + describePaths(*m_items);
    if (m_application)
        text += QStringLiteral(" application=[%1]").arg(*m_application);
    // A parent that has been deleted since is left out. A live one appears by its class name,
    // since the object itself has no text form.
    if (m_parent)
        text += QStringLiteral(" parent=[%1]")
                    .arg(QString::fromLatin1(m_parent->metaObject()->className()));
    return text;
}

// An empty list gives "[]", because joining no texts yields an empty string.
QString describePaths(const QList<Path> &paths)
{
    QStringList texts;
    texts.reserve(paths.size());
    for (const Path &path : paths)
        texts.append(path.description());
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace tarnwell
