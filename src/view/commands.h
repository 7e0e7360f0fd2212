// SPDX-License-Identifier: MIT
// Command ids of the menus and accelerators, the update interface that sets a
// menu item's check mark, and what the view asks of the window around it when
// a command needs the user (a path, a confirmation, a failure to report).
// The view handles its commands here; the dialogs themselves live in the
// application, which is the only part that opens windows of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Command ids. The values are fixed: the framework's standard commands keep
// their usual numbers, the program's own start at 32771.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;

constexpr unsigned ID_SIZE_9 = 32771;
constexpr unsigned ID_SIZE_16 = 32772;
constexpr unsigned ID_FILE_SAVE_TEXT = 32773;
constexpr unsigned ID_HELP_RULES = 32774;
constexpr unsigned ID_HELP_SETUP = 32775;
constexpr unsigned ID_HELP_ANSWER = 32776;
constexpr unsigned ID_DIAGONAL_OFF = 32777;
constexpr unsigned ID_DIAGONAL_ON = 32778;
// Commands of ours, beyond the original menus.
constexpr unsigned ID_HELP_KEYS = 32850;
// The display scale in the Settings menu: 100, 150, 200 and 300 %.
constexpr unsigned ID_SCALE_100 = 32880;
constexpr unsigned ID_SCALE_150 = 32881;
constexpr unsigned ID_SCALE_200 = 32882;
constexpr unsigned ID_SCALE_300 = 32883;
// Ours, last in the Settings menu: shade the two diagonals when they are units.
constexpr unsigned ID_SHADE_DIAGONALS = 32884;
// The high-contrast board (ours): off, on, or in the desktop's brightness.
constexpr unsigned ID_CONTRAST_OFF = 32990;
constexpr unsigned ID_CONTRAST_ON = 32991;
constexpr unsigned ID_CONTRAST_FOLLOW = 32992;
// The player's notes and the help that does not spoil (ours).
constexpr unsigned ID_NOTES_MODE = 32900;
constexpr unsigned ID_FILL_NOTES = 32901;
constexpr unsigned ID_PRUNE_NOTES = 32902;
constexpr unsigned ID_SAME_DIGIT_TINT = 32903;
constexpr unsigned ID_SHOW_CLASHES = 32904;
// Ours, after the new puzzle in the File menu: the puzzle of the day.
constexpr unsigned ID_FILE_DAILY = 32930;
// Ours, in the Help menu: the record of finished games.
constexpr unsigned ID_HELP_STATS = 32970;
// Ours, in the File menu: the game of the last sitting brought back.
constexpr unsigned ID_FILE_RESUME = 32960;
// Ours: the play clock shown in the window's title (Settings), and its
// pause key.
constexpr unsigned ID_SHOW_CLOCK = 32940;
constexpr unsigned ID_CLOCK_PAUSE = 32941;
// Ours: keys that speak. The cursor's row, column or box read in order, the
// digits missing in it, and how many of each digit stand with the cells left;
// said to a screen reader (and a braille display) through the accessible
// board's announcer. They only read, so they work while the view is busy,
// from the board as it was before the work.
constexpr unsigned ID_SPEAK_ROW = 32980;
constexpr unsigned ID_SPEAK_COLUMN = 32981;
constexpr unsigned ID_SPEAK_BOX = 32982;
constexpr unsigned ID_SPEAK_ROW_MISSING = 32983;
constexpr unsigned ID_SPEAK_COLUMN_MISSING = 32984;
constexpr unsigned ID_SPEAK_BOX_MISSING = 32985;
constexpr unsigned ID_SPEAK_COUNTS = 32986;
// The percent of a display scale command; 0 for any other command.
constexpr int scaleOfCommand(unsigned id)
{
    switch (id) {
    case ID_SCALE_100: return 100;
    case ID_SCALE_150: return 150;
    case ID_SCALE_200: return 200;
    case ID_SCALE_300: return 300;
    default: return 0;
    }
}

// Dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// What an update handler may change on the item of its command.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    virtual ~CCmdUI() = default;
    virtual void SetCheck(int check) = 0;  // 0 clears the check mark, 1 sets it
    virtual void Enable(bool on) = 0;      // greys the item out when false
    unsigned m_nID;
};

// The three file commands that ask for a path.
enum class FileCommand { LoadData, SaveData, SaveText };

// What the view's commands ask of the application. Each member may be empty;
// an empty askPath or confirmSizeChange answers as a cancelled dialog.
struct ViewPrompts {
    // The full path chosen for the command, or nothing when cancelled.
    std::function<std::optional<std::string>(FileCommand)> askPath;
    // The size question: IDOK to change the size, anything else to keep it.
    std::function<int()> confirmSizeChange;
    // Tells the user that a file could not be written.
    std::function<void(FileCommand, const std::string& path, const std::string& reason)> reportWriteFailure;
    // Tells the user that the clipboard held no puzzle (or no text at all).
    std::function<void(bool clipboardEmpty)> reportPasteFailure;
    // Tells the user that a pasted puzzle turned the diagonal rule off: its
    // givens repeat a digit on a diagonal (givensClash), or it has a
    // solution only without the rule.
    std::function<void(bool givensClash)> reportDiagonalOff;
    // Asked before a pasted puzzle or a confirmed size change replaces the
    // board (the close question of a changed board): true to go on, false to
    // keep the board as it is. Empty: go on.
    std::function<bool()> confirmReplace;
    // Asked before F2 or F3 throws the player's answers or notes away (the
    // question's text): true to go on. Empty: go on.
    std::function<bool(const char* question)> confirmKeyLoss;
};
