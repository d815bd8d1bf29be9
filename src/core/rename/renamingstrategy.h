#pragma once
// The interface through which dialogs and the rename command hold a renaming rule. A rule
// turns one name (the last component of a path) into a new name or an error; it never touches
// the disk and keeps no state between calls. Once handed on, a rule is not changed, and
// apply() may then be called from any thread.

#include <optional>

#include <QString>

#include "core/rename/caseformat.h"
#include "core/util/result.h"

namespace tarnwell {

class RenamingStrategy {
public:
    virtual ~RenamingStrategy() = default;

    virtual std::optional<QString> prefix() const = 0;
    virtual void setPrefix(std::optional<QString> prefix) = 0;
    virtual std::optional<QString> suffix() const = 0;
    virtual void setSuffix(std::optional<QString> suffix) = 0;
    virtual bool preserveExtensions() const = 0;
    virtual void setPreserveExtensions(bool preserve) = 0;
    virtual std::optional<int> maxLength() const = 0;
    virtual void setMaxLength(std::optional<int> maxLength) = 0;
    virtual std::optional<CaseFormat> caseFormat() const = 0;
    virtual void setCaseFormat(std::optional<CaseFormat> format) = 0;

    // Whether the rule can give names at all.
    virtual bool validate() const = 0;
    // The new name for `name`, or why none could be worked out.
    virtual Result<QString> apply(const QString &name) const = 0;
};

} // namespace tarnwell
