// SPDX-License-Identifier: MIT
// The document: part of the document/view frame, holding nothing. The puzzle
// lives in the program-wide variables and the view loads and saves it, so the
// document is never modified; the main window itself asks before a changed
// board is closed (CMainFrame::confirmDiscard).
#pragma once

#include <QString>

class CDolkamineDoc {
public:
    // A new document over the one that exists: nothing to ask (it is never
    // modified) and nothing to reset; the board keeps everything.
    bool OnNewDocument() { return true; }
    bool IsModified() const { return false; }
    // The document's title, the first part of the main window's caption.
    QString GetTitle() const;
};
