// SPDX-License-Identifier: MIT
#include "app/settings.h"

#include "platform/displayscale.h"
#include "play/game.h"
#include "view/commands.h"
#include "view/view.h"

#include <QSettings>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

constexpr const char* DISPLAY_SCALE_KEY = "view/displayScale";
constexpr const char* SHADE_DIAGONALS_KEY = "view/shadeDiagonals";
constexpr const char* STAGED_HINTS_KEY = "aids/stagedHints";
constexpr const char* SHOW_CLOCK_KEY = "view/showClock";
constexpr const char* CONTRAST_KEY = "view/contrast";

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

int storedContrast()
{
    const int stored = programSettings()->value(QString::fromLatin1(CONTRAST_KEY), 0).toInt();
    // An edited file's value beyond the choices counts as none.
    return stored >= 0 && stored <= 2 ? stored : 0;
}

void storeContrast(int choice) { programSettings()->setValue(QString::fromLatin1(CONTRAST_KEY), choice); }

bool storedStagedHints() { return programSettings()->value(QString::fromLatin1(STAGED_HINTS_KEY), false).toBool(); }

void storeStagedHints(bool on) { programSettings()->setValue(QString::fromLatin1(STAGED_HINTS_KEY), on); }

namespace {

struct PlaySetting {
    unsigned id;
    const char* key;
    bool byDefault;
};
constexpr PlaySetting PLAY_SETTINGS[] = {
    {ID_PRUNE_NOTES, "play/pruneNotes", true},
    {ID_SAME_DIGIT_TINT, "play/sameDigitTint", false},
    {ID_SHOW_CLASHES, "play/showClashes", false},
};

const PlaySetting* playSetting(unsigned id)
{
    for (const PlaySetting& s : PLAY_SETTINGS)
        if (s.id == id)
            return &s;
    return nullptr;
}

}  // namespace

bool storedPlaySetting(unsigned id)
{
    const PlaySetting* s = playSetting(id);
    return s && programSettings()->value(QString::fromLatin1(s->key), s->byDefault).toBool();
}

void storePlaySetting(unsigned id, bool on)
{
    if (const PlaySetting* s = playSetting(id))
        programSettings()->setValue(QString::fromLatin1(s->key), on);
}

void applyPlaySetting(CDolkamineView& view, unsigned id, bool on)
{
    switch (id) {
    case ID_PRUNE_NOTES: game::setPruneNotes(on); break;
    case ID_SAME_DIGIT_TINT: view.setSameDigitTint(on); break;
    case ID_SHOW_CLASHES: view.setShowClashes(on); break;
    default: break;
    }
}
bool storedShowClock() { return programSettings()->value(QString::fromLatin1(SHOW_CLOCK_KEY), false).toBool(); }

void storeShowClock(bool on) { programSettings()->setValue(QString::fromLatin1(SHOW_CLOCK_KEY), on); }

void forgetSettings()
{
    const std::unique_ptr<QSettings> settings = programSettings();
    settings->clear();
}
