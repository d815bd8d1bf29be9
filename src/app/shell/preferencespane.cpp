/*
 * Reports a refused settings write as EIO, whatever errno holds.
 */
#include "app/shell/preferencespane.h"

#include <cerrno>

namespace tarnwell {

Error settingsWriteError(const QString &key)
{
    return Error { EIO, QStringLiteral("the settings file did not take \"%1\"").arg(key) };
}

} // namespace tarnwell
