// SPDX-License-Identifier: MIT
// The board window's keys, in one table: each row is a line of the key help
// (or of no help, for the keys it leaves out) with the keys it names and what
// each one does. The board's key handler, the main window's accelerators, the
// key names beside the menu items and the key help are all made from it.
#pragma once

#include <QKeyCombination>

#include <cstdint>
#include <string>
#include <vector>

// What a key does.
enum class KeyAct : uint8_t {
    COMMAND,  // an accelerator: the command goes through the main window
    // The cell cursor: one cell, round the row or column; to the board's
    // edge; to the row's ends; to the board's corners.
    STEP_LEFT,
    STEP_RIGHT,
    STEP_UP,
    STEP_DOWN,
    EDGE_LEFT,
    EDGE_RIGHT,
    EDGE_TOP,
    EDGE_BOTTOM,
    ROW_START,
    ROW_END,
    FIRST_CELL,
    LAST_CELL,
    DIGIT,       // picks the digit and enters it in the cursor's cell
    NOTE,        // turns the digit's note in the cursor's cell on or off
    CLEAR,       // empties the cursor's cell, as the right button does
    DIGIT_UP,    // the digit bar's choice one up, round the ends
    DIGIT_DOWN,  // ... one down
    UPPER_BUTTON,
    LOWER_BUTTON,
    ESCAPE,       // cancels the work under way, or takes the hint marks away
    SHOW_CURSOR,  // shows the cursor where it stands (Tab, ours)
};

struct KeyBinding {
    // An accelerator's key matches with exactly its modifiers. A board key
    // is written with Ctrl or without; Shift and the keypad do not count
    // (Shift+A is A, the keypad's digits are digits), Alt and Meta keep a
    // key off the board.
    QKeyCombination key;
    KeyAct act;
    unsigned command = 0;  // COMMAND: its command id
    int digit = 0;         // DIGIT, NOTE: 1 to 16
};

struct KeyRow {
    // The key help's line: the keys' names and what they do (play/texts.h);
    // null for the keys the help does not list.
    const char* names;
    const char* meaning;
    std::vector<KeyBinding> keys;
};

const std::vector<KeyRow>& keyTable();

// The board key for key pressed with or without Ctrl; null when none.
const KeyBinding* boardKey(int key, bool ctrl);

// The first accelerator of command id, the one the menus show beside its
// item; an empty combination when the command has none.
QKeyCombination menuKeyOf(unsigned id);

// The key help, a line for each row that has one, in the table's order.
std::vector<std::string> keyHelpLines();
