// SPDX-License-Identifier: MIT
// The choices of ours the program remembers between runs, kept with QSettings
// in the user's configuration folder ($XDG_CONFIG_HOME/dolkamine/dolkamine.conf).
// Nothing of the puzzle is kept there: the board lives in the data files only.
#pragma once

#include <memory>

class QSettings;

// The one settings file of the program, named in plain ASCII whatever the
// application's (Japanese) display name. Every remembered choice goes here.
std::unique_ptr<QSettings> programSettings();

// The display scale (percent) the window starts with: the one chosen last,
// or, before any was chosen, the one that follows the screen's device pixel
// ratio (100 at a ratio of 1).
int storedDisplayScale(double devicePixelRatio);
void storeDisplayScale(int percent);

// The high-contrast board's choice (ours): 0 off (until chosen), 1 on, 2
// following the desktop, as CDolkamineView::Contrast counts them.
int storedContrast();
void storeContrast(int choice);

// Our on/off settings, by their command: the diagonal shade, the notes'
// pruning (on until chosen), the same-digit tint, the clash rings, the staged
// hints and the clock in the title (each off until chosen); each one's
// stored value and how it is put on the view.
class CDolkamineView;
extern const unsigned PLAY_SETTING_IDS[6];
bool storedPlaySetting(unsigned id);
void storePlaySetting(unsigned id, bool on);
void applyPlaySetting(CDolkamineView& view, unsigned id, bool on);

// Forgets every remembered choice (the next start uses the defaults).
void forgetSettings();
