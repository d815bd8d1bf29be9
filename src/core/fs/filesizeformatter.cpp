/*
 * Turns a FileSize into localized text, with the QVariant overload checking the type and passing
 * the value on to the other one.
 */
#include "core/fs/filesizeformatter.h"

#include "core/text/localized.h"
#include "core/text/sizetext.h"

namespace tarnwell {

std::optional<QString> FileSizeFormatter::string(const QVariant &value) const
{
    // The type must match exactly; a plain number is not converted.
    if (value.metaType() != QMetaType::fromType<FileSize>())
        return nilReturnValue;
    return string(value.value<FileSize>());
}

QString FileSizeFormatter::string(const FileSize &size) const
{
    // Both must be -1; one known size still gives the normal text.
    if (size.actual == -1 && size.allocated == -1)
        return localized(QT_TRANSLATE_NOOP("Localizable", "Unknown File Size"));
    // One byte is no plural.
    const bool one = size.actual == 1;
    // The actual count picks singular or plural, even where %1 is the allocated size.
    const QString text = actualBytesOnly
        ? localized(one ? QT_TRANSLATE_NOOP("Localizable", "%1 byte")
                        : QT_TRANSLATE_NOOP("Localizable", "%1 bytes"))
              .arg(decimalText(size.actual))
        : localized(one ? QT_TRANSLATE_NOOP("Localizable", "%1 (%2 byte used)")
                        : QT_TRANSLATE_NOOP("Localizable", "%1 (%2 bytes used)"))
              .arg(toSizeRepresentation(size.allocated), decimalText(size.actual));
    return size.incomplete ? text + QLatin1Char(' ') + incompleteSizeNote() : text;
}

} // namespace tarnwell
