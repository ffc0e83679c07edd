#pragma once
// The texts of one column of a RowStore as UTF-8, each named by a 32-bit
// reference. A text seen before gets the reference it had while that pays:
// codes, names and units repeat down a list, so they are kept once; a column
// whose texts are mostly different (a goods list's codes) stops looking for
// repeats and drops its index. Texts live in 64 KB blocks; only the newest
// block grows by copying, and only until it reaches that size.

#include <QByteArray>
#include <QUtf8StringView>

#include <memory>
#include <optional>
#include <vector>

namespace jxc::data {

class TextPool {
public:
    static constexpr quint32 kEmpty = 0; // the reference of ""

    TextPool();
    // The text's reference; nullopt when the pool is full (2 GB).
    std::optional<quint32> add(QUtf8StringView utf8);
    QUtf8StringView at(quint32 reference) const;
    bool deduplicating() const { return m_deduplicating; }

private:
    static constexpr int kBlockBits = 16;
    static constexpr quint32 kBlockBytes = 1u << kBlockBits;
    static constexpr quint32 kLarge = 1u << 31;            // references into m_large
    static constexpr qsizetype kLargeBytes = kBlockBytes / 4; // texts longer live on their own

    std::optional<quint32> store(QUtf8StringView utf8);
    quint32 &slotFor(QUtf8StringView utf8); // the slot holding the text, else the empty one it goes to
    void rehash(size_t slots);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    quint32 m_blockSize = 0; // of the newest block
    quint32 m_used = 0;      // bytes used in the newest block
    std::vector<QByteArray> m_large;

    std::vector<quint32> m_slots; // reference + 1 of a distinct text; 0 = empty
    size_t m_distinct = 0;
    size_t m_added = 0;
    size_t m_nextReview = 4096; // when to ask again whether keeping texts once pays
    bool m_deduplicating = true;
};

} // namespace jxc::data
