/*
 * Gives each editable field a fixed, untranslated name that matches its enumerator, with the raw
 * number as the fallback.
 */
#include "app/info/editablefield.h"

namespace tarnwell {

QString fieldName(EditableField field)
{
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator added without a name. A renamed enumerator needs its string changed by hand.
    switch (field) {
    case EditableField::name:
        return QStringLiteral("name");
    case EditableField::icon:
        return QStringLiteral("icon");
    case EditableField::tags:
        return QStringLiteral("tags");
    case EditableField::hiddenExtension:
        return QStringLiteral("hiddenExtension");
    case EditableField::nameLocked:
        return QStringLiteral("nameLocked");
    case EditableField::fileLocked:
        return QStringLiteral("fileLocked");
    case EditableField::invisible:
        return QStringLiteral("invisible");
    case EditableField::stationary:
        return QStringLiteral("stationary");
    case EditableField::created:
        return QStringLiteral("created");
    case EditableField::modified:
        return QStringLiteral("modified");
    case EditableField::accessed:
        return QStringLiteral("accessed");
    case EditableField::owner:
        return QStringLiteral("owner");
    case EditableField::group:
        return QStringLiteral("group");
    case EditableField::ownerPermissions:
        return QStringLiteral("ownerPermissions");
    case EditableField::groupPermissions:
        return QStringLiteral("groupPermissions");
    case EditableField::globalPermissions:
        return QStringLiteral("globalPermissions");
    case EditableField::typeCode:
        return QStringLiteral("typeCode");
    case EditableField::creatorCode:
        return QStringLiteral("creatorCode");
    }
    // Reached only by a value that matches no enumerator, such as one cast from 25, which gives
    // "25". Values that come through editableFieldFromRawValue() stay within the named range.
    return QString::number(rawValue(field));
}

} // namespace tarnwell
