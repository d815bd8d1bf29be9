#pragma once
// The one renaming rule: optional prefix, a change of the stem (plain or expression replace,
// character substitution or removal), optional suffix, a cut to a number of characters and a
// case change, with the extension kept out of the change when asked. "Characters" are extended
// grapheme clusters, compared in NFC form; a plain replace finds its text in the NFC form of
// the stem too, so decomposed names (as Macs write them) match what the user typed, and the
// text around a match keeps its own form. A name the rule cannot produce (expression that
// does not compile, time-out of an expression, a result that cannot name an item) is an error
// for that name. Set the fields on one thread, then hand the rule on; apply() is then safe on
// any number of threads at once (each thread gets its own matcher).

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include <QLocale>
#include <QString>

#include <unicode/locid.h>
#include <unicode/regex.h>

#include "core/rename/caseformat.h"
#include "core/rename/namemodification.h"
#include "core/rename/renamingstrategy.h"

namespace tarnwell {

class BasicRenamingStrategy final : public RenamingStrategy {
public:
    // Case changes follow `locale`; by default the user's.
    explicit BasicRenamingStrategy(const QLocale &locale = QLocale());
    ~BasicRenamingStrategy() override;
    BasicRenamingStrategy(const BasicRenamingStrategy &) = delete;
    BasicRenamingStrategy &operator=(const BasicRenamingStrategy &) = delete;

    const NameModification &name() const { return m_name; }
    void setName(NameModification name);
    std::optional<QString> prefix() const override { return m_prefix; }
    void setPrefix(std::optional<QString> prefix) override { m_prefix = std::move(prefix); }
    std::optional<QString> suffix() const override { return m_suffix; }
    void setSuffix(std::optional<QString> suffix) override { m_suffix = std::move(suffix); }
    // Whom the rule is meant for; apply() does not consult these.
    bool applyToFiles() const { return m_applyToFiles; }
    void setApplyToFiles(bool apply) { m_applyToFiles = apply; }
    bool applyToDirectories() const { return m_applyToDirectories; }
    void setApplyToDirectories(bool apply) { m_applyToDirectories = apply; }
    bool preserveExtensions() const override { return m_preserveExtensions; }
    void setPreserveExtensions(bool preserve) override { m_preserveExtensions = preserve; }
    // Whether the plain-text find distinguishes case (an expression carries its own).
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool caseSensitive);
    std::optional<int> maxLength() const override { return m_maxLength; }
    void setMaxLength(std::optional<int> maxLength) override { m_maxLength = maxLength; }
    std::optional<CaseFormat> caseFormat() const override { return m_caseFormat; }
    void setCaseFormat(std::optional<CaseFormat> format) override { m_caseFormat = format; }

    // True when the find text compiles and the length, if any, is positive.
    bool validate() const override;
    Result<QString> apply(const QString &name) const override;

private:
    struct Compiled;
    struct Worker;

    enum class Stem { unchanged, appended };
    struct NameBuffer;
    struct Source;

    // The settings turned into matchers and normalised character lists, built on the first
    // apply() after a change.
    const Compiled &compiled() const;
    // Appends the changed stem to `out`; or, when `mayKeepName` and the stem would not change,
    // appends nothing and says so.
    Result<Stem> changeStem(
        NameBuffer &out, QStringView stem, const Compiled &c, bool mayKeepName) const;
    // The phases of changeStem: the stem as it is, the plain-text search, the expression's
    // matches (every one, the first, or the last) and the two character changes.
    static Stem keepStem(NameBuffer &out, QStringView stem, bool mayKeepName);
    static Stem replaceText(
        NameBuffer &out, const Source &stem, const Compiled &c, bool mayKeepName);
    static Result<Stem> replaceMatches(
        NameBuffer &out, const Source &stem, const Compiled &c, bool mayKeepName);
    static Result<Stem> replaceEveryMatch(
        NameBuffer &out, const Source &stem, const Compiled &c, icu::RegexMatcher &m);
    static void replaceCurrentMatch(
        NameBuffer &out, const Source &stem, const Compiled &c, icu::RegexMatcher &m);
    static Result<Stem> replaceLastMatch(
        NameBuffer &out, const Source &stem, const Compiled &c, Worker &w);
    static void replaceCharacters(NameBuffer &out, QStringView stem, const Compiled &c);
    static void deleteCharacters(NameBuffer &out, QStringView stem, const Compiled &c);

    NameModification m_name = modification::None {};
    std::optional<QString> m_prefix;
    std::optional<QString> m_suffix;
    bool m_applyToFiles = true;
    bool m_applyToDirectories = true;
    bool m_preserveExtensions = true;
    bool m_caseSensitive = true;
    std::optional<int> m_maxLength;
    std::optional<CaseFormat> m_caseFormat;

    icu::Locale m_locale;
    mutable std::mutex m_lock;
    mutable std::unique_ptr<Compiled> m_compiled;
    mutable std::atomic<const Compiled *> m_ready { nullptr };
};

} // namespace tarnwell
