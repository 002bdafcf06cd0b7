#pragma once

// The program's process-wide colour state: the two engine contexts in which
// transforms are made (the normal one, and the speed one that trades
// accuracy for speed), the recognised standard spaces and the two version-4
// resource profiles that stand in for them. Profiles themselves are opened
// in the engine's global context.

#include "color/standardspace.h"

#include "engine.h"

// Sets everything up, once per application object and before any job runs:
// the standard-space fingerprints (nothing else is set up when they fail),
// the global context's adaptation state 0 (the unadapted absolute intent,
// which the spot-colour transforms rely on), the version-4 sRGB and
// AdobeRGB resource profiles (one that fails to open stays absent), an empty
// output-profile cache, and the speed and normal contexts with their
// plug-ins.
bool initColorEngine();

// Closes the resource profiles, empties the output-profile cache (a job that
// still holds the cached profile keeps it until it lets go), destroys the
// speed context and the fingerprints. The normal context of this run stays
// alive: a task of the pool may still be using it, and the next
// initColorEngine makes a new one.
void shutdownColorEngine();

// Null before initColorEngine (the engine then uses its global context).
cms::EngineContext* normalEngineContext();
cms::EngineContext* speedEngineContext();

// The version-4 resource profile that stands for a recognised space, owned
// here; null for StandardSpace::Other and when the resource did not open.
cms::ProfileHandle* standardResourceProfile(StandardSpace space);
