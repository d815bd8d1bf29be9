#pragma once
// Renders a FileSize for display: "12.5 MB (13,107,200 bytes used)" (the allocated size as
// size text, then the actual byte count), only "13,107,200 bytes" with actualBytesOnly, and
// "Unknown File Size" when no size could be had. Values that are not a FileSize give
// nilReturnValue. A folder total that had to pass over entries says so after its text.
// Display only: edited text is taken back as it is. Any thread.

#include <optional>

#include <QString>
#include <QVariant>

#include "core/fs/filetypes.h"

namespace tarnwell {

class FileSizeFormatter {
public:
    std::optional<QString> nilReturnValue;
    bool actualBytesOnly = false;

    // A QVariant holding a FileSize is rendered; anything else (or nothing) gives
    // nilReturnValue.
    std::optional<QString> string(const QVariant &value) const;
    QString string(const FileSize &size) const;

    // The formatter never parses: the object value of edited text is the text itself.
    static QString objectValue(const QString &text) { return text; }
};

} // namespace tarnwell
