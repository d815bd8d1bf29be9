/*
 * Snapshots a source view once at construction, then answers from those copies, going back to the
 * source for the total size alone.
 */
#include "core/fs/mutablebasicattributes.h"

#include <utility>

namespace tarnwell {

// The source must not be null. The members are read through m_source because the parameter is
// already moved from, so m_source has to stay declared first.
MutableBasicAttributes::MutableBasicAttributes(std::shared_ptr<const BasicAttributeView> source)
    : m_source(std::move(source))
    , m_path(m_source->path())
    , m_creationDate(m_source->creationDate())
    , m_lastModifiedDate(m_source->lastModifiedDate())
    , m_lastAccessedDate(m_source->lastAccessedDate())
    , m_isDirectory(m_source->isDirectory())
    , m_isSymbolicLink(m_source->isSymbolicLink())
    , m_isRegularFile(m_source->isRegularFile())
    , m_isOther(m_source->isOther())
    , m_isInvisible(m_source->isInvisible())
    , m_isExtensionHidden(m_source->isExtensionHidden())
{ }

MutableBasicAttributes MutableBasicAttributes::restoring(
    std::shared_ptr<const BasicAttributeView> saved)
{
    MutableBasicAttributes editor(std::move(saved));
    // A new Field has to be listed here too, or a roll-back leaves it unrestored.
    for (Field field : { Field::creationDate, Field::lastModifiedDate, Field::lastAccessedDate,
             Field::isInvisible, Field::isExtensionHidden })
        editor.mark(field);
    return editor;
}

FileSize MutableBasicAttributes::totalSize(std::stop_token stop) const
{
    return m_source->totalSize(std::move(stop));
}

} // namespace tarnwell
