#pragma once
// A file system whose folders take as long to measure as a test wants: it is the default
// file system in everything, except that the total size of a folder is walked only once the
// test releases that folder (or the walk is stopped, which gives an unknown size; or, so
// that a failing test ends, 15 seconds have passed). It counts
// the walks begun, so a test sees how often a folder was measured and whether a walk still
// runs, and the questions asked of it on the GUI thread, which should be none. Paths made
// with path() belong to it. Any thread.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include <QSet>

#include "core/fs/filesystem.h"

namespace tarnwell::test {

class HeldSizes final : public FileSystem, public std::enable_shared_from_this<HeldSizes> {
public:
    static std::shared_ptr<HeldSizes> make();

    // The item at these bytes, on this file system.
    Path path(const QByteArray &native);

    // Lets the walks of `folder`, under way and later, go on to their end.
    void release(const Path &folder);
    // The walks of `folder` begun so far, those still under way, and those ended by a stop.
    int begun(const Path &folder) const;
    int running(const Path &folder) const;
    int stopped(const Path &folder) const;
    // The operations, and the reads of its views, asked for on the GUI thread so far.
    int guiThreadCalls() const { return m_guiThreadCalls.load(); }
    // Counts an operation or a view's read of the disk.
    void note() const;

    QString separator() const override;
    Path rootPath() const override;
    bool exists(const Path &path) const override;
    Result<void> createFile(const Path &path) override;
    void createDirectory(const Path &path) override;
    bool isDirectory(const Path &path) const override;
    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path &path) const override;
    std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path &path) const override;
    std::shared_ptr<const AppleAttributeView> finderAttributes(const Path &path) const override;
    std::shared_ptr<const FullAttributeView> allAttributes(const Path &path) const override;
    std::optional<QString> volumeName(const Path &path) const override;
    Error unreadableReason(const Path &path) const override;
    Result<TransferNotes> copy(const Path &source, const Path &destination) override;
    Result<TransferNotes> move(const Path &source, const Path &destination) override;
    void updateBasicAttributes(const Path &path, const BasicAttributeView &values) override;
    void updatePosixAttributes(const Path &path, const PosixFileAttributeView &values) override;
    void updateFinderAttributes(const Path &path, const AppleAttributeView &values) override;
    std::optional<std::vector<Path>> contentsOf(const Path &directory) const override;

    // The held walk of a folder; the size of anything else at once.
    FileSize totalSize(
        const Path &path, const BasicAttributeView &inner, std::stop_token stop) const;

private:
    HeldSizes() = default;
    static Path inner(const Path &path);

    mutable std::atomic<int> m_guiThreadCalls { 0 };
    mutable std::mutex m_lock;
    mutable std::condition_variable_any m_changed;
    // By the bytes: a path keeps its file system alive, which would keep itself.
    mutable std::map<QByteArray, int> m_begun;
    mutable std::map<QByteArray, int> m_running;
    mutable std::map<QByteArray, int> m_stopped;
    QSet<QByteArray> m_released;
};

} // namespace tarnwell::test
