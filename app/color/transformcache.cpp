#include "color/transformcache.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <utility>
#include <vector>

using namespace cms;

namespace {

// Offsets in a profile's header: the creation date and the profile ID.
constexpr qsizetype kHeaderDate = 24;
constexpr qsizetype kHeaderDateEnd = 36;
constexpr qsizetype kHeaderId = 84;
constexpr qsizetype kHeaderIdEnd = 100;

struct KeptTransform {
    QByteArray key;
    SharedTransform transform;
};

struct TransformCache {
    QMutex lock;
    int openBatches = 0;
    // Oldest first.
    std::vector<KeptTransform> entries;
};

TransformCache& cache()
{
    static TransformCache instance;
    return instance;
}

}  // namespace

void beginTransformBatch()
{
    TransformCache& c = cache();
    QMutexLocker lock(&c.lock);
    ++c.openBatches;
}

void endTransformBatch()
{
    TransformCache& c = cache();
    std::vector<KeptTransform> released;
    {
        QMutexLocker lock(&c.lock);
        if (c.openBatches > 0)
            --c.openBatches;
        if (c.openBatches == 0)
            released.swap(c.entries);
    }
    // Freed outside the lock: freeing a grid transform takes a while.
}

void dropKeptTransforms()
{
    TransformCache& c = cache();
    // Declared first, so freed after the lock is let go.
    std::vector<KeptTransform> released;
    QMutexLocker lock(&c.lock);
    released.swap(c.entries);
}

bool transformBatchOpen()
{
    TransformCache& c = cache();
    QMutexLocker lock(&c.lock);
    return c.openBatches > 0;
}

SharedTransform findKeptTransform(const QByteArray& key)
{
    TransformCache& c = cache();
    QMutexLocker lock(&c.lock);
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
        if (it->key != key)
            continue;
        KeptTransform found = std::move(*it);
        c.entries.erase(it);
        c.entries.push_back(std::move(found));
        return c.entries.back().transform;
    }
    return nullptr;
}

void keepTransform(const QByteArray& key, const SharedTransform& transform)
{
    TransformCache& c = cache();
    KeptTransform oldest;
    QMutexLocker lock(&c.lock);
    if (c.openBatches == 0 || !transform)
        return;
    if (int(c.entries.size()) >= kKeptTransforms) {
        oldest = std::move(c.entries.front());
        c.entries.erase(c.entries.begin());
    }
    c.entries.push_back({key, transform});
}

int keptTransformCount()
{
    TransformCache& c = cache();
    QMutexLocker lock(&c.lock);
    return int(c.entries.size());
}

QByteArray profileFingerprint(ProfileHandle* profile)
{
    uint32_t size = 0;
    if (!profile || !SerializeProfileToMemory(profile, nullptr, &size) || size == 0)
        return QByteArray();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!SerializeProfileToMemory(profile, bytes.data(), &size))
        return QByteArray();
    bytes.truncate(qsizetype(size));
    // Profiles built in memory carry the time they were built, and a stored
    // ID may be stale: neither changes what a link makes of the profile.
    if (bytes.size() >= kHeaderIdEnd) {
        std::fill(bytes.begin() + kHeaderDate, bytes.begin() + kHeaderDateEnd, '\0');
        std::fill(bytes.begin() + kHeaderId, bytes.begin() + kHeaderIdEnd, '\0');
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}
