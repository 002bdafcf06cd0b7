/*
 * Resolves the profiles that the settings name into keywords or file paths, and opens them through
 * openProfile. The output profile lives in a one-entry cache behind a single mutex:
 * outputProfilePath gives the path, openOutputProfileCached turns it into a shared handle, and
 * cachedOutputProfileFingerprint accepts that handle for as long as the entry holds it. Default
 * input profiles and the copy made for embedding bypass the cache. The first belong to the caller,
 * while the second is opened, altered, serialised and closed within one call.
 */
#include "settings/profiles.h"

#include "color/profiles.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

using namespace cms;

namespace {

// No real path equals it.
const QString kNoPath = QStringLiteral("??");

// The lock guards the other three fields. path is kNoPath whenever profile is null, and the
// fingerprint is cleared each time the profile changes, so it can't outlive the profile it was
// made from.
struct OutputProfileCache {
    QMutex lock;
    QString path = kNoPath;
    SharedProfile profile;
    QByteArray fingerprint;  // of profile, made on the first request
};

OutputProfileCache& outputProfileCache()
{
    static OutputProfileCache cache;
    return cache;
}

SharedProfile share(ProfileHandle* profile)
{
    // A shared_ptr built from a null pointer and a deleter still runs the deleter on null, so a
    // failed open becomes a plain empty pointer instead.
    if (!profile)
        return nullptr;
    return SharedProfile(profile, [](ProfileHandle* p) { CloseProfileHandle(p); });
}

}  // namespace

QString profilePathFromSettings(const QSettings* settings, const QString& dirKey,
                                const QString& prfKey)
{
    const QString name = settingString(settings, prfKey);
    if (name.startsWith(QLatin1Char('*')))
        return name;
    // The folder "/icc" and the name "a.icc" give "/icc/a.icc". The canonical form resolves
    // symbolic links and "..", so different spellings of one file match the same cache entry.
    const QFileInfo info(settingString(settings, dirKey) + QLatin1Char('/') + name);
    // An empty name would name the folder itself.
    return info.isFile() ? info.canonicalFilePath() : QString();
}

QString outputProfilePath(const QSettings* settings)
{
    return profilePathFromSettings(settings, QStringLiteral("icc/output_dir"),
                                   QStringLiteral("icc/output_prf"));
}

SharedProfile openOutputProfileCached(const QString& path)
{
    OutputProfileCache& cache = outputProfileCache();
    QMutexLocker lock(&cache.lock);
    // A failed open leaves kNoPath here, so asking for the same path again retries it rather than
    // returning a remembered failure.
    if (path == cache.path)
        return cache.profile;
    cache.profile.reset();
    cache.fingerprint.clear();
    // The mutex stays locked while the file opens, so threads that ask for the same new path
    // together wait and then share one handle.
    cache.profile = share(openProfile(path));
    cache.path = cache.profile ? path : kNoPath;
    return cache.profile;
}

void resetOutputProfileCache()
{
    OutputProfileCache& cache = outputProfileCache();
    // Declared before the locker and so destroyed after it: if the cache was the last holder, the
    // profile closes once the mutex is free.
    SharedProfile released;
    QMutexLocker lock(&cache.lock);
    released.swap(cache.profile);
    cache.path = kNoPath;
    cache.fingerprint.clear();
}

QByteArray cachedOutputProfileFingerprint(cms::ProfileHandle* profile,
                                          QByteArray (*make)(cms::ProfileHandle*))
{
    OutputProfileCache& cache = outputProfileCache();
    QMutexLocker lock(&cache.lock);
    // The cache holds its profile open: no other profile has its address.
    if (!profile || profile != cache.profile.get())
        return QByteArray();
    // make runs with the mutex held and must not call back into the cache functions, as QMutex is
    // not recursive by default. An empty result counts as not made yet, so the next request calls
    // make again.
    if (cache.fingerprint.isEmpty())
        cache.fingerprint = make(profile);
    return cache.fingerprint;
}

cms::ProfileHandle* defaultInputProfile(const QSettings* settings, int pixelColorSpace)
{
    QString name;
    switch (pixelColorSpace) {
    case 2:
        name = QStringLiteral("*named");
        break;
    case int(PixelSpace::Gray):
        name = profilePathFromSettings(settings, QStringLiteral("icc/gray_dir"),
                                       QStringLiteral("icc/gray_prf"));
        break;
    case int(PixelSpace::Rgb):
        name = profilePathFromSettings(settings, QStringLiteral("icc/rgb_dir"),
                                       QStringLiteral("icc/rgb_prf"));
        break;
    case int(PixelSpace::Cmyk):
        name = profilePathFromSettings(settings, QStringLiteral("icc/cmyk_dir"),
                                       QStringLiteral("icc/cmyk_prf"));
        break;
    case int(PixelSpace::Xyz):
        name = QStringLiteral("*xyz");
        break;
    case int(PixelSpace::Lab):
        name = QStringLiteral("*lab");
        break;
    default:
        return nullptr;
    }
    return openProfile(name);
}

bool embeddedProfileBytes(const QSettings* settings, const QString& name, QByteArray& out)
{
    // Cleared first so that the early returns leave no old bytes behind. Callers must look at both
    // results: true with an empty array means there is nothing to embed.
    out.clear();
    if (name == QLatin1String("*lab"))
        return true;
    ProfileHandle* profile = openProfile(name);
    if (!profile)
        return false;
    // A device link maps device values to device values: it is no
    // description of the pixels it produced.
    if (GetProfileDeviceClass(profile) == ProfileClass::Link) {
        CloseProfileHandle(profile);
        return true;
    }
    if (settingBool(settings, QStringLiteral("convert_to_input"))) {
        // The embedded profile then describes the converted pixels as input
        // data: nothing maps to them any more.
        for (uint32_t tag : {TagSig::BToA0, TagSig::BToA1, TagSig::BToA2, TagSig::BToD0,
                             TagSig::BToD1, TagSig::BToD2, TagSig::BToD3, TagSig::Gamut})
            if (HasTag(profile, tag))
                StoreTag(profile, tag, nullptr);
        SetProfileDeviceClass(profile, ProfileClass::Input);
    }
    // Embedded; not to be used apart from the data it came with.
    SetProfileFlags(profile, 3);
    uint32_t size = 0;
    // The call with a null buffer only asks for the size; the second one fills the buffer. If that
    // fails, the buffer is emptied so no partial profile is left in it.
    bool ok = SerializeProfileToMemory(profile, nullptr, &size) && size > 0;
    if (ok) {
        out.resize(qsizetype(size));
        ok = SerializeProfileToMemory(profile, out.data(), &size);
        if (!ok)
            out.clear();
    }
    CloseProfileHandle(profile);
    return ok;
}
