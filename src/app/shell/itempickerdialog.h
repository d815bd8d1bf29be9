#pragma once
// The open panel: picks files, folders or both, one or several, in one folder at a time,
// listed by FolderListingModel (every entry, hidden ones and names that are not valid UTF-8
// included) and titled by what the choice is for. Double-clicking a folder opens it; "Open"
// accepts the selection when every selected item is of an allowed kind, and a panel for
// folders only takes the folder shown when nothing is selected. A path typed in the location
// field (focused when the panel opens) and entered is the choice when it is a folder in a
// panel for folders only, or a file in one that takes files; another folder is opened.
// selectedPaths() gives the chosen items byte for byte, in the view's order. GUI thread.

#include <optional>

#include <QDialog>
#include <QList>

#include "core/fs/path.h"

class QDialogButtonBox;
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
    void updateOpenButton();
    void activate(const QModelIndex &index);
    bool takesShownFolder() const;

    Options m_options;
    std::optional<Path> m_typedChoice; // a path typed and entered, when it is the choice
    FolderListingModel *m_model;
    QTreeView *m_view;
    QLineEdit *m_location;
    QDialogButtonBox *m_buttons;
};

} // namespace tarnwell
