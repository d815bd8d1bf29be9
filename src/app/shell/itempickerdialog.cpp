#include "app/shell/itempickerdialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/shell/folderlistingmodel.h"
#include "core/fs/filesystem.h"
#include "core/fs/filesystems.h"
#include "core/text/localized.h"
#include "core/util/background.h"

namespace tarnwell {

ItemPickerDialog::ItemPickerDialog(const QString &title, const Options &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_model(new FolderListingModel(this))
    , m_view(new QTreeView(this))
    , m_location(new QLineEdit(this))
    , m_reason(new QLabel(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(title);
    m_model->setShowsFiles(options.allowFiles);

    m_view->setModel(m_model);
    m_view->setObjectName(QStringLiteral("items"));
    m_view->setSelectionMode(options.multipleSelection ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setUniformRowHeights(true);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto *up = new QToolButton(this);
    up->setObjectName(QStringLiteral("enclosingFolder"));
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(localized(QT_TRANSLATE_NOOP("Localizable", "Enclosing folder")));
    auto *home = new QToolButton(this);
    home->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    home->setToolTip(localized(QT_TRANSLATE_NOOP("Localizable", "Home folder")));
    m_location->setObjectName(QStringLiteral("location"));
    m_reason->setObjectName(QStringLiteral("reason"));
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setWordWrap(true);
    // A long path must not widen the panel; the line wraps (showReason) or is cut instead.
    m_reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_reason->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(up);
    top->addWidget(home);
    top->addWidget(m_location, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_reason);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_buttons);
    resize(640, 420);

    connect(up, &QToolButton::clicked, this, [this] {
        if (const auto parentFolder = folder().parent())
            setFolder(*parentFolder);
    });
    connect(home, &QToolButton::clicked, this,
        [this] { setFolder(Path::fromString(QDir::homePath())); });
    // Return in the location field is the field's own, not the Open button's.
    m_location->installEventFilter(this);
    connect(m_view, &QTreeView::doubleClicked, this, &ItemPickerDialog::activate);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ItemPickerDialog::updateOpenButton);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ItemPickerDialog::updateOpenButton);
    connect(m_model, &FolderListingModel::loaded, this, [this] {
        if (const auto &failure = m_model->failure())
            showReason(localized(QT_TRANSLATE_NOOP("Localizable", "“%1” cannot be listed: %2"))
                           .arg(folder().description(), failure->message));
    });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setFolder(Path::fromString(QDir::homePath()));
    // As in other open panels, a path can be typed at once.
    m_location->setFocus();
    m_location->selectAll();
}

bool ItemPickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_location && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            locationEntered();
            // Consumes the key; passed on, it would reach the dialog and press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ItemPickerDialog::locationEntered()
{
    // Typed text names bytes through the locale's encoding, as on the command line.
    const Path typed = Path::fromString(m_location->text());
    if (!typed.isAbsolute()) {
        refuseTyped(localized(
            QT_TRANSLATE_NOOP("Localizable", "“%1” is not a full path; it begins with “/”."))
                        .arg(m_location->text()));
        return;
    }
    // What the path names is read off the GUI thread; only the latest entry counts.
    const quint64 request = ++m_locationRequest;
    QPointer<ItemPickerDialog> self(this);
    runInBackground([self, typed, request] {
        const bool exists = typed.fileSystem()->exists(typed);
        const bool isFolder = exists && typed.fileSystem()->isDirectory(typed);
        runOnMainThread([self, typed, request, exists, isFolder] {
            if (self && request == self->m_locationRequest)
                self->takeTypedPath(typed, exists, isFolder);
        });
    });
}

void ItemPickerDialog::takeTypedPath(const Path &typed, bool exists, bool isFolder)
{
    // A folder typed into a panel for folders, or a file into one for files, is the choice;
    // another folder is opened.
    if (exists && (isFolder ? !m_options.allowFiles : m_options.allowFiles)) {
        m_typedChoice = typed;
        accept();
    } else if (isFolder) {
        setFolder(typed);
    } else if (!exists) {
        refuseTyped(localized(QT_TRANSLATE_NOOP("Localizable", "There is no item at “%1”."))
                        .arg(typed.description()));
    } else {
        refuseTyped(localized(QT_TRANSLATE_NOOP("Localizable", "“%1” is not a folder."))
                        .arg(typed.description()));
    }
}

void ItemPickerDialog::refuseTyped(const QString &reason)
{
    // The text stays, to be mended.
    showReason(reason);
    m_location->setFocus();
    m_location->selectAll();
}

void ItemPickerDialog::showReason(const QString &reason)
{
    // Paths hold no spaces to wrap at; a zero-width space after each "/" offers a break.
    QString wrappable = reason;
    wrappable.replace(u'/', QStringLiteral("/\u200B"));
    m_reason->setText(wrappable);
    m_reason->setToolTip(reason);
    m_reason->setVisible(!reason.isEmpty());
}

void ItemPickerDialog::setFolder(const Path &folder)
{
    showReason(QString());
    m_model->setFolder(folder);
    m_location->setText(folder.description());
    updateOpenButton();
}

Path ItemPickerDialog::folder() const
{
    // The model has no folder until the first setFolder; the root stands in until then.
    return m_model->folder().value_or(FileSystems::defaultFileSystem()->rootPath());
}

// Works on the rows present now, so call it after the model has loaded; names that are not listed
// are skipped.
void ItemPickerDialog::selectNames(const QList<QByteArray> &names)
{
    auto *selection = m_view->selectionModel();
    selection->clearSelection();
    for (const QByteArray &name : names) {
        const int row = m_model->rowOf(name);
        if (row >= 0)
            selection->select(
                m_model->index(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QList<Path> ItemPickerDialog::selectedPaths() const
{
    if (m_typedChoice)
        return { *m_typedChoice };
    // One index per row, as only column 0 is asked for.
    QModelIndexList rows = m_view->selectionModel()->selectedRows(0);
    if (rows.isEmpty() && takesShownFolder())
        return { folder() };
    // The view's order, not the order of clicking.
    std::sort(rows.begin(), rows.end(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<Path> paths;
    for (const QModelIndex &index : rows)
        paths << m_model->path(index.row());
    return paths;
}

// Whether Open with nothing selected means the folder on show. While it is loading the answer is
// no, so a folder cannot be taken before its listing has arrived.
bool ItemPickerDialog::takesShownFolder() const
{
    return m_options.allowDirectories && !m_options.allowFiles && !m_model->isLoading();
}

void ItemPickerDialog::updateOpenButton()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows(0);
    // Every selected row must be of an allowed kind: in a panel for files only, one folder among
    // three files disables Open.
    const bool allowed = rows.isEmpty()
        ? takesShownFolder()
        : std::all_of(rows.begin(), rows.end(), [this](const QModelIndex &i) {
              return m_model->isFolder(i.row()) ? m_options.allowDirectories : m_options.allowFiles;
          });
    m_buttons->button(QDialogButtonBox::Open)->setEnabled(allowed);
}

// A double click on a folder enters it even where folders can be chosen; choosing one takes the
// Open button.
void ItemPickerDialog::activate(const QModelIndex &index)
{
    if (m_model->isFolder(index.row())) {
        // path() returns a copy, which stays valid while setFolder clears the model's entries.
        setFolder(m_model->path(index.row()));
        return;
    }
    if (m_options.allowFiles)
        accept();
}

} // namespace tarnwell
