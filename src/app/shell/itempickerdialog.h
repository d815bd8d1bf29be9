#pragma once
// A small open panel over QFileSystemModel that picks files, folders or both, one or
// several, hidden items listed. Double-clicking a folder (or typing a path in the location
// field) opens it; "Open" accepts the selection when every selected item is of an allowed
// kind. selectedPaths() lists the chosen items in the view's order. GUI thread.

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace tarnwell {

class ItemPickerDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool multipleSelection = false;
        bool allowFiles = true;
        bool allowDirectories = false;
    };

    explicit ItemPickerDialog(const Options &options, QWidget *parent = nullptr);

    void setFolder(const QString &folder);
    QString folder() const;
    // Selects these items of the current folder (names), replacing the selection.
    void selectNames(const QStringList &names);
    QList<QByteArray> selectedPaths() const;

    QFileSystemModel *model() const { return m_model; }
    QTreeView *view() const { return m_view; }

private:
    void updateOpenButton();
    void activate(const QModelIndex &index);

    Options m_options;
    QFileSystemModel *m_model;
    QTreeView *m_view;
    QLineEdit *m_location;
    QDialogButtonBox *m_buttons;
};

} // namespace tarnwell
