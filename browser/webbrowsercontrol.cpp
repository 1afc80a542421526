/*
 * Converts sizes in twips to whole pixels for the browser control and refuses values no widget can
 * take before either dimension is resized.
 */
#include "webbrowsercontrol.h"

#include "formserror.h"

#include <cmath>

namespace suspectra {

namespace {

int toPixels(float twips)
{
    // The value is rounded to the nearest pixel; NaN, negative or oversized input fails before the
    // conversion to int.
    const float pixels = std::round(twips / forms::kTwipsPerPixel);
    if (!std::isfinite(twips) || twips < 0.0f || pixels > float(QWIDGETSIZE_MAX))
        throw forms::FormsError(browsererrors::InvalidPropertyValue,
                                QStringLiteral("Invalid property value"));
    return int(pixels);
}

} // namespace

void WebBrowserControl::applyWidth(float twips)
{
    resize(toPixels(twips), height());
}

void WebBrowserControl::applyHeight(float twips)
{
    resize(width(), toPixels(twips));
}

} // namespace suspectra
