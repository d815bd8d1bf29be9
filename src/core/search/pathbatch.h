#pragma once
// Paths found together on one file system, kept as one buffer of their bytes with the span
// of each: a batch of matches costs a few allocations however many it holds, and a Path is
// made only where one is asked for. Copies share the buffer and the spans; a batch is not
// changed once handed on. Any thread.

#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include "core/fs/path.h"

namespace tarnwell {

class PathBatch {
public:
    PathBatch() = default;
    // Spans of `bytes` become paths through add().
    PathBatch(std::shared_ptr<FileSystem> fileSystem, QByteArray bytes);
    // The paths' bytes copied into one buffer; on the first path's file system.
    static PathBatch of(const QList<Path> &paths);

    // The `length` bytes from `offset` of the buffer, which must hold them, as the next path.
    void add(qsizetype offset, qsizetype length);

    qsizetype size() const { return m_spans.size(); }
    bool isEmpty() const { return m_spans.isEmpty(); }
    const std::shared_ptr<FileSystem> &fileSystem() const { return m_fileSystem; }

    // Valid while the batch (or a copy of it) lives.
    QByteArrayView native(qsizetype i) const
    {
        const Span s = m_spans.at(i);
        return QByteArrayView(m_bytes.constData() + s.offset, s.length);
    }
    Path path(qsizetype i) const;
    // The first `count` paths (all of them when there are fewer).
    PathBatch first(qsizetype count) const;
    // Appends every path of the batch to `out`.
    void appendTo(QList<Path> &out) const;

    // Whether the paths fill less than half of the buffer, and the same paths in a buffer of
    // their own: a batch that is kept should not hold on to the room of those left out.
    bool isSparse() const;
    PathBatch compacted() const;
    // The buffer, emptied, when no other copy of the batch holds it (else an empty one); the
    // batch is left empty. So that a caller whose batches are not kept reuses one buffer.
    QByteArray takeBuffer();
    // The bytes the batch holds on to for its paths.
    qsizetype bufferSize() const { return m_bytes.capacity(); }

private:
    struct Span {
        qsizetype offset;
        qsizetype length;
    };
    std::shared_ptr<FileSystem> m_fileSystem;
    QByteArray m_bytes;
    QList<Span> m_spans;
};

} // namespace tarnwell
