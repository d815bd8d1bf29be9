// The process entry: names the application, builds it and the delegate, hands over the
// items named on the command line before launching finishes, and runs the event loop.
#include <climits>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "app/application/appdelegate.h"
#include "app/shell/launcharguments.h"
#include "core/platform/appid.h"
#include "core/text/localized.h"

int main(int argc, char **argv)
{
    QApplication::setOrganizationName(QStringLiteral("Tarnwell"));
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    QApplication::setDesktopFileName(QLatin1String(tarnwell::kApplicationId));
    QApplication app(argc, argv); // removes Qt's own options from argv
    tarnwell::localization::installTranslations();
    tarnwell::localization::installQtTranslations();

    tarnwell::AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
        &tarnwell::AppDelegate::applicationWillTerminate);

    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    // The working folder's own bytes, whatever their encoding.
    char cwd[PATH_MAX];
    const QByteArray workingFolder
        = ::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QFile::encodeName(QDir::currentPath());
    const QList<QByteArray> items = tarnwell::launchItemPaths(arguments, workingFolder);
    if (!items.isEmpty())
        delegate.openFiles(items);

    QTimer::singleShot(0, &delegate, &tarnwell::AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
