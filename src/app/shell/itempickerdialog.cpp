#include "app/shell/itempickerdialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarnwell {

ItemPickerDialog::ItemPickerDialog(const Options &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_model(new QFileSystemModel(this))
    , m_view(new QTreeView(this))
    , m_location(new QLineEdit(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Open"));
    QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (options.allowFiles)
        filter |= QDir::Files;
    m_model->setFilter(filter);
    m_model->setReadOnly(true);
    m_model->setRootPath(QStringLiteral("/"));

    m_view->setModel(m_model);
    m_view->setObjectName(QStringLiteral("items"));
    m_view->setSelectionMode(options.multipleSelection ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto *up = new QToolButton(this);
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(tr("Enclosing folder"));
    auto *home = new QToolButton(this);
    home->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    home->setToolTip(tr("Home folder"));
    m_location->setObjectName(QStringLiteral("location"));

    auto *top = new QHBoxLayout;
    top->addWidget(up);
    top->addWidget(home);
    top->addWidget(m_location, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_buttons);
    resize(640, 420);

    connect(up, &QToolButton::clicked, this, [this] {
        QDir dir(folder());
        if (dir.cdUp())
            setFolder(dir.absolutePath());
    });
    connect(home, &QToolButton::clicked, this, [this] { setFolder(QDir::homePath()); });
    connect(m_location, &QLineEdit::returnPressed, this, [this] {
        const QFileInfo info(m_location->text());
        if (info.isDir())
            setFolder(info.absoluteFilePath());
        else
            m_location->setText(folder());
    });
    connect(m_view, &QTreeView::doubleClicked, this, &ItemPickerDialog::activate);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ItemPickerDialog::updateOpenButton);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setFolder(QDir::homePath());
}

void ItemPickerDialog::setFolder(const QString &folder)
{
    m_view->setRootIndex(m_model->index(folder));
    m_view->clearSelection();
    m_location->setText(folder);
    updateOpenButton();
}

QString ItemPickerDialog::folder() const { return m_model->filePath(m_view->rootIndex()); }

void ItemPickerDialog::selectNames(const QStringList &names)
{
    auto *selection = m_view->selectionModel();
    selection->clearSelection();
    const QString base = folder();
    for (const QString &name : names) {
        const QModelIndex index = m_model->index(QDir(base).filePath(name));
        if (index.isValid())
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QList<QByteArray> ItemPickerDialog::selectedPaths() const
{
    QModelIndexList rows = m_view->selectionModel()->selectedRows(0);
    // The view's order, not the order of clicking (the model itself is sorted).
    std::sort(rows.begin(), rows.end(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<QByteArray> paths;
    for (const QModelIndex &index : rows)
        paths << QFile::encodeName(m_model->filePath(index));
    return paths;
}

void ItemPickerDialog::updateOpenButton()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows(0);
    const bool allowed
        = !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [this](const QModelIndex &i) {
              return m_model->isDir(i) ? m_options.allowDirectories : m_options.allowFiles;
          });
    m_buttons->button(QDialogButtonBox::Open)->setEnabled(allowed);
}

void ItemPickerDialog::activate(const QModelIndex &index)
{
    if (m_model->isDir(index)) {
        setFolder(m_model->filePath(index));
        return;
    }
    if (m_options.allowFiles)
        accept();
}

} // namespace tarnwell
