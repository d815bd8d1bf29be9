#pragma once
// One search's criteria, carried from the criterion rows through the find window's state
// to the search engine. Plain values with equality and hashing; an absent (or false) field
// is not tested. Any thread.

#include <cstdint>
#include <optional>

#include <QString>

#include "core/search/namesearchoption.h"

namespace tarnwell {

// Only stationery, alias and symlink are tested by the search.
enum class FileKind : int {
    normal = 0,
    stationery = 1,
    symlink = 2,
    alias = 3,
    app = 4,
    document = 5,
    video = 6,
    audio = 7,
    text = 8,
};

// The item-kind criterion: a non-folder of a kind (inverted when negated), or a folder.
class TypeDescriptor {
public:
    enum class Case { file, directory };

    static TypeDescriptor file(FileKind kind, bool negated = false)
    {
        return TypeDescriptor(Case::file, kind, negated);
    }
    static TypeDescriptor directory()
    {
        return TypeDescriptor(Case::directory, FileKind::normal, false);
    }

    Case kind() const { return m_case; }
    bool isDirectory() const { return m_case == Case::directory; }
    // The payload of `file`.
    FileKind fileKind() const { return m_kind; }
    bool negated() const { return m_negated; }

    friend bool operator==(const TypeDescriptor &, const TypeDescriptor &) = default;

private:
    TypeDescriptor(Case c, FileKind kind, bool negated)
        : m_case(c)
        , m_kind(kind)
        , m_negated(negated)
    { }

    Case m_case;
    FileKind m_kind;
    bool m_negated;
};

struct NameCriterion {
    bool caseSensitive = false;
    NameSearchOption options;
    bool negate = false;
    friend bool operator==(const NameCriterion &, const NameCriterion &) = default;
};

struct ExtensionCriterion {
    QString value;
    bool negate = false;
    friend bool operator==(const ExtensionCriterion &, const ExtensionCriterion &) = default;
};

struct SearchDescriptor {
    std::optional<NameCriterion> name;
    std::optional<ExtensionCriterion> extension;
    // true: only invisible items; false: only visible ones; absent: both.
    std::optional<bool> invisible;
    bool includePackageContents = false;
    // true: only packages; false: no packages.
    std::optional<bool> isPackage;
    std::optional<TypeDescriptor> type;

    friend bool operator==(const SearchDescriptor &, const SearchDescriptor &) = default;
};

size_t qHash(const TypeDescriptor &type, size_t seed = 0);
size_t qHash(const SearchDescriptor &descriptor, size_t seed = 0);

} // namespace tarnwell

template <> struct std::hash<tarnwell::TypeDescriptor> {
    size_t operator()(const tarnwell::TypeDescriptor &t) const noexcept { return qHash(t); }
};
template <> struct std::hash<tarnwell::SearchDescriptor> {
    size_t operator()(const tarnwell::SearchDescriptor &d) const noexcept { return qHash(d); }
};
