#pragma once
// A location on disk: the native path bytes (never re-encoded) and the FileSystem that owns
// them. Immutable; equality and hashing use the bytes only, so two paths naming the same bytes
// on different file systems are equal. A trailing "/" is dropped on construction (never from
// "/"); nothing else is normalised. Any thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "core/util/qtformat.h"

namespace tarnwell {

class FileSystem;

class Path {
public:
    // A path on the default file system.
    explicit Path(QByteArray nativePath);
    Path(std::shared_ptr<FileSystem> fileSystem, QByteArray nativePath);

    // From UI text (encoded with QFile::encodeName) on the default file system.
    static Path fromString(const QString &path);

    const std::shared_ptr<FileSystem> &fileSystem() const { return m_fileSystem; }
    const QByteArray &native() const { return m_bytes; }
    const char *c_str() const { return m_bytes.constData(); }

    // The path as text for the UI and for log lines.
    QString description() const;
    QString toString() const { return description(); }
    // The last component as text ("/" for the root).
    QString displayName() const;
    // The last component as bytes ("/" for the root).
    QByteArray name() const;
    // True when displayName() encodes back to the same bytes; otherwise never write the
    // decoded form back to disk.
    bool nameRoundTrips() const;

    bool isAbsolute() const { return m_bytes.startsWith('/'); }
    bool isRoot() const { return m_bytes == "/"; }

    // The folder holding this item: "." and ".." resolved and doubled separators collapsed
    // first, then the last component dropped. None at the root.
    std::optional<Path> parent() const;

    // The item `name` inside this folder, on the same file system. None for "", ".", "..",
    // a name holding "/" or NUL, or one longer than the folder's NAME_MAX bytes. Every rename
    // destination is made here.
    std::optional<Path> child(const QByteArray &name) const;
    std::optional<Path> child(const QString &name) const;

    // Whether a name can name an item in a folder: the checks of child() without a folder,
    // against the usual NAME_MAX of 255 bytes.
    static bool isValidName(const QByteArray &name, long nameMax = 255);
    static bool isValidName(const QString &name);

    // The lexical normal form: "." and ".." resolved, separators collapsed.
    static QByteArray normalize(const QByteArray &path);

    friend bool operator==(const Path &a, const Path &b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(const Path &a, const Path &b) { return !(a == b); }
    friend bool operator<(const Path &a, const Path &b) { return a.m_bytes < b.m_bytes; }

private:
    std::shared_ptr<FileSystem> m_fileSystem;
    QByteArray m_bytes;
};

inline size_t qHash(const Path &p, size_t seed = 0) { return qHash(p.native(), seed); }

} // namespace tarnwell

template <> struct std::hash<tarnwell::Path> {
    size_t operator()(const tarnwell::Path &p) const noexcept { return qHash(p.native()); }
};

// A Path formats, in log lines too, as its description.
template <> struct fmt::formatter<tarnwell::Path> : fmt::formatter<QString> {
    template <typename Ctx> auto format(const tarnwell::Path &p, Ctx &ctx) const
    {
        return fmt::formatter<QString>::format(p.description(), ctx);
    }
};
