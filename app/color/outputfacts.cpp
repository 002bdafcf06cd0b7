/*
 * Gathers a profile's header fields, tag presence and standard-space match into a plain value,
 * either from a handle the caller holds or from a name opened and closed here.
 */
#include "color/outputfacts.h"

#include "color/profiles.h"

using namespace cms;

OutputProfileFacts outputProfileFacts(ProfileHandle* profile, qint64 byteSize)
{
    OutputProfileFacts facts;
    if (!profile)
        return facts;
    facts.readable = true;
    facts.deviceClass = GetProfileDeviceClass(profile);
    facts.colorSpace = GetProfileColorSpace(profile);
    facts.pcs = GetProfilePcs(profile);
    facts.headerIntent = GetProfileIntent(profile);
    facts.hasAToB0 = HasTag(profile, TagSig::AToB0);
    facts.hasAToB1 = HasTag(profile, TagSig::AToB1);
    facts.hasAToB2 = HasTag(profile, TagSig::AToB2);
    facts.byteSize = byteSize;
    facts.standard = identifyStandardSpace(profile);
    return facts;
}

OutputProfileFacts readOutputProfileFacts(const QString& name)
{
    if (name.isEmpty())
        return {};
    ProfileHandle* profile = openProfile(name);
    if (!profile)
        return {};
    const OutputProfileFacts facts = outputProfileFacts(profile, profileByteSize(name));
    // The facts are copied values with no pointer into the profile, so they outlive the handle
    // closed here.
    CloseProfileHandle(profile);
    return facts;
}
