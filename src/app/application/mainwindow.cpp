/*
 * Fills a small window with the shared main menu and a centred, wrapping line of help text.
 */
#include "app/application/mainwindow.h"

#include <QLabel>

#include "app/application/mainmenu.h"
#include "core/text/localized.h"

namespace tarnwell {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tarnwell"));
    // The menu is filled from actions that already exist, so MainMenu::createActions() must have
    // run before this.
    MainMenu::install(this);
    auto *hint = new QLabel(
        localized(QT_TRANSLATE_NOOP("Localizable",
            "Open files and folders with Tarnwell to inspect what the file system records "
            "about them.")),
        this);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setMargin(16);
    setCentralWidget(hint);
    resize(420, 160);
}

} // namespace tarnwell
