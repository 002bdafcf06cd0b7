#pragma once

// The start-up and shut-down of everything the conversions need, shared by
// the program and by the tools that convert without a window, so the two
// cannot drift apart.

// Call once the Qt application object exists (its constructor takes the
// locale from the environment) and before any job runs: numbers are
// formatted and parsed the C way whatever the user's locale, then the colour
// set-up runs (initColorEngine). The TIFF set-up and the OpenEXR attribute
// type join here, in this order, when their converters land. False when the
// colour set-up failed; no job can convert then.
bool startConversionSupport();

// Undoes startConversionSupport once no job runs any more. A later
// startConversionSupport starts everything again, as a restart does.
void stopConversionSupport();
