// SPDX-License-Identifier: MIT
#include "app/settings.h"

#include "platform/displayscale.h"

#include <QSettings>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

constexpr const char* DISPLAY_SCALE_KEY = "view/displayScale";
constexpr const char* SHADE_DIAGONALS_KEY = "view/shadeDiagonals";
constexpr const char* SHOW_CLOCK_KEY = "view/showClock";

}  // namespace

std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("dolkamine"), QStringLiteral("dolkamine"));
}

int storedDisplayScale(double devicePixelRatio)
{
    const std::unique_ptr<QSettings> settings = programSettings();
    const int stored = settings->value(QString::fromLatin1(DISPLAY_SCALE_KEY), 0).toInt();
    // A value that is not one of the choices (an edited file) counts as none.
    if (std::find(std::begin(displayscale::CHOICES), std::end(displayscale::CHOICES), stored) !=
        std::end(displayscale::CHOICES))
        return stored;
    return displayscale::forDevicePixelRatio(devicePixelRatio);
}

void storeDisplayScale(int percent)
{
    const std::unique_ptr<QSettings> settings = programSettings();
    settings->setValue(QString::fromLatin1(DISPLAY_SCALE_KEY), percent);
}

bool storedShadeDiagonals()
{
    return programSettings()->value(QString::fromLatin1(SHADE_DIAGONALS_KEY), false).toBool();
}

void storeShadeDiagonals(bool on) { programSettings()->setValue(QString::fromLatin1(SHADE_DIAGONALS_KEY), on); }

bool storedShowClock() { return programSettings()->value(QString::fromLatin1(SHOW_CLOCK_KEY), false).toBool(); }

void storeShowClock(bool on) { programSettings()->setValue(QString::fromLatin1(SHOW_CLOCK_KEY), on); }

void forgetSettings()
{
    const std::unique_ptr<QSettings> settings = programSettings();
    settings->clear();
}
