#pragma once
// The open panel: picks files, folders or both, one or several, in one folder at a time,
// listed by FolderListingModel (every entry, hidden ones and names that are not valid UTF-8
// included) and titled by what the choice is for. Double-clicking a folder opens it; "Open"
// accepts the selection when every selected item is of an allowed kind, and a panel for
// folders only takes the folder shown when nothing is selected. A path typed in the location
// field (focused when the panel opens) and entered is the choice when it is a folder in a
// panel for folders only, or a file in one that takes files; another folder is opened. What
// the typed path names is read on the work pool. The panel says in a line of its own why a
// folder shows nothing (it cannot be listed) or why a typed path was not taken (not a full
// path, nothing there, not a folder), and keeps the typed text for mending.
// selectedPaths() gives the chosen items byte for byte, in the view's order. GUI thread.

#include <optional>

#include <QDialog>
#include <QList>

#include "core/fs/path.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTreeView;

namespace tarnwell {

class FolderListingModel;

class ItemPickerDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool multipleSelection = false;
        bool allowFiles = true;
        bool allowDirectories = false;
    };

    ItemPickerDialog(const QString &title, const Options &options, QWidget *parent = nullptr);

    void setFolder(const Path &folder);
    Path folder() const;
    // Selects these entries of the current folder (names as bytes), replacing the selection.
    void selectNames(const QList<QByteArray> &names);
    QList<Path> selectedPaths() const;

    FolderListingModel *model() const { return m_model; }
    QTreeView *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void locationEntered();
    void takeTypedPath(const Path &typed, bool exists, bool isFolder);
    void refuseTyped(const QString &reason);
    // Says in the panel why it did not do what was asked; an empty reason hides the line.
    void showReason(const QString &reason);
    void updateOpenButton();
    void activate(const QModelIndex &index);
    bool takesShownFolder() const;

    Options m_options;
    std::optional<Path> m_typedChoice; // a path typed and entered, when it is the choice
    quint64 m_locationRequest = 0; // the latest path entered
    FolderListingModel *m_model;
    QTreeView *m_view;
    QLineEdit *m_location;
    QLabel *m_reason;
    QDialogButtonBox *m_buttons;
};

} // namespace tarnwell
