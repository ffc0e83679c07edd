#include "server/store/JetCollation.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace jxc::store {

namespace {

// Sorting and grouping compare the same few names over and over: each connection
// keeps the locale's sort key of the texts it has met. A connection is used by
// one thread at a time, so its cache needs no lock.
class SortKeyCache {
public:
    const QCollatorSortKey &key(std::string_view text)
    {
        auto it = m_keys.find(text);
        if (it == m_keys.end())
            it = m_keys.try_emplace(std::string(text), jetSortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))))
                     .first;
        return it->second;
    }
    // Keeps the cache bounded; called before a pair is looked up, so both stay valid.
    void trim()
    {
        if (m_keys.size() > kLimit)
            m_keys.clear();
    }

private:
    static constexpr size_t kLimit = 50000;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, QCollatorSortKey, Hash, std::equal_to<>> m_keys;
};

int collate(void *context, int na, const void *pa, int nb, const void *pb)
{
    const char *a = static_cast<const char *>(pa), *b = static_cast<const char *>(pb);
    if (int result; compareJetTextWithoutCollator(a, na, b, nb, result))
        return result;
    auto *cache = static_cast<SortKeyCache *>(context);
    cache->trim();
    const QCollatorSortKey &ka = cache->key(std::string_view(a, size_t(na)));
    const QCollatorSortKey &kb = cache->key(std::string_view(b, size_t(nb)));
    const int c = ka.compare(kb);
    return (c > 0) - (c < 0);
}

void dropCache(void *context) { delete static_cast<SortKeyCache *>(context); }

} // namespace

void registerJetCollation(sqlite3 *db)
{
    prepareJetCollation(); // build the tables before any statement runs
    sqlite3_create_collation_v2(db, kCollationName, SQLITE_UTF8, new SortKeyCache, collate, dropCache);
}

} // namespace jxc::store
