#pragma once
// The user's settings: an INI file under $XDG_CONFIG_HOME (QSettings, organisation and
// application name of the process). Nothing registers defaults, so an absent key means the
// built-in value. QSettings reads "/" and "\" in a key as group separators, so a key holding
// either is treated as absent: never read, never written. Reads and writes of one instance
// from several threads are serialised by QSettings; values written are synced at once. The
// file is the user's alone (0600, in a folder made 0700; the process's own settings folder
// is closed to others too), made so before anything is written to it.

#include <memory>
#include <optional>

#include <QString>
#include <QVariant>

class QSettings;

namespace tarnwell {

class UserDefaults {
public:
    // The process's settings file.
    UserDefaults();
    // A given INI file (tests, tools).
    explicit UserDefaults(const QString &iniFile);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // Whether the key can name a setting at all.
    static bool isUsableKey(const QString &key);

    std::optional<QVariant> value(const QString &key) const;
    // The value when it is stored as text; absent for other types.
    std::optional<QString> string(const QString &key) const;
    // True only for a stored true: the Boolean true or the text "true" or "1" (INI files
    // keep every scalar as text). Absent and anything else are false.
    bool boolean(const QString &key) const;

    // False when the key is unusable or the file cannot be written; the value is then not
    // kept either.
    bool setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    QString fileName() const;

private:
    // Makes the file and its folders private before QSettings writes them.
    void keepPrivate() const;

    std::unique_ptr<QSettings> m_settings;
    bool m_ownFolder = false;
};

} // namespace tarnwell
