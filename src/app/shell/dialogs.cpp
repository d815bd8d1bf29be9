/*
 * Shows item pickers and passes the chosen paths to a callback. The public methods differ in their
 * options and threads, but all go through begin(), which creates a widget and so must run on the
 * GUI thread. chooseFiles and chooseDirectory add the hops to that thread and back to the work
 * pool themselves.
 */
#include "app/shell/dialogs.h"

#include "app/shell/itempickerdialog.h"
#include "core/util/background.h"

namespace tarnwell {

namespace {

// Shows a non-modal panel that deletes itself when done; when it ends with OK and a choice,
// hands the chosen paths to `deliver`.
void begin(const char *objectName, const QString &title, const ItemPickerDialog::Options &options,
    std::function<void(QList<Path>)> deliver)
{
    auto *dialog = new ItemPickerDialog(title, options);
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    // The dialog is also the context object, so the connection and the stored callback go away
    // with it.
    QObject::connect(
        dialog, &QDialog::finished, dialog, [dialog, deliver = std::move(deliver)](int result) {
            if (result != QDialog::Accepted)
                return;
            QList<Path> paths = dialog->selectedPaths();
            // chooseFile and chooseDirectory rely on this check: they take paths.first(), which is
            // undefined on an empty list.
            if (!paths.isEmpty())
                deliver(std::move(paths));
        });
    dialog->show();
}

} // namespace

void Dialogs::chooseFile(
    const QString &title, bool allowDirectories, std::function<void(const Path &)> callback)
{
    begin(kFilePanel, title, { false, true, allowDirectories },
        [callback = std::move(callback)](QList<Path> paths) { callback(paths.first()); });
}

void Dialogs::chooseFiles(const QString &title, bool allowDirectories, bool allowFiles,
    std::function<void(const QList<Path> &)> callback)
{
    runOnMainThread([title, allowDirectories, allowFiles, callback = std::move(callback)] {
        // The options take files before folders, the reverse of this method's parameters; both are
        // bools, so a swap would compile unnoticed.
        begin(kFilesPanel, title, { true, allowFiles, allowDirectories },
            [callback](QList<Path> paths) {
                runInBackground([callback, paths = std::move(paths)] { callback(paths); });
            });
    });
}

void Dialogs::chooseDirectory(const QString &title, std::function<void(const Path &)> callback)
{
    runOnMainThread([title, callback = std::move(callback)] {
        begin(kDirectoryPanel, title, { false, false, true }, [callback](QList<Path> paths) {
            runInBackground([callback, first = paths.first()] { callback(first); });
        });
    });
}

} // namespace tarnwell
