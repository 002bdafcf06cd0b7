/*
 * Turns the settings into a transform between two profiles. policyTransform takes the lock, then
 * chooses between a device link, a plain repacking of pixels and a linked chain; chains and device
 * links both end in linkProfiles, which may reuse a transform kept for the open batch. On the
 * ordinary path the intent is mapped first, the adaptation state is written to the shared engine
 * contexts next, and the link comes last because it depends on that state. The input is closed
 * here unless the caller keeps it, the output stays the caller's, and abstract profiles opened on
 * the way are closed once linked.
 */
#include "color/policy.h"

#include "color/setup.h"
#include "color/profiles.h"
#include "settings/settings.h"
#include "color/standardspace.h"
#include "color/transformcache.h"

#include <QMutexLocker>

using namespace cms;

// Taken once in policyTransform, which serves createTransform and createSharedTransform. QMutex is
// not recursive, so a thread already holding it must not call either of them.
QMutex transformMutex;

namespace {

constexpr uint32_t kCopyExtras = TransformFlag::CopyExtraChannels;
// Four inks at 100 percent each; a limit at or above this sum restricts nothing, so no limiter is
// built.
constexpr int kInkLimitCeiling = 400;
// kMaxChain follows from this: 1 input + 4 slots + 1 output + 1 limiter = 7. Raising the slot
// count means raising both, as chainTransform's array has kMaxChain places.
constexpr int kAbstractSlots = 4;
// Input, four abstract profiles, output and ink limiter.
constexpr uint32_t kMaxChain = 7;

enum class Adaptation { Keep, Adapted, Unadapted };

struct IntentMapping {
    uint32_t intent;
    uint32_t flags;
    Adaptation adaptation;
};

// The IntentChoice table. The smart choices (0, 2) are resolved before it.
bool mapIntentChoice(int choice, IntentMapping* out)
{
    switch (choice) {
    case IntentChoice::Perceptual:
        *out = {RenderingIntent::Perceptual, kCopyExtras, Adaptation::Keep};
        return true;
    case IntentChoice::RelativeColorimetric:
        *out = {RenderingIntent::RelativeColorimetric, kCopyExtras, Adaptation::Keep};
        return true;
    case IntentChoice::RelativeColorimetricBpc:
        *out = {RenderingIntent::RelativeColorimetric,
                kCopyExtras | TransformFlag::BlackPointCompensation, Adaptation::Keep};
        return true;
    case IntentChoice::AbsoluteColorimetric:
        *out = {RenderingIntent::AbsoluteColorimetric, kCopyExtras, Adaptation::Adapted};
        return true;
    case IntentChoice::LegacyAbsoluteColorimetric:
        *out = {RenderingIntent::AbsoluteColorimetric, kCopyExtras, Adaptation::Unadapted};
        return true;
    case IntentChoice::Saturation:
        *out = {RenderingIntent::Saturation, kCopyExtras, Adaptation::Keep};
        return true;
    // Choices 8, 9 and 10 become intents 20, 21 and 22: for 9, 20 + (9 - 8) = 21. The three enum
    // values must stay consecutive, and isPurityIntent tests the same range.
    case IntentChoice::PurityPerceptual:
    case IntentChoice::PurityRelativeColorimetric:
    case IntentChoice::PuritySaturation:
        *out = {uint32_t(20 + (choice - IntentChoice::PurityPerceptual)), kCopyExtras,
                Adaptation::Keep};
        return true;
    // The same arithmetic from another base: choice 13 adds 13 - 11 = 2 to the first black-plane
    // intent.
    case IntentChoice::BlackPlanePerceptual:
    case IntentChoice::BlackPlaneRelativeColorimetric:
    case IntentChoice::BlackPlaneSaturation:
        *out = {RenderingIntent::PerceptualPreservingBlackPlane +
                    uint32_t(choice - IntentChoice::BlackPlanePerceptual),
                kCopyExtras, Adaptation::Keep};
        return true;
    default:
        return false;
    }
}

bool isPurityIntent(uint32_t intent)
{
    return intent >= 20 && intent <= 22;
}

// The adaptation state lasts in both contexts for every later absolute
// colorimetric transform, until the next absolute choice sets it.
void applyAdaptation(Adaptation adaptation)
{
    if (adaptation == Adaptation::Keep)
        return;
    const double state = adaptation == Adaptation::Adapted ? 1.0 : 0.0;
    // Both contexts are set, whichever one favor_speed picks later, so that the state in force
    // does not depend on the speed setting.
    if (EngineContext* normal = normalEngineContext())
        SetContextAdaptationState(normal, state);
    if (EngineContext* speed = speedEngineContext())
        SetContextAdaptationState(speed, state);
}

// The context, and NoOptimization for the accurate setting.
EngineContext* contextForSpeed(const QSettings* settings, uint32_t* flags)
{
    // Call this before the link is made and pass the same flags on: the default case adds a bit to
    // them as well as choosing the context.
    switch (settingInt(settings, QStringLiteral("favor_speed"))) {
    case 1:
        return normalEngineContext();
    case 2:
        return speedEngineContext();
    default:
        *flags |= TransformFlag::NoOptimization;
        return normalEngineContext();
    }
}

bool bothFloat(uint32_t inFormat, uint32_t outFormat)
{
    return IsFloatFormat(inFormat) && IsFloatFormat(outFormat);
}

bool clipNegatives(const QSettings* settings, uint32_t inFormat, uint32_t outFormat)
{
    return bothFloat(inFormat, outFormat) &&
           settingBool(settings, QStringLiteral("clip_negatives"));
}

// A limiter for an output that produces `space`, or null when none is asked
// for. The caller closes it.
ProfileHandle* inkLimiterFor(const QSettings* settings, ColorSpaceCode space)
{
    // The space is the one the output produces, so callers pass the PCS field for a device link
    // and the colour space for other profiles.
    if (!settingBool(settings, QStringLiteral("inklimit/on")) || space != SpaceSig::Cmyk)
        return nullptr;
    const int limit = settingInt(settings, QStringLiteral("inklimit/val"));
    // A value of 300 builds a limiter at 300.0; 400 or more gives null and the chain goes without
    // one.
    if (limit >= kInkLimitCeiling)
        return nullptr;
    return BuildInkLimitingLink(SpaceSig::Cmyk, double(limit));
}

// Pixels repacked, no colour converted.
Transform* formatsOnlyTransform(uint32_t inFormat, uint32_t outFormat)
{
    return NewTwoProfileTransformInContext(normalEngineContext(), nullptr, inFormat, nullptr,
                                           outFormat, 0,
                                           TransformFlag::FormatsOnly | kCopyExtras);
}

QString abstractKey(const char* stem, int slot)
{
    return QString::fromLatin1(stem) + QString::number(slot);
}

bool anyAbstractSlotUsed(const QSettings* settings)
{
    for (int slot = 1; slot <= kAbstractSlots; ++slot)
        if (isAbstractSlotUsed(settings, abstractKey("icc/abstract_prf", slot)))
            return true;
    return false;
}

// A request for a transform that may be shared: the kept or newly kept
// transform lands here, and the raw pointer returned beside it is its.
struct Sharing {
    SharedTransform transform;
};

template <typename T>
void appendBytes(QByteArray& key, const T& value)
{
    // Raw object bytes go into the key, so T should be a plain scalar: padding could make equal
    // values differ, and a pointer inside would be compared by address.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// What makes a link: the context (its plug-ins and its adaptation state),
// the formats, intent and flags, and each profile's fingerprint. Empty when
// a profile has none.
QByteArray linkKey(EngineContext* context, ProfileHandle* const* chain, uint32_t count,
                   uint32_t inFormat, uint32_t outFormat, uint32_t intent, uint32_t flags)
{
    QByteArray key;
    appendBytes(key, reinterpret_cast<quintptr>(context));
    // Called for its return value, the state now in force. Two absolute colorimetric links can
    // agree in intent and flags and still differ by this state, so the key must hold it.
    appendBytes(key, SetContextAdaptationState(context, -1.0));
    appendBytes(key, inFormat);
    appendBytes(key, outFormat);
    appendBytes(key, intent);
    appendBytes(key, flags);
    appendBytes(key, count);
    for (uint32_t i = 0; i < count; ++i) {
        const QByteArray fingerprint = profileFingerprint(chain[i]);
        if (fingerprint.isEmpty())
            return QByteArray();
        // Fingerprints are added in chain order, so the same profiles linked in another order make
        // another key.
        key.append(fingerprint);
    }
    return key;
}

// Every link of the policy is made here. A request that may share, while a
// batch is open, takes the link an earlier job of the batch made the same
// way, or keeps its own for the later ones.
Transform* linkProfiles(Sharing* sharing, EngineContext* context, ProfileHandle** chain,
                        uint32_t count, uint32_t inFormat, uint32_t outFormat, uint32_t intent,
                        uint32_t flags)
{
    QByteArray key;
    if (sharing && transformBatchOpen()) {
        key = linkKey(context, chain, count, inFormat, outFormat, intent, flags);
        if (!key.isEmpty()) {
            if (SharedTransform kept = findKeptTransform(key)) {
                sharing->transform = std::move(kept);
                return sharing->transform.get();
            }
        }
    }
    Transform* transform =
        NewTransformFromProfiles(context, chain, count, inFormat, outFormat, intent, flags);
    // A key that is not empty proves that sharing is set and a batch was open, so neither is
    // tested again. Otherwise the caller gets an unshared transform.
    if (transform && !key.isEmpty()) {
        // From here the shared pointer owns the transform: the raw pointer returned below must not
        // be freed separately by whoever receives it.
        sharing->transform = SharedTransform(transform, FreeTransform);
        keepTransform(key, sharing->transform);
    }
    return transform;
}

Transform* chainTransform(Sharing* sharing, QSettings* settings, ProfileHandle* input,
                          uint32_t inFormat, ProfileHandle* output, uint32_t outFormat,
                          ProfileHandle* inkLimiter, uint32_t intent, uint32_t flags);
Transform* deviceLinkTransform(Sharing* sharing, QSettings* settings, ProfileHandle* link,
                               uint32_t inFormat, uint32_t outFormat);

// Closes the input on every way out of createTransform, unless the caller
// keeps it.
class InputOwner {
public:
    InputOwner(ProfileHandle* input, bool keep) : input_(keep ? nullptr : input) {}
    ~InputOwner() { CloseProfileHandle(input_); }
    InputOwner(const InputOwner&) = delete;
    InputOwner& operator=(const InputOwner&) = delete;

private:
    ProfileHandle* input_;
};

}  // namespace

namespace {

Transform* policyTransform(Sharing* sharing, QSettings* settings, ProfileHandle* input,
                           uint32_t inFormat, ProfileHandle* output, uint32_t outFormat,
                           bool keepInput)
{
    // Declared before the input's owner and so destroyed after it: the input is closed while the
    // lock is still held.
    QMutexLocker lock(&transformMutex);
    if (!input)
        return deviceLinkTransform(sharing, settings, output, inFormat, outFormat);
    const InputOwner owner(input, keepInput);

    // Tested before the output, so repacking works without an output profile.
    if (settingBool(settings, QStringLiteral("only_embed"))) {
        // Repacking cannot turn RGB into CMYK, for example, so differing spaces give null.
        if (FormatColorSpace(inFormat) != FormatColorSpace(outFormat))
            return nullptr;
        return formatsOnlyTransform(inFormat, outFormat);
    }
    if (!output)
        return nullptr;

    int choice = settingInt(settings, QStringLiteral("intent"));
    if (choice == IntentChoice::Automatic || choice == IntentChoice::SmartPerceptual) {
        const StandardSpace inSpace = identifyStandardSpace(input);
        const StandardSpace outSpace = identifyStandardSpace(output);
        if (inSpace != StandardSpace::Other && outSpace != StandardSpace::Other) {
            // The pixels are already what the output wants.
            if (inSpace == outSpace && !anyAbstractSlotUsed(settings))
                return formatsOnlyTransform(inFormat, outFormat);
            // The version-4 profiles of the two spaces, perceptually linked;
            // a resource that did not open leaves the given profile.
            ProfileHandle* in = standardResourceProfile(inSpace);
            // The resource handles are not closed here, while an input that is not kept is still
            // closed by its owner even when a resource takes its place in the chain.
            ProfileHandle* out = standardResourceProfile(outSpace);
            // This path returns before the later steps: the chain has no ink limiter and no
            // negative clipping, and the adaptation state is left alone. Abstract slots still
            // apply.
            return chainTransform(sharing, settings, in ? in : input, inFormat,
                                  out ? out : output, outFormat, nullptr,
                                  RenderingIntent::Perceptual, kCopyExtras);
        }
        choice = choice == IntentChoice::Automatic ? int(IntentChoice::RelativeColorimetricBpc)
                                                   : int(IntentChoice::Perceptual);
    }

    IntentMapping mapping;
    if (GetProfileColorSpace(input) == SpaceSig::Cmyk &&
        GetProfileColorSpace(output) == SpaceSig::Cmyk &&
        settingBool(settings, QStringLiteral("intent_cmyk/on"))) {
        // This replaces a smart choice already resolved above. A 0 or 2 read here is not resolved
        // again and ends in null, as mapIntentChoice has no case for it.
        choice = settingInt(settings, QStringLiteral("intent_cmyk"));
        if (choice < 0)
            mapping = {RenderingIntent::Perceptual, kCopyExtras, Adaptation::Keep};
        else if (!mapIntentChoice(choice, &mapping))
            return nullptr;
    } else if (!mapIntentChoice(choice, &mapping)) {
        return nullptr;
    }
    // Must come before the chain is linked: the transform is made under the state in force at that
    // moment, and linkKey records it.
    applyAdaptation(mapping.adaptation);

    uint32_t flags = mapping.flags;
    if (clipNegatives(settings, inFormat, outFormat))
        flags |= TransformFlag::ClipNegatives;
    if (isPurityIntent(mapping.intent) && settingBool(settings, QStringLiteral("intent_cmyk/maxk")))
        flags |= TransformFlag::KeepFullBlack;

    ProfileHandle* inkLimiter = inkLimiterFor(settings, GetProfileColorSpace(output));
    Transform* transform = chainTransform(sharing, settings, input, inFormat, output, outFormat,
                                          inkLimiter, mapping.intent, flags);
    CloseProfileHandle(inkLimiter);
    return transform;
}

Transform* chainTransform(Sharing* sharing, QSettings* settings, ProfileHandle* input,
                          uint32_t inFormat, ProfileHandle* output, uint32_t outFormat,
                          ProfileHandle* inkLimiter, uint32_t intent, uint32_t flags)
{
    ProfileHandle* chain[kMaxChain];
    uint32_t count = 0;
    chain[count++] = input;
    // These bounds mark the handles opened here. With slots 1 and 3 in use the chain is input,
    // slot 1, slot 3, output; the bounds are 1 and 3, and indices 1 and 2 are closed at the end.
    const uint32_t firstAbstract = count;
    for (int slot = 1; slot <= kAbstractSlots; ++slot)
        appendAbstractProfile(settings, abstractKey("icc/abstract_prf", slot),
                              abstractKey("icc/abstract_dir", slot), chain, count);
    const uint32_t endAbstract = count;
    chain[count++] = output;
    if (inkLimiter)
        chain[count++] = inkLimiter;

    EngineContext* context = contextForSpeed(settings, &flags);
    Transform* transform =
        linkProfiles(sharing, context, chain, count, inFormat, outFormat, intent, flags);
    for (uint32_t i = firstAbstract; i < endAbstract; ++i)
        CloseProfileHandle(chain[i]);
    return transform;
}

Transform* deviceLinkTransform(Sharing* sharing, QSettings* settings, ProfileHandle* link,
                               uint32_t inFormat, uint32_t outFormat)
{
    if (!link)
        return nullptr;
    uint32_t intent = RenderingIntent::Perceptual;
    // The absolute choices fall to perceptual here, and the adaptation state is not touched.
    switch (settingInt(settings, QStringLiteral("intent"))) {
    case IntentChoice::RelativeColorimetric:
    case IntentChoice::RelativeColorimetricBpc:
        intent = RenderingIntent::RelativeColorimetric;
        break;
    case IntentChoice::Saturation:
        intent = RenderingIntent::Saturation;
        break;
    default:
        break;
    }
    uint32_t flags = kCopyExtras;
    if (clipNegatives(settings, inFormat, outFormat))
        flags |= TransformFlag::ClipNegatives;
    EngineContext* context = contextForSpeed(settings, &flags);

    // The link produces its PCS field's space.
    ProfileHandle* inkLimiter = inkLimiterFor(settings, GetProfilePcs(link));
    // The second entry may be null; the count of 1 then keeps it out of the link.
    ProfileHandle* chain[2] = {link, inkLimiter};
    Transform* transform = linkProfiles(sharing, context, chain, inkLimiter ? 2 : 1, inFormat,
                                        outFormat, intent, flags);
    CloseProfileHandle(inkLimiter);
    return transform;
}

}  // namespace

cms::Transform* createTransform(QSettings* settings, cms::ProfileHandle* input, uint32_t inFormat,
                                cms::ProfileHandle* output, uint32_t outFormat, bool keepInput)
{
    return policyTransform(nullptr, settings, input, inFormat, output, outFormat, keepInput);
}

SharedTransform createSharedTransform(QSettings* settings, cms::ProfileHandle* input,
                                      uint32_t inFormat, cms::ProfileHandle* output,
                                      uint32_t outFormat, bool keepInput)
{
    Sharing sharing;
    Transform* transform =
        policyTransform(&sharing, settings, input, inFormat, output, outFormat, keepInput);
    // A transform placed here already has an owner. Wrapping the raw pointer again would give it a
    // second one and free it twice.
    if (sharing.transform)
        return sharing.transform;
    if (!transform)
        return nullptr;
    // Reached when nothing was kept: no batch open, a profile without a fingerprint, or a pixel
    // repacking, which bypasses linkProfiles.
    return SharedTransform(transform, FreeTransform);
}

cms::Transform* createChainTransform(QSettings* settings, cms::ProfileHandle* input,
                                     uint32_t inFormat, cms::ProfileHandle* output,
                                     uint32_t outFormat, cms::ProfileHandle* inkLimiter,
                                     uint32_t intent, uint32_t flags)
{
    return chainTransform(nullptr, settings, input, inFormat, output, outFormat, inkLimiter,
                          intent, flags);
}

cms::Transform* createDeviceLinkTransform(QSettings* settings, cms::ProfileHandle* link,
                                          uint32_t inFormat, uint32_t outFormat)
{
    return deviceLinkTransform(nullptr, settings, link, inFormat, outFormat);
}

void appendAbstractProfile(const QSettings* settings, const QString& prfKey,
                           const QString& dirKey, cms::ProfileHandle** list, uint32_t& count)
{
    if (!isAbstractSlotUsed(settings, prfKey))
        return;
    ProfileHandle* profile = openProfileFile(settingString(settings, dirKey) + QLatin1Char('/') +
                                             settingString(settings, prfKey));
    // The list needs room for one more entry, and the caller closes what was added; chainTransform
    // does so through its two bounds.
    if (profile)
        list[count++] = profile;
}

bool isAbstractSlotUsed(const QSettings* settings, const QString& prfKey)
{
    // An empty slot counts as used, which also turns off the pixel copy between equal standard
    // spaces.
    return settingString(settings, prfKey) != QLatin1String("*bypass");
}
