#include "core/fs/plistbounds.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QByteArrayView>

namespace tarnwell::plistbounds {

namespace {

// ---- binary lists --------------------------------------------------------------------------

constexpr qsizetype kTrailerSize = 32;

uint64_t bigEndian(const uchar *bytes, int width)
{
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

bool isWidth(int width) { return width == 1 || width == 2 || width == 4 || width == 8; }

// The object table of a binary list, read as libplist reads it: a trailer of 32 bytes gives
// the widths of offsets and references, the number of objects, the top object and where the
// offsets are; arrays and sets hold references to their values, dictionaries to their keys
// and then their values.
class BinaryList {
public:
    static std::optional<BinaryList> open(const QByteArray &bytes)
    {
        if (bytes.size() < 8 + kTrailerSize)
            return std::nullopt;
        BinaryList list;
        list.m_data = reinterpret_cast<const uchar *>(bytes.constData());
        list.m_end = bytes.size() - kTrailerSize;
        const uchar *trailer = list.m_data + list.m_end;
        list.m_offsetWidth = trailer[6];
        list.m_refWidth = trailer[7];
        list.m_count = bigEndian(trailer + 8, 8);
        list.m_top = bigEndian(trailer + 16, 8);
        const uint64_t table = bigEndian(trailer + 24, 8);
        if (!isWidth(list.m_offsetWidth) || !isWidth(list.m_refWidth) || list.m_count == 0
            || list.m_count > uint64_t(kMaxNodes) || list.m_top >= list.m_count || table < 8
            || table >= uint64_t(list.m_end)
            || list.m_count > (uint64_t(list.m_end) - table) / uint64_t(list.m_offsetWidth))
            return std::nullopt;
        list.m_table = qsizetype(table);
        return list;
    }

    uint64_t count() const { return m_count; }
    uint64_t top() const { return m_top; }

    // Where the references of an object are; none for a value that holds none.
    struct References {
        bool container = false;
        qsizetype at = 0;
        uint64_t count = 0;
    };
    // False when the object cannot be read.
    bool referencesOf(uint64_t index, References &out) const
    {
        const uint64_t offset
            = bigEndian(m_data + m_table + qsizetype(index) * m_offsetWidth, m_offsetWidth);
        if (offset < 8 || offset >= uint64_t(m_end))
            return false;
        qsizetype at = qsizetype(offset);
        const uchar marker = m_data[at++];
        const int type = marker >> 4;
        out = {};
        if (type < 0xA || type > 0xD)
            return true;
        uint64_t size = marker & 0x0F;
        if (size == 0x0F) {
            if (at >= m_end || (m_data[at] >> 4) != 0x1)
                return false;
            const int width = 1 << (m_data[at] & 0x0F);
            ++at;
            if (width > 8 || at + width > m_end)
                return false;
            size = bigEndian(m_data + at, width);
            at += width;
        }
        const uint64_t references = type == 0xD ? 2 : 1;
        if (size > (uint64_t(m_end - at) / uint64_t(m_refWidth)) / references)
            return false;
        out = { true, at, size * references };
        return true;
    }

    uint64_t reference(const References &refs, uint64_t i) const
    {
        return bigEndian(m_data + refs.at + qsizetype(i) * m_refWidth, m_refWidth);
    }

private:
    const uchar *m_data = nullptr;
    qsizetype m_end = 0;
    qsizetype m_table = 0;
    int m_offsetWidth = 0;
    int m_refWidth = 0;
    uint64_t m_count = 0;
    uint64_t m_top = 0;
};

// The longest chain of containers from the top object, each object measured once however
// often it is referred to, with the values the references expand into.
std::optional<int> binaryNesting(const QByteArray &bytes, int limit)
{
    const auto list = BinaryList::open(bytes);
    if (!list)
        return std::nullopt;
    constexpr int32_t kUnseen = -1;
    constexpr int32_t kOpen = -2;
    std::vector<int32_t> depth(list->count(), kUnseen);
    std::vector<int64_t> nodes(list->count(), 0);
    struct Frame {
        uint64_t index;
        BinaryList::References refs;
        uint64_t next = 0;
        int32_t deepest = 0;
        int64_t nodes = 1;
    };
    std::vector<Frame> path;
    const auto enter = [&](uint64_t index) {
        Frame frame { index, {} };
        if (!list->referencesOf(index, frame.refs))
            return false;
        depth[index] = kOpen;
        path.push_back(frame);
        return true;
    };
    if (!enter(list->top()))
        return std::nullopt;
    while (!path.empty()) {
        Frame &frame = path.back();
        if (frame.next < frame.refs.count) {
            const uint64_t child = list->reference(frame.refs, frame.next++);
            if (child >= list->count() || depth[child] == kOpen)
                return std::nullopt;
            if (depth[child] == kUnseen) {
                if (int(path.size()) > limit || !enter(child))
                    return std::nullopt;
                continue;
            }
            frame.deepest = std::max(frame.deepest, depth[child]);
            frame.nodes = std::min(frame.nodes + nodes[child], kMaxNodes + 1);
            continue;
        }
        // A container counts one level, a plain value none.
        const int32_t measured = frame.deepest + (frame.refs.container ? 1 : 0);
        if (measured > limit || frame.nodes > kMaxNodes)
            return std::nullopt;
        depth[frame.index] = measured;
        nodes[frame.index] = frame.nodes;
        const Frame done = frame;
        path.pop_back();
        if (!path.empty()) {
            Frame &parent = path.back();
            parent.deepest = std::max(parent.deepest, depth[done.index]);
            parent.nodes = std::min(parent.nodes + nodes[done.index], kMaxNodes + 1);
        }
    }
    return depth[list->top()];
}

// ---- XML lists -----------------------------------------------------------------------------

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
        || c == '-' || c == '.' || c == ':';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The XML walk. Readers disagree on where a comment, a processing instruction, a
// declaration or a tag with quotes ends (double quotes skipped, single quotes too, or none),
// so each such stretch is taken to end as late as any of them would end it, and the opening
// tags inside it still count: the answer can only come out too deep, never too shallow.
class XmlWalk {
public:
    XmlWalk(QByteArrayView bytes, int limit)
        : m_text(bytes)
        , m_limit(limit)
    { }

    std::optional<int> run()
    {
        qsizetype at = 0;
        while ((at = m_text.indexOf('<', at)) >= 0) {
            const qsizetype stretch = at;
            if (startsWith(at, "<!--"))
                at = endOf(at + 4, "-->", 0);
            else if (startsWith(at, "<![CDATA["))
                at = endOf(at + 9, "]]>", 0);
            else if (startsWith(at, "<?"))
                at = latestEnd(at + 2, "?>");
            else if (startsWith(at, "<!"))
                at = declarationEnd(at + 2);
            else if (closesContainer(at, at))
                m_depth = std::max(0, m_depth - 1);
            else
                at = tagEnd(at);
            if (!countOpenings(stretch, at))
                return std::nullopt;
        }
        return m_deepest;
    }

private:
    bool startsWith(qsizetype at, const char *text) const
    {
        return m_text.sliced(std::min(at, m_text.size())).startsWith(QByteArrayView(text));
    }

    // Just past the first `terminator` from `from`, stepping over runs between two `quote`
    // characters (none when 0); the end of the text when there is none.
    qsizetype endOf(qsizetype from, QByteArrayView terminator, char quote) const
    {
        for (qsizetype i = from; i < m_text.size(); ++i) {
            if (quote != 0 && m_text[i] == quote) {
                i = m_text.indexOf(quote, i + 1);
                if (i < 0)
                    return m_text.size();
                continue;
            }
            if (m_text.sliced(i).startsWith(terminator))
                return i + terminator.size();
        }
        return m_text.size();
    }
    qsizetype latestEnd(qsizetype from, QByteArrayView terminator) const
    {
        return std::max({ endOf(from, terminator, 0), endOf(from, terminator, '"'),
            endOf(from, terminator, '\'') });
    }
    // A declaration ends at ">", or, with an internal subset in brackets, at "]>".
    qsizetype declarationEnd(qsizetype from) const
    {
        qsizetype end = latestEnd(from, ">");
        const qsizetype bracket = m_text.sliced(from, end - from).indexOf('[');
        if (bracket >= 0)
            end = std::max(end, latestEnd(from + bracket + 1, "]>"));
        return end;
    }
    qsizetype tagEnd(qsizetype at) const { return latestEnd(at + 1, ">"); }

    // "</array>" or "</dict>", spaces allowed before ">"; `end` is set past it.
    bool closesContainer(qsizetype at, qsizetype &end) const
    {
        for (const char *tag : { "</array", "</dict" }) {
            if (!startsWith(at, tag))
                continue;
            qsizetype i = at + qsizetype(qstrlen(tag));
            while (i < m_text.size() && isSpace(m_text[i]))
                ++i;
            if (i < m_text.size() && m_text[i] == '>') {
                end = i + 1;
                return true;
            }
        }
        return false;
    }

    enum class Container { none, opening, empty };
    // "<array" or "<dict" at `at`: a level that the next closing tag ends, or, in the plain
    // forms "<array/>" and "<dict />", one that ends at once.
    Container containerAt(qsizetype at) const
    {
        for (const char *tag : { "<array", "<dict" }) {
            if (!startsWith(at, tag))
                continue;
            qsizetype i = at + qsizetype(qstrlen(tag));
            if (i < m_text.size() && isNameChar(m_text[i]))
                return Container::none;
            while (i < m_text.size() && isSpace(m_text[i]))
                ++i;
            return startsWith(i, "/>") ? Container::empty : Container::opening;
        }
        return Container::none;
    }

    // Every container tag in [from, to); false past the limit.
    bool countOpenings(qsizetype from, qsizetype to)
    {
        for (qsizetype at = from; (at = m_text.indexOf('<', at)) >= 0 && at < to; ++at) {
            const Container container = containerAt(at);
            if (container == Container::none)
                continue;
            m_deepest = std::max(m_deepest, m_depth + 1);
            if (container == Container::opening)
                ++m_depth;
            if (m_deepest > m_limit)
                return false;
        }
        return true;
    }

    const QByteArrayView m_text;
    const int m_limit;
    int m_depth = 0;
    int m_deepest = 0;
};

} // namespace

std::optional<int> nesting(const QByteArray &bytes, int limit)
{
    if (bytes.startsWith("bplist00"))
        return binaryNesting(bytes, limit);
    return XmlWalk(bytes, limit).run();
}

bool within(const QByteArray &bytes) { return nesting(bytes).has_value(); }

} // namespace tarnwell::plistbounds
