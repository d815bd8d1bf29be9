#pragma once
// The info window's editable attributes. The raw values (1 to 18) are the tags of the
// controls that edit them; fromRawValue gives no field for any other number. Any thread.

#include <optional>

#include <QHashFunctions>
#include <QString>

namespace tarnwell {

enum class EditableField : int {
    name = 1,
    icon,
    tags,
    hiddenExtension,
    nameLocked,
    fileLocked,
    invisible,
    stationary,
    created,
    modified,
    accessed,
    owner,
    group,
    ownerPermissions,
    groupPermissions,
    globalPermissions,
    typeCode,
    creatorCode,
};

constexpr int rawValue(EditableField field) { return static_cast<int>(field); }

constexpr std::optional<EditableField> editableFieldFromRawValue(int raw)
{
    if (raw < rawValue(EditableField::name) || raw > rawValue(EditableField::creatorCode))
        return std::nullopt;
    return static_cast<EditableField>(raw);
}

// The case's name ("hiddenExtension"), for log lines.
QString fieldName(EditableField field);

inline size_t qHash(EditableField field, size_t seed = 0)
{
    return qHashMulti(seed, rawValue(field));
}

} // namespace tarnwell
