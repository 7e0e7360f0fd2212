// SPDX-License-Identifier: MIT
#include "app/menus.h"

#include "app/apptexts.h"
#include "view/commands.h"
#include "view/keys.h"
#include "view/overlay.h"

#include <QKeySequence>

using namespace apptexts;

// Keeps the whole menu bar as one constant table and turns its entries into the text the user
// sees. The window walks the table to build its menus, and menuItemText takes a menu together with
// one of its items, because whether a key is shown is decided per menu and not per item. Nothing
// here runs a command or sets a check mark; an entry only carries the command id that ties it to
// its handler and its key.
const std::vector<MenuDef>& menuTable()
{
    // Built on the first call and kept until the program ends, so references to its menus and
    // items stay valid. The separators matter beyond looks: checkable items between two of them
    // are alternatives unless their fourth value is true. Dropping the one between ID_SIZE_16 and
    // ID_DIAGONAL_OFF would put sizes and diagonal rules into a single choice. The true after an
    // item list, as for the edit and aids menus, turns on showsKeys.
    static const std::vector<MenuDef> menus = {
        {MENU_FILE,
         {
             {ITEM_NEW_PUZZLE, ID_FILE_NEW, false},
             {ITEM_DAILY_PUZZLE, ID_FILE_DAILY, false},
             {ITEM_RESUME, ID_FILE_RESUME, false},
             {nullptr, 0, false},
             {ITEM_OPEN, ID_FILE_OPEN, false},
             {ITEM_SAVE_AS, ID_FILE_SAVE_AS, false},
             {ITEM_SAVE_TEXT, ID_FILE_SAVE_TEXT, false},
             {nullptr, 0, false},
             {ITEM_PRINT, ID_FILE_PRINT, false},
             {ITEM_PRINT_PREVIEW, ID_FILE_PRINT_PREVIEW, false},
             {ITEM_PRINT_SETUP, ID_FILE_PRINT_SETUP, false},
             {nullptr, 0, false},
             {ITEM_EXIT, ID_APP_EXIT, false},
         }},
        {MENU_EDIT,
         {
             {ITEM_UNDO, ID_EDIT_UNDO, false},
             {ITEM_REDO, ID_EDIT_REDO, false},
             {nullptr, 0, false},
             {ITEM_COPY, ID_EDIT_COPY, false},
             {ITEM_PASTE, ID_EDIT_PASTE, false},
             {nullptr, 0, false},
             {ITEM_NOTES_MODE, ID_NOTES_MODE, true, true},
             {ITEM_FILL_NOTES, ID_FILL_NOTES, false},
             {ITEM_PRUNE_NOTES, ID_PRUNE_NOTES, true, true},
         },
         true},
        {MENU_SETTINGS,
         {
             {ITEM_SIZE_9, ID_SIZE_9, true},
             {ITEM_SIZE_16, ID_SIZE_16, true},
             {nullptr, 0, false},
             {ITEM_DIAGONAL_OFF, ID_DIAGONAL_OFF, true},
             {ITEM_DIAGONAL_ON, ID_DIAGONAL_ON, true},
             {nullptr, 0, false},
             {ITEM_SCALE_100, ID_SCALE_100, true},
             {ITEM_SCALE_150, ID_SCALE_150, true},
             {ITEM_SCALE_200, ID_SCALE_200, true},
             {ITEM_SCALE_300, ID_SCALE_300, true},
             {nullptr, 0, false},
             {ITEM_SHADE_DIAGONALS, ID_SHADE_DIAGONALS, true},
             {ITEM_SAME_DIGIT_TINT, ID_SAME_DIGIT_TINT, true, true},
             {ITEM_SHOW_CLASHES, ID_SHOW_CLASHES, true, true},
             {nullptr, 0, false},
             {ITEM_SHOW_CLOCK, ID_SHOW_CLOCK, true},
             {nullptr, 0, false},
             {ITEM_CONTRAST_OFF, ID_CONTRAST_OFF, true},
             {ITEM_CONTRAST_ON, ID_CONTRAST_ON, true},
             {ITEM_CONTRAST_FOLLOW, ID_CONTRAST_FOLLOW, true},
         }},
        {MENU_AIDS,
         {
             {ITEM_AID_HINT, ID_AID_HINT, false},
             {ITEM_AID_HINT_STAGED, ID_AID_HINT_STAGED, false},
             {ITEM_AID_CHECK, ID_AID_CHECK, false},
             {ITEM_AID_BACK_TO_MISTAKE, ID_AID_BACK_TO_MISTAKE, false},
             {nullptr, 0, false},
             {ITEM_AID_COUNT, ID_AID_COUNT, false},
             {ITEM_AID_CONTRADICTION, ID_AID_CONTRADICTION, false},
             {nullptr, 0, false},
             {ITEM_SETUP_CHECK, ID_SETUP_CHECK, false},
             {ITEM_SETUP_MINIMIZE, ID_SETUP_MINIMIZE, false},
             {nullptr, 0, false},
             {ITEM_AID_REFUSAL_BLINK, ID_AID_REFUSAL_BLINK, true},
             {nullptr, 0, false},
             {ITEM_AID_STAGED_HINTS, ID_AID_STAGED_HINTS, true},
         },
         true},
        {MENU_HELP,
         {
             {ITEM_HELP_RULES, ID_HELP_RULES, false},
             {nullptr, 0, false},
             {ITEM_HELP_SETUP, ID_HELP_SETUP, false},
             {ITEM_HELP_ANSWER, ID_HELP_ANSWER, false},
             {ITEM_HELP_KEYS, ID_HELP_KEYS, false},
             {ITEM_HELP_STATS, ID_HELP_STATS, false},
             {nullptr, 0, false},
             {ITEM_ABOUT, ID_APP_ABOUT, false},
         }},
    };
    return menus;
}

QString menuItemText(const MenuDef& menu, const MenuItemDef& item)
{
    QString text = QString::fromUtf8(item.text);
    const QKeyCombination key = menuKeyOf(item.id);
    // A command without a key yields the default combination and gets no tab, so no empty key
    // column text. The menu's flag counts as well: ID_FILE_NEW has Ctrl+N, yet its item shows no
    // key because the file menu leaves showsKeys false. PortableText keeps the key names the same
    // whatever the platform or language. This is text only and binds no shortcut.
    if (menu.showsKeys && key != QKeyCombination())
        text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::PortableText);
    return text;
}
