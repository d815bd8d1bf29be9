#include "app/shell/dialogs.h"

#include <QFile>
#include <QFileDialog>

#include "app/shell/itempickerdialog.h"
#include "core/util/background.h"

namespace tarnwell {

namespace {

// A non-modal Qt file dialog that lists hidden items and deletes itself when done.
QFileDialog *makeFileDialog(const char *objectName, QFileDialog::FileMode mode)
{
    auto *dialog = new QFileDialog();
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFilter(dialog->filter() | QDir::Hidden);
    dialog->setWindowModality(Qt::NonModal);
    return dialog;
}

ItemPickerDialog *makePicker(const char *objectName, const ItemPickerDialog::Options &options)
{
    auto *dialog = new ItemPickerDialog(options);
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    return dialog;
}

QList<QByteArray> chosenPaths(QFileDialog *dialog)
{
    QList<QByteArray> paths;
    for (const QString &file : dialog->selectedFiles())
        paths << QFile::encodeName(file);
    return paths;
}

// Shows `dialog`; when it ends with OK and a choice, hands the chosen paths to `deliver`.
template <class Dialog, class Chosen>
void begin(Dialog *dialog, Chosen chosen, std::function<void(QList<QByteArray>)> deliver)
{
    QObject::connect(dialog, &QDialog::finished, dialog,
        [dialog, chosen, deliver = std::move(deliver)](int result) {
            if (result != QDialog::Accepted)
                return;
            QList<QByteArray> paths = chosen(dialog);
            if (!paths.isEmpty())
                deliver(std::move(paths));
        });
    dialog->show();
}

} // namespace

void Dialogs::chooseFile(bool allowDirectories, std::function<void(const Path &)> callback)
{
    auto deliver = [callback = std::move(callback)](
                       QList<QByteArray> paths) { callback(Path(paths.first())); };
    if (allowDirectories) {
        begin(
            makePicker(kFilePanel, { false, true, true }),
            [](ItemPickerDialog *d) { return d->selectedPaths(); }, deliver);
    } else {
        begin(makeFileDialog(kFilePanel, QFileDialog::ExistingFile), chosenPaths, deliver);
    }
}

void Dialogs::chooseFiles(
    bool allowDirectories, bool allowFiles, std::function<void(const QList<Path> &)> callback)
{
    runOnMainThread([allowDirectories, allowFiles, callback = std::move(callback)] {
        auto deliver = [callback](QList<QByteArray> chosen) {
            QList<Path> paths;
            for (const QByteArray &p : chosen)
                paths << Path(p);
            runInBackground([callback, paths = std::move(paths)] { callback(paths); });
        };
        if (allowFiles && !allowDirectories) {
            begin(makeFileDialog(kFilesPanel, QFileDialog::ExistingFiles), chosenPaths, deliver);
        } else {
            begin(
                makePicker(kFilesPanel, { true, allowFiles, allowDirectories }),
                [](ItemPickerDialog *d) { return d->selectedPaths(); }, deliver);
        }
    });
}

void Dialogs::chooseDirectory(std::function<void(const Path &)> callback)
{
    runOnMainThread([callback = std::move(callback)] {
        begin(makeFileDialog(kDirectoryPanel, QFileDialog::Directory), chosenPaths,
            [callback](QList<QByteArray> chosen) {
                runInBackground([callback, first = chosen.first()] { callback(Path(first)); });
            });
    });
}

} // namespace tarnwell
