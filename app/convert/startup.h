#pragma once

// The start-up and shut-down of everything the conversions need, shared by
// the program and by the tools that convert without a window, so the two
// cannot drift apart.

// Call once the Qt application object exists (its constructor takes the
// locale from the environment) and before any job runs: numbers are
// formatted and parsed the C way whatever the user's locale, then the colour
// set-up runs (initColorEngine), then the TIFF set-up (initTiffSupport: its
// formatter plug-in joins the colour set-up's contexts), then the OpenEXR
// attribute type "iccProfile" (registerIccProfileAttribute), before any
// OpenEXR file is read. False when the colour set-up or the TIFF set-up
// failed; no job can convert then.
bool startConversionSupport();

// Undoes startConversionSupport once no job runs any more. A later
// startConversionSupport starts everything again, as a restart does.
void stopConversionSupport();
