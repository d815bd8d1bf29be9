#pragma once
// The info window's editable attributes. The raw values (1 to 18, in kEditableFields) are
// the "editableField" tags of the controls that edit them; fromRawValue gives no field for
// any other number. Any thread.

#include <array>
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

// Every field, by raw value from 1.
inline constexpr std::array kEditableFields { EditableField::name, EditableField::icon,
    EditableField::tags, EditableField::hiddenExtension, EditableField::nameLocked,
    EditableField::fileLocked, EditableField::invisible, EditableField::stationary,
    EditableField::created, EditableField::modified, EditableField::accessed, EditableField::owner,
    EditableField::group, EditableField::ownerPermissions, EditableField::groupPermissions,
    EditableField::globalPermissions, EditableField::typeCode, EditableField::creatorCode };

constexpr std::optional<EditableField> editableFieldFromRawValue(int raw)
{
    const int index = raw - rawValue(kEditableFields.front());
    if (index < 0 || index >= static_cast<int>(kEditableFields.size()))
        return std::nullopt;
    return kEditableFields[static_cast<size_t>(index)];
}

// The case's name ("hiddenExtension"), for log lines.
QString fieldName(EditableField field);

inline size_t qHash(EditableField field, size_t seed = 0)
{
    return qHashMulti(seed, rawValue(field));
}

} // namespace tarnwell
