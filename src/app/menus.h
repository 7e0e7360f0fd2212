// SPDX-License-Identifier: MIT
// The menu bar, as data: the main window builds its menus from this table
// (and its shortcuts from the key table, view/keys.h).
#pragma once

#include <QString>

#include <vector>

struct MenuItemDef {
    const char* text;  // UTF-8, "&" before the mnemonic; null for a separator
    unsigned id;       // command id; 0 for a separator
    bool checkable;    // carries a check mark set by an update handler
    // A check mark of its own, on or off whatever its neighbours' are (the
    // other checkable items between two separators are alternatives).
    bool independent = false;
};

struct MenuDef {
    const char* title;
    std::vector<MenuItemDef> items;
    // The menus of ours show each item's key (the first of its command in the
    // key table) after a tab; the specified menus show none.
    bool showsKeys = false;
};

const std::vector<MenuDef>& menuTable();
// The text of a menu item, with its key after a tab where the menu shows one.
QString menuItemText(const MenuDef& menu, const MenuItemDef& item);
