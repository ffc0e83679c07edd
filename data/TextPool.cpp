/*
 * Stores texts under 32-bit references. Texts up to 16 KB go into blocks with a length prefix;
 * longer ones go into m_large. A block reference packs the block index above 16 bits of offset; a
 * large reference is kLarge plus an m_large index. While deduplication lasts, add looks a text up
 * in an open-addressing table of reference + 1 and calls store only for new texts; at decodes a
 * reference. Views returned by at point into pool memory, so they last only until the newest block
 * next grows.
 */
#include "data/TextPool.h"

#include <QHashFunctions>
#include <cstring>

namespace jxc::data {

namespace {

constexpr quint32 kFirstBlockBytes = 256;

// The length prefix uses seven bits per byte: a length of 300 needs 2 bytes, one below 128 needs
// 1.
quint32 lengthBytes(qsizetype n)
{
    quint32 bytes = 1;
    for (; n >= 0x80; n >>= 7)
        ++bytes;
    return bytes;
}

QByteArrayView bytes(QUtf8StringView utf8)
{
    return QByteArrayView(utf8.data(), utf8.size());
}

} // namespace

TextPool::TextPool()
{
    // The table stays a power of two in size so the hash can be masked.
    m_slots.assign(64, 0);
}

std::optional<quint32> TextPool::add(QUtf8StringView utf8)
{
    // Empty text is never stored or indexed; at reads kEmpty back as "".
    if (utf8.isEmpty())
        return kEmpty;
    ++m_added;
    // The review runs once 4096 texts have been added and again at each doubling. When more than
    // three in four were distinct (for example 3100 of 4096), deduplication ends for good and the
    // table's memory is freed.
    if (m_deduplicating && m_added >= m_nextReview) {
        // A text kept once costs its index slots; that pays only when texts repeat.
        // Names from a table of a few thousand repeat less early in a list than later.
        if (m_distinct * 4 > m_added * 3) {
            m_deduplicating = false;
            std::vector<quint32>().swap(m_slots);
        }
        m_nextReview *= 2;
    }
    if (!m_deduplicating)
        return store(utf8);
    // A slot holds reference + 1, so 0 marks an empty slot.
    quint32 &slot = slotFor(utf8);
    if (slot != 0)
        return slot - 1;
    const std::optional<quint32> reference = store(utf8);
    if (!reference)
        return reference;
    slot = *reference + 1;
    // The table doubles once it is more than half full, so slotFor always finds an empty slot to
    // stop on.
    if (++m_distinct * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    return reference;
}

quint32 &TextPool::slotFor(QUtf8StringView utf8)
{
    const size_t mask = m_slots.size() - 1;
    // Probes linearly from the masked hash, comparing stored bytes, until it finds the text or an
    // empty slot.
    for (size_t i = qHash(bytes(utf8)) & mask;; i = (i + 1) & mask) {
        quint32 &slot = m_slots[i];
        if (slot == 0 || bytes(at(slot - 1)) == bytes(utf8))
            return slot;
    }
}

void TextPool::rehash(size_t slots)
{
    // The old slots are swapped out, and each filled one is inserted again into the larger table.
    std::vector<quint32> old(slots, 0);
    old.swap(m_slots);
    for (quint32 slot : old)
        if (slot != 0)
            slotFor(at(slot - 1)) = slot;
}

std::optional<quint32> TextPool::store(QUtf8StringView utf8)
{
    const qsizetype n = utf8.size();
    // Texts over 16384 bytes live in m_large; the index check keeps their references distinct from
    // kLarge alone.
    if (n > kLargeBytes) {
        if (m_large.size() >= kLarge - 1)
            return std::nullopt;
        m_large.emplace_back(utf8.data(), n);
        return kLarge | quint32(m_large.size() - 1);
    }
    const quint32 need = lengthBytes(n) + quint32(n);
    if (m_blocks.empty() || m_used + need > m_blockSize) {
        // A newest block below 64 KB doubles until the text fits and its bytes are copied.
        // References are offsets, so they stay valid.
        if (!m_blocks.empty() && m_blockSize < kBlockBytes && m_used + need <= kBlockBytes) {
            // The newest block grows until it is full size; references are offsets, so it may move.
            quint32 size = m_blockSize;
            while (size < m_used + need)
                size *= 2;
            auto grown = std::make_unique<char[]>(size);
            std::memcpy(grown.get(), m_blocks.back().get(), m_used);
            m_blocks.back() = std::move(grown);
            m_blockSize = size;
        } else {
            // The cap keeps the block index, shifted by 16, below kLarge.
            if (m_blocks.size() >= (kLarge >> kBlockBits))
                return std::nullopt;
            quint32 size = m_blocks.empty() ? kFirstBlockBytes : kBlockBytes;
            // The first block starts at 256 bytes and later ones at 64 KB, doubling until the text
            // fits.
            while (size < need + 1)
                size *= 2;
            m_blocks.push_back(std::make_unique<char[]>(size)); // zeroed: the first byte of all is "" (kEmpty)
            m_blockSize = size;
            // Offset 0 of the first block is skipped, so no stored text gets reference 0, which is
            // kEmpty.
            m_used = m_blocks.size() == 1 ? 1 : 0;
        }
    }
    // Example: offset 10 in the second block gives reference 0x1000A.
    const quint32 reference = (quint32(m_blocks.size() - 1) << kBlockBits) | m_used;
    char *out = m_blocks.back().get() + m_used;
    // The low seven bits come first, and every byte except the last has its high bit set.
    for (qsizetype left = n;; left >>= 7) {
        *out++ = char((left & 0x7F) | (left >= 0x80 ? 0x80 : 0));
        if (left < 0x80)
            break;
    }
    std::memcpy(out, utf8.data(), size_t(n));
    m_used += need;
    return reference;
}

QUtf8StringView TextPool::at(quint32 reference) const
{
    if (reference == kEmpty)
        return QUtf8StringView("", 0);
    if (reference & kLarge) {
        const QByteArray &text = m_large[reference & ~kLarge];
        return QUtf8StringView(text.constData(), text.size());
    }
    // The offset is the low 16 bits; the length is decoded in the same order it was written.
    const char *p = m_blocks[reference >> kBlockBits].get() + (reference & (kBlockBytes - 1));
    qsizetype n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*p++);
        n |= qsizetype(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return QUtf8StringView(p, n);
}

} // namespace jxc::data
