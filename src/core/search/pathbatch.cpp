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

void PathBatch::shrinkToFit()
{
    qsizetype used = 0;
    for (const Span &s : m_spans)
        used += s.length;
    if (used * 2 >= m_bytes.size()) {
        m_bytes.squeeze();
        return;
    }
    QByteArray tight;
    tight.reserve(used);
    QList<Span> spans;
    spans.reserve(m_spans.size());
    for (const Span &s : m_spans) {
        spans.append({ tight.size(), s.length });
        tight.append(m_bytes.constData() + s.offset, s.length);
    }
    m_bytes = std::move(tight);
    m_spans = std::move(spans);
}

void PathBatch::appendTo(QList<Path> &out) const
{
    out.reserve(out.size() + size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(path(i));
}

} // namespace tarnwell
