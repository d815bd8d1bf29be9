#pragma once
// The entries of one folder as the open panels list them: every entry the file system lists,
// hidden ones included and whatever bytes its name holds, each kept as its Path, so what the
// user picks is the item on disk byte for byte. Folders come first, then the rest, each by
// name as people sort. The listing is read on the work pool; until it arrives the model is
// empty and isLoading() says so, and loaded() announces it, or failure() why there is none. Names
// that are not valid UTF-8 show with replacement characters; only the display is changed. GUI
// thread.

#include <optional>
#include <vector>

#include <QAbstractListModel>

#include "core/fs/path.h"
#include "core/util/result.h"

namespace tarnwell {

class FolderListingModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FolderListingModel(QObject *parent = nullptr);

    // Whether items that are not folders are listed.
    void setShowsFiles(bool shows);
    // Lists `folder`'s entries; the listing of a folder asked for before is dropped.
    void setFolder(const Path &folder);
    const std::optional<Path> &folder() const { return m_folder; }
    bool isLoading() const { return m_loading; }
    // Why the folder's entries could not be listed; none while loading or once listed.
    const std::optional<Error> &failure() const { return m_failure; }

    Path path(int row) const { return m_entries[size_t(row)].path; }
    bool isFolder(int row) const { return m_entries[size_t(row)].folder; }
    // The row of the entry whose name is `name`, or -1.
    int rowOf(const QByteArray &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    struct Entry {
        Path path;
        QString name;
        bool folder = false;
    };

Q_SIGNALS:
    void loaded();

private:
    void show(quint64 generation, Result<std::vector<Entry>> entries);

    std::optional<Path> m_folder;
    std::vector<Entry> m_entries;
    std::optional<Error> m_failure;
    bool m_showsFiles = true;
    bool m_loading = false;
    quint64 m_generation = 0;
};

} // namespace tarnwell
