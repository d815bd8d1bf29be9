/*
 * Makes an editable copy of an attribute view by taking its values at construction, while keeping
 * the view itself alive for what is not copied.
 */
#include "core/fs/mutableappleattributes.h"

#include <utility>

namespace tarnwell {

// The values are read through m_source because `source` has been moved from; m_source must
// therefore be declared before the other members.
MutableAppleAttributes::MutableAppleAttributes(std::shared_ptr<const AppleAttributeView> source)
    : m_source(std::move(source))
    , m_path(m_source->path())
    , m_comments(m_source->comments())
    , m_isStationary(m_source->isStationary())
    , m_iconName(m_source->iconName())
    , m_creatorCode(m_source->creatorCode())
    , m_typeCode(m_source->typeCode())
    , m_tags(m_source->tags())
    , m_kind(m_source->kind())
    , m_isLocked(m_source->isLocked())
    , m_isNameLocked(m_source->isNameLocked())
    , m_isAlias(m_source->isAlias())
    , m_isPackage(m_source->isPackage())
    , m_lastBackupDate(m_source->lastBackupDate())
    , m_resourceSize(m_source->resourceSize())
{ }

MutableAppleAttributes MutableAppleAttributes::restoring(
    std::shared_ptr<const AppleAttributeView> saved)
{
    MutableAppleAttributes editor(std::move(saved));
    // Marks these fields even though their values equal the source's. Path, alias, package and
    // resource size are copied but not marked.
    for (Field field :
        { Field::comments, Field::isStationary, Field::icon, Field::creatorCode, Field::typeCode,
            Field::tags, Field::kind, Field::isLocked, Field::isNameLocked, Field::lastBackupDate })
        editor.mark(field);
    return editor;
}

FileSize MutableAppleAttributes::dataSize() const { return m_source->dataSize(); }

} // namespace tarnwell
