/*
 * Keeps many paths as spans of one shared byte buffer and builds a Path only on request. Narrowing
 * a batch touches the spans alone, so the buffer may outgrow what they use; isSparse() detects
 * that and compacted() copies the used bytes out.
 */
#include "core/search/pathbatch.h"

namespace tarnwell {

PathBatch::PathBatch(std::shared_ptr<FileSystem> fileSystem, QByteArray bytes)
    : m_fileSystem(std::move(fileSystem))
    , m_bytes(std::move(bytes))
{ }

PathBatch PathBatch::of(const QList<Path> &paths)
{
    PathBatch batch(paths.isEmpty() ? nullptr : paths.front().fileSystem(), {});
    for (const Path &p : paths) {
        // The span is recorded before its bytes are appended, so the old size is its offset: "/a"
        // and "/bc" give {0, 2} and {2, 3}.
        batch.m_spans.append({ batch.m_bytes.size(), p.native().size() });
        batch.m_bytes.append(p.native());
    }
    return batch;
}

void PathBatch::add(qsizetype offset, qsizetype length) { m_spans.append({ offset, length }); }

Path PathBatch::path(qsizetype i) const { return Path(m_fileSystem, native(i).toByteArray()); }

PathBatch PathBatch::first(qsizetype count) const
{
    PathBatch batch = *this;
    if (count < batch.m_spans.size())
        batch.m_spans.resize(std::max<qsizetype>(count, 0));
    return batch;
}

bool PathBatch::isSparse() const
{
    qsizetype used = 0;
    for (const Span &s : m_spans)
        used += s.length;
    // Exactly half is not sparse: of 100 bytes, 49 used is, 50 is not.
    return used * 2 < m_bytes.size();
}

PathBatch PathBatch::compacted() const
{
    PathBatch tight(m_fileSystem, {});
    qsizetype used = 0;
    for (const Span &s : m_spans)
        used += s.length;
    tight.m_bytes.reserve(used);
    tight.m_spans.reserve(m_spans.size());
    for (const Span &s : m_spans) {
        tight.m_spans.append({ tight.m_bytes.size(), s.length });
        tight.m_bytes.append(m_bytes.constData() + s.offset, s.length);
    }
    return tight;
}

QByteArray PathBatch::takeBuffer()
{
    m_spans.clear();
    QByteArray bytes = std::move(m_bytes);
    m_bytes = QByteArray();
    // Another holder still reads these bytes, so they must not be reused.
    if (!bytes.isDetached())
        return {};
    bytes.resize(0); // keeps the room
    return bytes;
}

void PathBatch::appendTo(QList<Path> &out) const
{
    out.reserve(out.size() + size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(path(i));
}

} // namespace tarnwell
