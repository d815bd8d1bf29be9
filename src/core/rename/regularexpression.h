#pragma once
// A compiled ICU regular expression for the renaming rule. Compiled once; copies share the
// immutable pattern, from which any thread may make its own matcher. Compiling reports the
// ICU error with its position instead of throwing.

#include <memory>

#include <QString>

#include <unicode/regex.h>

#include "core/util/result.h"

namespace tarnwell {

class RegularExpression {
public:
    static Result<RegularExpression> compile(const QString &pattern, bool caseInsensitive = false);

    // `text` escaped so that an expression matches it literally: "\" before every ASCII
    // character that is not a letter or digit (robust where "\Q...\E" breaks on "\E").
    static QString escaped(const QString &text);

    const QString &pattern() const { return m_pattern; }
    bool isCaseInsensitive() const { return m_caseInsensitive; }
    int groupCount() const { return m_groupCount; }
    const icu::RegexPattern &icuPattern() const { return *m_compiled; }

private:
    RegularExpression() = default;

    std::shared_ptr<const icu::RegexPattern> m_compiled;
    QString m_pattern;
    bool m_caseInsensitive = false;
    int m_groupCount = 0;
};

} // namespace tarnwell
