/*
 * Creates a fresh directory under the system temp path and redirects the process's environment
 * variables to it, so code that reads them afterwards resolves inside it.
 */
#include "support/testenvironment.h"

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QDir>

namespace tarnwell::test {

QString isolateEnvironment()
{
    // mkdtemp replaces the six X's in place, so it needs this writable buffer; `made` points into
    // it.
    std::string tmpl
        = (QDir::tempPath() + QStringLiteral("/tarnwell-test-home-XXXXXX")).toStdString();
    char *made = mkdtemp(tmpl.data());
    if (made == nullptr)
        std::abort();
    const QByteArray home(made);
    setenv("HOME", home.constData(), 1);
    for (auto [var, sub] : { std::pair { "XDG_CONFIG_HOME", "/.config" },
             std::pair { "XDG_STATE_HOME", "/.local/state" },
             std::pair { "XDG_DATA_HOME", "/.local/share" },
             std::pair { "XDG_CACHE_HOME", "/.cache" } }) {
        const QByteArray dir = home + sub;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        setenv(var, dir.constData(), 1);
    }
    // A platform chosen by the caller wins.
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return QString::fromLocal8Bit(home);
}

} // namespace tarnwell::test
