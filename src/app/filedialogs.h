// SPDX-License-Identifier: MIT
// The file dialogs of the three file commands and the message box of a write
// that failed.
#pragma once

#include "view/commands.h"

#include <QFileDialog>

#include <memory>
#include <optional>
#include <string>

// The dialog of a command, set up but not shown: open (load) or save dialog,
// the one filter, the default suffix, a confirmation before replacing a file.
std::unique_ptr<QFileDialog> makeFileDialog(FileCommand command, QWidget* parent);

// Shows the dialog modally; the chosen path as the file system spells it, or
// nothing when cancelled.
std::optional<std::string> askPathWithDialog(FileCommand command, QWidget* parent);

// Tells the user that a save or export did not happen: the sentence, the path,
// and why (reason as the writer gives it, "cannot write PATH: WHY"; the part
// after the path is shown, ending in the system's own words).
void showWriteFailure(FileCommand command, const std::string& path, const std::string& reason, QWidget* parent);
// A paste that found no puzzle on the clipboard (or no text at all).
void showPasteFailure(bool clipboardEmpty, QWidget* parent);
// Tells the user that a pasted puzzle turned the diagonal rule off, and why.
void showDiagonalTurnedOff(bool givensClash, QWidget* parent);
