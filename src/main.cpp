// The process entry: builds the application and its main window.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication::setOrganizationName(QStringLiteral("Tarnwell"));
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    QApplication::setDesktopFileName(QStringLiteral("org.tarnwell.Tarnwell"));
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarnwell"));
    QMenu *file = window.menuBar()->addMenu(QObject::tr("&File"));
    QAction *quit = file->addAction(QObject::tr("&Quit"), &app, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);
    window.resize(480, 320);
    window.show();
    return app.exec();
}
