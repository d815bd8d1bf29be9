#include "core/fs/accounts.h"

#include <cstdint>

#include <QByteArrayView>
#include <QFile>
#include <QSet>

#include "core/util/log.h"

namespace tarnwell {
namespace {

enum class Kind { users, groups };

// isspace in the C locale.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal id as strtoul reads it (blanks, then a sign, then digits) filling the whole
// field, within 32 bits; none otherwise, as the files backend refuses the line.
std::optional<uint32_t> idFrom(QByteArrayView field)
{
    qsizetype i = 0;
    while (i < field.size() && isBlank(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    const qsizetype digits = i;
    uint64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        if (__builtin_mul_overflow(value, uint64_t(10), &value)
            || __builtin_add_overflow(value, uint64_t(field[i] - '0'), &value))
            return std::nullopt;
    }
    if (i == digits || i != field.size())
        return std::nullopt;
    // strtoul negates in unsigned arithmetic: "-0" is 0, "-1" the largest value.
    if (negative)
        value = uint64_t(0) - value;
    if (value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

struct Entry {
    QByteArray name;
    uint32_t id;
};

// The entry of one line: its name, and its user id (a valid group id following) or its group
// id. None for a line that names no account.
std::optional<Entry> entryOf(QByteArray line, Kind kind)
{
    if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
        line.truncate(nul);
    qsizetype start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    line.remove(0, start);
    if (line.isEmpty() || line.startsWith('#'))
        return std::nullopt;
    // Name, password, then the ids; the fields after them may hold anything.
    const QList<QByteArray> fields = line.split(':');
    const qsizetype ids = kind == Kind::users ? 2 : 1;
    if (fields.size() < 2 + ids)
        return std::nullopt;
    const std::optional<uint32_t> id = idFrom(fields[2]);
    if (!id || (kind == Kind::users && !idFrom(fields[3])))
        return std::nullopt;
    return Entry { fields[0], *id };
}

std::optional<QList<QByteArray>> namesFrom(const QString &path, Kind kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // "OpenDirectory" stays word for word: log readers search for these lines.
        if (kind == Kind::users)
            TW_LOG_ERROR("failed to read OpenDirectory for users. error=[{}]", file.errorString());
        else
            TW_LOG_ERROR("failed to read OpenDirectory for groups. error=[{}]", file.errorString());
        return std::nullopt;
    }
    QList<QByteArray> names;
    QSet<QByteArray> seenNames;
    QSet<uint32_t> seenIds;
    const QByteArray contents = file.readAll();
    for (const QByteArray &line : contents.split('\n')) {
        const auto entry = entryOf(line, kind);
        // NIS inclusions and exclusions are no local accounts.
        if (!entry || entry->name.startsWith('+') || entry->name.startsWith('-'))
            continue;
        const QByteArray &name = entry->name;
        if (kind == Kind::users)
            TW_LOG_VERBOSE("filtering username. name=[{}]", QFile::decodeName(name));
        else
            TW_LOG_VERBOSE("filtering group name. name=[{}]", QFile::decodeName(name));
        // The system finds an account by name, and names an id, by the first such entry.
        const bool first = !seenNames.contains(name) && !seenIds.contains(entry->id);
        seenNames.insert(name);
        seenIds.insert(entry->id);
        if (first && !name.isEmpty() && !name.startsWith('_'))
            names.append(name);
    }
    return names;
}

std::optional<QStringList> decoded(const std::optional<QList<QByteArray>> &names)
{
    if (!names)
        return std::nullopt;
    QStringList texts;
    texts.reserve(names->size());
    for (const QByteArray &name : *names)
        texts.append(QFile::decodeName(name));
    return texts;
}

} // namespace

std::optional<QList<QByteArray>> accounts::usersFrom(const QString &passwdPath)
{
    return namesFrom(passwdPath, Kind::users);
}

std::optional<QList<QByteArray>> accounts::groupsFrom(const QString &groupPath)
{
    return namesFrom(groupPath, Kind::groups);
}

std::optional<QStringList> allUsers()
{
    return decoded(accounts::usersFrom(QStringLiteral("/etc/passwd")));
}

std::optional<QStringList> allGroups()
{
    return decoded(accounts::groupsFrom(QStringLiteral("/etc/group")));
}

} // namespace tarnwell
