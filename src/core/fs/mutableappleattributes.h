#pragma once
// An editable copy of a Finder view, handed back to FileSystem::updateFinderAttributes. It
// records which fields were assigned: the update writes an assigned field only where its
// value differs from the disk, and fails for a changed field the platform cannot write.
// Every assignment counts, even of the value the field already holds. The data size is never
// written: it is asked of the source view when wanted, so making an editor never walks a
// folder. An editor does not read the disk: its extended-attribute members answer nothing.
// A plain value; copies are independent. Any thread, one at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "core/fs/attributeviews.h"

namespace tarnwell {

class MutableAppleAttributes final : public AppleAttributeView {
public:
    enum class Field : uint16_t {
        comments = 1 << 0,
        isStationary = 1 << 1,
        icon = 1 << 2,
        creatorCode = 1 << 3,
        typeCode = 1 << 4,
        tags = 1 << 5,
        kind = 1 << 6,
        isLocked = 1 << 7,
        isNameLocked = 1 << 8,
        lastBackupDate = 1 << 9,
    };

    // Asks the view for each member once (the comment, the stationery flag and the tags are
    // read from disk then), but the data size; no field is changed yet.
    explicit MutableAppleAttributes(std::shared_ptr<const AppleAttributeView> source);
    // An editor with every field marked as changed: handed to the update, it puts back the
    // saved values wherever the disk now differs (a roll-back after a partial apply). Make
    // it before the apply: the comment, stationery flag and tags are read from disk now.
    static MutableAppleAttributes restoring(std::shared_ptr<const AppleAttributeView> saved);

    bool hasChanges() const { return m_changed != 0; }
    // The view the editor was made from.
    const std::shared_ptr<const AppleAttributeView> &source() const { return m_source; }
    bool isChanged(Field field) const { return (m_changed & static_cast<uint16_t>(field)) != 0; }

    const Path &path() const override { return m_path; }
    std::optional<QString> comments() const override { return m_comments; }
    bool isStationary() const override { return m_isStationary; }
    QString iconName() const override { return m_iconName; }
    std::optional<QString> creatorCode() const override { return m_creatorCode; }
    std::optional<QString> typeCode() const override { return m_typeCode; }
    QList<FinderTag> tags() const override { return m_tags; }
    std::optional<QString> kind() const override { return m_kind; }
    bool isLocked() const override { return m_isLocked; }
    bool isNameLocked() const override { return m_isNameLocked; }
    bool isAlias() const override { return m_isAlias; }
    bool isPackage() const override { return m_isPackage; }
    std::optional<Timestamp> lastBackupDate() const override { return m_lastBackupDate; }
    // The source view's answer, asked on every call (a folder is walked each time).
    FileSize dataSize() const override;
    std::optional<FileSize> resourceSize() const override { return m_resourceSize; }
    bool hasExtendedAttribute(const QString &) const override { return false; }
    std::optional<QByteArray> extendedAttribute(const QString &) const override
    {
        return std::nullopt;
    }

    void setComments(std::optional<QString> comments)
    {
        assign(m_comments, std::move(comments), Field::comments);
    }
    void setStationary(bool stationary) { assign(m_isStationary, stationary, Field::isStationary); }
    void setIconName(QString iconName) { assign(m_iconName, std::move(iconName), Field::icon); }
    void setCreatorCode(std::optional<QString> code)
    {
        assign(m_creatorCode, std::move(code), Field::creatorCode);
    }
    void setTypeCode(std::optional<QString> code)
    {
        assign(m_typeCode, std::move(code), Field::typeCode);
    }
    void setTags(QList<FinderTag> tags) { assign(m_tags, std::move(tags), Field::tags); }
    void setKind(std::optional<QString> kind) { assign(m_kind, std::move(kind), Field::kind); }
    void setLocked(bool locked) { assign(m_isLocked, locked, Field::isLocked); }
    void setNameLocked(bool locked) { assign(m_isNameLocked, locked, Field::isNameLocked); }
    void setLastBackupDate(std::optional<Timestamp> date)
    {
        assign(m_lastBackupDate, date, Field::lastBackupDate);
    }

private:
    void mark(Field field) { m_changed |= static_cast<uint16_t>(field); }
    template <typename T, typename U> void assign(T &member, U &&value, Field field)
    {
        member = std::forward<U>(value);
        mark(field);
    }

    std::shared_ptr<const AppleAttributeView> m_source;
    Path m_path;
    uint16_t m_changed = 0;
    std::optional<QString> m_comments;
    bool m_isStationary = false;
    QString m_iconName;
    std::optional<QString> m_creatorCode;
    std::optional<QString> m_typeCode;
    QList<FinderTag> m_tags;
    std::optional<QString> m_kind;
    bool m_isLocked = false;
    bool m_isNameLocked = false;
    bool m_isAlias = false;
    bool m_isPackage = false;
    std::optional<Timestamp> m_lastBackupDate;
    std::optional<FileSize> m_resourceSize;
};

} // namespace tarnwell
