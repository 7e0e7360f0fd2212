// The menu bar and the accelerator table, as data: the main window builds its
// menus and shortcuts from these tables.
#pragma once

#include <QKeySequence>

#include <vector>

struct MenuItemDef {
    const char* text;  // UTF-8, "&" before the mnemonic; null for a separator
    unsigned id;       // command id; 0 for a separator
    bool checkable;    // carries a check mark set by an update handler
};

struct MenuDef {
    const char* title;
    std::vector<MenuItemDef> items;
};

struct AcceleratorDef {
    QKeySequence key;
    unsigned id;
};

const std::vector<MenuDef>& menuTable();
const std::vector<AcceleratorDef>& acceleratorTable();
