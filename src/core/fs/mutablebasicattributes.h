#pragma once
// An editable copy of a basic view, handed back to FileSystem::updateBasicAttributes. It
// records which fields were assigned: the update writes an assigned field only where its
// value differs from the disk, so fields copied from an older snapshot never overwrite newer
// values. Every assignment counts, even of the value the field already holds. The total size
// is never written: it is asked of the source view when wanted, so making an editor never
// walks a folder. A plain value; copies are independent. Any thread, one at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "core/fs/attributeviews.h"

namespace tarnwell {

class MutableBasicAttributes final : public BasicAttributeView {
public:
    enum class Field : uint8_t {
        creationDate = 1 << 0,
        lastModifiedDate = 1 << 1,
        lastAccessedDate = 1 << 2,
        isInvisible = 1 << 3,
        isExtensionHidden = 1 << 4,
    };

    // Copies every member of the view but the total size; no field is changed yet.
    explicit MutableBasicAttributes(std::shared_ptr<const BasicAttributeView> source);
    // An editor with every field marked as changed: handed to the update, it puts back the
    // saved values wherever the disk now differs (a roll-back after a partial apply).
    static MutableBasicAttributes restoring(std::shared_ptr<const BasicAttributeView> saved);

    bool hasChanges() const { return m_changed != 0; }
    // The view the editor was made from.
    const std::shared_ptr<const BasicAttributeView> &source() const { return m_source; }
    bool isChanged(Field field) const { return (m_changed & static_cast<uint8_t>(field)) != 0; }

    const Path &path() const override { return m_path; }
    std::optional<Timestamp> creationDate() const override { return m_creationDate; }
    Timestamp lastModifiedDate() const override { return m_lastModifiedDate; }
    Timestamp lastAccessedDate() const override { return m_lastAccessedDate; }
    bool isDirectory() const override { return m_isDirectory; }
    bool isSymbolicLink() const override { return m_isSymbolicLink; }
    bool isRegularFile() const override { return m_isRegularFile; }
    bool isOther() const override { return m_isOther; }
    bool isInvisible() const override { return m_isInvisible; }
    bool isExtensionHidden() const override { return m_isExtensionHidden; }
    // The source view's answer, asked on every call (a folder is walked each time).
    FileSize totalSize(std::stop_token stop = {}) const override;

    void setCreationDate(std::optional<Timestamp> date)
    {
        assign(m_creationDate, date, Field::creationDate);
    }
    void setLastModifiedDate(Timestamp date)
    {
        assign(m_lastModifiedDate, date, Field::lastModifiedDate);
    }
    void setLastAccessedDate(Timestamp date)
    {
        assign(m_lastAccessedDate, date, Field::lastAccessedDate);
    }
    void setInvisible(bool invisible) { assign(m_isInvisible, invisible, Field::isInvisible); }
    void setExtensionHidden(bool hidden)
    {
        assign(m_isExtensionHidden, hidden, Field::isExtensionHidden);
    }

private:
    void mark(Field field) { m_changed |= static_cast<uint8_t>(field); }
    template <typename T, typename U> void assign(T &member, U &&value, Field field)
    {
        member = std::forward<U>(value);
        mark(field);
    }

    std::shared_ptr<const BasicAttributeView> m_source;
    Path m_path;
    uint8_t m_changed = 0;
    std::optional<Timestamp> m_creationDate;
    Timestamp m_lastModifiedDate;
    Timestamp m_lastAccessedDate;
    bool m_isDirectory = false;
    bool m_isSymbolicLink = false;
    bool m_isRegularFile = false;
    bool m_isOther = false;
    bool m_isInvisible = false;
    bool m_isExtensionHidden = false;
};

} // namespace tarnwell
