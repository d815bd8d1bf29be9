// Prints every member of every attribute view of each path argument as one JSON object per
// line, for checking the attribute layer against other tools. Dates are [seconds since the
// epoch, rounded down; nanoseconds into that second]; absent values are null; a path
// without views prints {"path":..., "error":...}.
#include <cstdio>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/fs/filesystem.h"
#include "core/fs/path.h"

using namespace tarnwell;
using namespace Qt::Literals::StringLiterals;

namespace {

// A missing date becomes a default QJsonValue, which is JSON null, so its key still appears in the
// output. Half a second before the epoch reads [-1, 500000000], as the seconds round down and the
// nanoseconds count forward.
QJsonValue date(const std::optional<Timestamp> &t)
{
    return t ? QJsonValue(QJsonArray { static_cast<qint64>(t->seconds()), t->nanoseconds() })
             : QJsonValue();
}

// Null means absent here; a string that is present but empty stays "", so the two can be told
// apart.
QJsonValue text(const std::optional<QString> &s) { return s ? QJsonValue(*s) : QJsonValue(); }

QJsonValue size(const std::optional<FileSize> &s)
{
    // The empty braces build a null QJsonValue, not an empty object.
    if (!s)
        return {};
    return QJsonObject { { u"actual"_s, static_cast<qint64>(s->actual) },
        { u"allocated"_s, static_cast<qint64>(s->allocated) } };
}

// QJsonObject keeps its keys sorted, so the order of the assignments below doesn't affect the
// printed line.
QJsonObject dump(const Path &path)
{
    QJsonObject o { { u"path"_s, path.description() } };
    const auto &fs = path.fileSystem();
    const auto all = fs->allAttributes(path);
    // Without attributes the object ends here with two keys, so a reader must test for "error"
    // before looking up the others.
    if (!all) {
        o[u"error"_s] = QStringLiteral("no attributes");
        return o;
    }
    o[u"creationDate"_s] = date(all->creationDate());
    o[u"lastModifiedDate"_s] = date(all->lastModifiedDate());
    o[u"lastAccessedDate"_s] = date(all->lastAccessedDate());
    o[u"isDirectory"_s] = all->isDirectory();
    o[u"isSymbolicLink"_s] = all->isSymbolicLink();
    o[u"isRegularFile"_s] = all->isRegularFile();
    o[u"isOther"_s] = all->isOther();
    o[u"isInvisible"_s] = all->isInvisible();
    o[u"isExtensionHidden"_s] = all->isExtensionHidden();
    o[u"totalSize"_s] = size(all->totalSize());
    o[u"owner"_s] = all->owner();
    o[u"group"_s] = all->group();
    // Printed as a decimal number, since JSON has no octal: a raw value of octal 644 shows as 420.
    o[u"permissions"_s] = all->permissions().rawValue();
    o[u"comments"_s] = text(all->comments());
    o[u"isStationary"_s] = all->isStationary();
    o[u"iconName"_s] = all->iconName();
    o[u"creatorCode"_s] = text(all->creatorCode());
    o[u"typeCode"_s] = text(all->typeCode());
    QJsonArray tags;
    for (const FinderTag &t : all->tags()) {
        QJsonObject tag { { u"name"_s, t.name } };
        // A tag without a colour omits the key, unlike the absent values above, which print as
        // null.
        if (t.color)
            tag[u"color"_s]
                = QJsonObject { { u"hex"_s, t.color->hex }, { u"name"_s, t.color->name } };
        tags.append(tag);
    }
    o[u"tags"_s] = tags;
    o[u"kind"_s] = text(all->kind());
    o[u"isLocked"_s] = all->isLocked();
    o[u"isNameLocked"_s] = all->isNameLocked();
    o[u"isAlias"_s] = all->isAlias();
    o[u"isPackage"_s] = all->isPackage();
    o[u"lastBackupDate"_s] = date(all->lastBackupDate());
    o[u"dataSize"_s] = size(all->dataSize());
    o[u"resourceSize"_s] = size(all->resourceSize());
    o[u"hasFinderInfo"_s] = all->hasExtendedAttribute(QStringLiteral("com.apple.FinderInfo"));
    // The separate views too, so that a difference between them shows.
    const auto basic = fs->basicAttributes(path);
    const auto posix = fs->posixAttributes(path);
    const auto finder = fs->finderAttributes(path);
    // Records only whether each view was obtained; the values above all come from the combined
    // view.
    o[u"views"_s] = QJsonObject { { u"basic"_s, basic != nullptr },
        { u"posix"_s, posix != nullptr }, { u"finder"_s, finder != nullptr } };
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
        // The argument's bytes go to Path undecoded. Compact JSON adds no line breaks and escapes
        // those inside names, so each path stays on one line.
        const QByteArray line
            = QJsonDocument(dump(Path(QByteArray(argv[i])))).toJson(QJsonDocument::Compact);
        std::printf("%s\n", line.constData());
    }
    // A path that printed an error still ends in status 0; only a call without paths returns 2.
    return 0;
}
