// Prints every member of every attribute view of each path argument as one JSON object per
// line, for checking the attribute layer against other tools. Dates are nanoseconds since
// the epoch; absent values are null; a path without views prints {"path":..., "error":...}.
#include <cstdio>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/fs/filesystem.h"
#include "core/fs/path.h"

using namespace tarnwell;

namespace {

QJsonValue date(const std::optional<Timestamp> &t)
{
    return t ? QJsonValue(static_cast<qint64>(nanosecondsSinceEpoch(*t))) : QJsonValue();
}

QJsonValue text(const std::optional<QString> &s) { return s ? QJsonValue(*s) : QJsonValue(); }

QJsonValue size(const std::optional<FileSize> &s)
{
    if (!s)
        return {};
    return QJsonObject { { "actual", static_cast<qint64>(s->actual) },
        { "allocated", static_cast<qint64>(s->allocated) } };
}

QJsonObject dump(const Path &path)
{
    QJsonObject o { { "path", path.description() } };
    const auto &fs = path.fileSystem();
    const auto all = fs->allAttributes(path);
    if (!all) {
        o["error"] = QStringLiteral("no attributes");
        return o;
    }
    o["creationDate"] = date(all->creationDate());
    o["lastModifiedDate"] = date(all->lastModifiedDate());
    o["lastAccessedDate"] = date(all->lastAccessedDate());
    o["isDirectory"] = all->isDirectory();
    o["isSymbolicLink"] = all->isSymbolicLink();
    o["isRegularFile"] = all->isRegularFile();
    o["isOther"] = all->isOther();
    o["isInvisible"] = all->isInvisible();
    o["isExtensionHidden"] = all->isExtensionHidden();
    o["totalSize"] = size(all->totalSize());
    o["owner"] = all->owner();
    o["group"] = all->group();
    o["permissions"] = all->permissions().rawValue();
    o["comments"] = text(all->comments());
    o["isStationary"] = all->isStationary();
    o["iconName"] = all->iconName();
    o["creatorCode"] = text(all->creatorCode());
    o["typeCode"] = text(all->typeCode());
    QJsonArray tags;
    for (const FinderTag &t : all->tags()) {
        QJsonObject tag { { "name", t.name } };
        if (t.color)
            tag["color"] = QJsonObject { { "hex", t.color->hex }, { "name", t.color->name } };
        tags.append(tag);
    }
    o["tags"] = tags;
    o["kind"] = text(all->kind());
    o["isLocked"] = all->isLocked();
    o["isNameLocked"] = all->isNameLocked();
    o["isAlias"] = all->isAlias();
    o["isPackage"] = all->isPackage();
    o["lastBackupDate"] = date(all->lastBackupDate());
    o["dataSize"] = size(all->dataSize());
    o["resourceSize"] = size(all->resourceSize());
    o["hasFinderInfo"] = all->hasExtendedAttribute(QStringLiteral("com.apple.FinderInfo"));
    // The separate views too, so that a difference between them shows.
    const auto basic = fs->basicAttributes(path);
    const auto posix = fs->posixAttributes(path);
    const auto finder = fs->finderAttributes(path);
    o["views"] = QJsonObject { { "basic", basic != nullptr }, { "posix", posix != nullptr },
        { "finder", finder != nullptr } };
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: attrs-dump PATH...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArray line
            = QJsonDocument(dump(Path(QByteArray(argv[i])))).toJson(QJsonDocument::Compact);
        std::printf("%s\n", line.constData());
    }
    return 0;
}
