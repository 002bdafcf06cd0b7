#include "color/transformcache.h"

#include "settings/profiles.h"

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

namespace {

// A serialisation of this size or less takes one pass: most profiles fit
// (a press profile with 33-point tables is under a megabyte). The block's
// pages are touched only as far as the profile is written.
constexpr uint32_t kFirstSerialisation = 1024 * 1024;

// The profile's bytes, into a block of the first size and again into one of
// the size it reported if that was too small.
QByteArray serialisedBytes(ProfileHandle* profile)
{
    uint32_t capacity = kFirstSerialisation;
    for (int pass = 0; pass < 2; ++pass) {
        QByteArray bytes(qsizetype(capacity), Qt::Uninitialized);
        ProfileStream* stream =
            NewMemoryStream(GetProfileContext(profile), bytes.data(), capacity, "w");
        if (!stream)
            return QByteArray();
        const uint32_t size = SerializeProfile(profile, stream);
        CloseProfileStream(stream);
        if (size == 0)
            return QByteArray();
        if (size <= capacity) {
            bytes.truncate(qsizetype(size));
            return bytes;
        }
        capacity = size;
    }
    return QByteArray();
}

QByteArray fingerprintOfBytes(ProfileHandle* profile)
{
    QByteArray bytes = serialisedBytes(profile);
    if (bytes.size() < kHeaderIdEnd)
        return QByteArray();
    // Profiles built in memory carry the time they were built, and a stored
    // ID may be stale: neither changes what a link makes of the profile.
    std::fill(bytes.begin() + kHeaderDate, bytes.begin() + kHeaderDateEnd, '\0');
    std::fill(bytes.begin() + kHeaderId, bytes.begin() + kHeaderIdEnd, '\0');
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

}  // namespace

QByteArray profileFingerprint(ProfileHandle* profile)
{
    if (!profile)
        return QByteArray();
    const QByteArray kept = cachedOutputProfileFingerprint(profile, fingerprintOfBytes);
    return kept.isEmpty() ? fingerprintOfBytes(profile) : kept;
}
