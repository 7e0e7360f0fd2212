// SPDX-License-Identifier: MIT
#include "app/settings.h"

#include "platform/displayscale.h"
#include "play/game.h"
#include "view/commands.h"
#include "view/overlay.h"
#include "view/view.h"

#include <QSettings>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Keeps each remembered choice under a key of its own and reads it back with a default for a key
// that is absent. The display scale and the contrast have their own pairs of functions, which
// check the value on reading and not on storing. The on/off settings share one table that ties a
// command to its key and default. Storing leaves the running window as it is, and applyPlaySetting
// writes nothing to disk, so a change that should do both needs both calls.
constexpr const char* DISPLAY_SCALE_KEY = "view/displayScale";
constexpr const char* CONTRAST_KEY = "view/contrast";

}  // namespace

std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("dolkamine"), QStringLiteral("dolkamine"));
}

int storedDisplayScale(double devicePixelRatio)
{
    const std::unique_ptr<QSettings> settings = programSettings();
    // toInt gives 0 for an absent key and also for text that is not a number, so both meet the
    // same check as a stray number.
    const int stored = settings->value(QString::fromLatin1(DISPLAY_SCALE_KEY), 0).toInt();
    // A value that is not one of the choices (an edited file) counts as none.
    if (std::find(std::begin(displayscale::CHOICES), std::end(displayscale::CHOICES), stored) !=
        std::end(displayscale::CHOICES))
        return stored;
    // The derived scale is not stored, so it goes on following the screen until storeDisplayScale
    // is called.
    return displayscale::forDevicePixelRatio(devicePixelRatio);
}

void storeDisplayScale(int percent)
{
    const std::unique_ptr<QSettings> settings = programSettings();
    settings->setValue(QString::fromLatin1(DISPLAY_SCALE_KEY), percent);
}

int storedContrast()
{
    const int stored = programSettings()->value(QString::fromLatin1(CONTRAST_KEY), 0).toInt();
    // An edited file's value beyond the choices counts as none.
    return stored >= 0 && stored <= 2 ? stored : 0;
}

// The temporary QSettings ends with the statement, and its destructor writes the change out.
void storeContrast(int choice) { programSettings()->setValue(QString::fromLatin1(CONTRAST_KEY), choice); }

namespace {

struct PlaySetting {
    unsigned id;
    const char* key;
    bool byDefault;
};
// The keys are those each setting was first kept under.
constexpr PlaySetting PLAY_SETTINGS[] = {
    {ID_SHADE_DIAGONALS, "view/shadeDiagonals", false}, {ID_PRUNE_NOTES, "play/pruneNotes", true},
    {ID_SAME_DIGIT_TINT, "play/sameDigitTint", false},  {ID_SHOW_CLASHES, "play/showClashes", false},
    {ID_AID_STAGED_HINTS, "aids/stagedHints", false},   {ID_SHOW_CLOCK, "view/showClock", false},
};

// Null for a command outside the table: reading such a setting then gives false, and storing it
// does nothing.
const PlaySetting* playSetting(unsigned id)
{
    for (const PlaySetting& s : PLAY_SETTINGS)
        if (s.id == id)
            return &s;
    return nullptr;
}

}  // namespace

const unsigned PLAY_SETTING_IDS[6] = {ID_SHADE_DIAGONALS, ID_PRUNE_NOTES,      ID_SAME_DIGIT_TINT,
                                      ID_SHOW_CLASHES,    ID_AID_STAGED_HINTS, ID_SHOW_CLOCK};
// Only the counts are compared: a new setting needs its entry in both lists and a case in
// applyPlaySetting.
static_assert(std::size(PLAY_SETTINGS) == std::size(PLAY_SETTING_IDS));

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
    case ID_SHADE_DIAGONALS: view.setShadeDiagonals(on); break;
    // The one setting that goes to the game's rules and not to the view.
    case ID_PRUNE_NOTES: game::setPruneNotes(on); break;
    case ID_SAME_DIGIT_TINT: view.setSameDigitTint(on); break;
    case ID_SHOW_CLASHES: view.setShowClashes(on); break;
    case ID_AID_STAGED_HINTS: view.setStagedHints(on); break;
    case ID_SHOW_CLOCK: view.setShowClock(on); break;
    default: break;
    }
}
void forgetSettings()
{
    const std::unique_ptr<QSettings> settings = programSettings();
    // Removes every key in the store, not just those named here.
    settings->clear();
}
