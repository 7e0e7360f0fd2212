// SPDX-License-Identifier: MIT
// The view's menu commands: loading and saving the data file, the text export,
// the board size and the diagonal rule, with the update handlers that set the
// check marks of the Settings menu.
#include "board/board.h"
#include "io/datafile.h"
#include "io/pastetext.h"
#include "io/textexport.h"
#include "play/aids.h"
#include "play/game.h"
#include "play/play.h"
#include "view/accessible.h"
#include "view/view.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

std::optional<std::string> askPath(const ViewPrompts& prompts, FileCommand command)
{
    if (!prompts.askPath)
        return std::nullopt;
    return prompts.askPath(command);
}

}  // namespace

bool CDolkamineView::OnCmdMsg(unsigned id, CCmdUI* cmdUI)
{
    // While the solver runs, the puzzle variables are its own: no command of
    // the view runs (the frame does not send them), no update handler reads
    // them.
    // The keys that speak only read the board the accessible interface keeps
    // (the one of before a solve while it runs), and leave the hint's marks.
    if (!cmdUI && access_->speak(id))
        return true;
    if (isBusy()) {
        if (cmdUI)
            cmdUI->Enable(false);
        return false;
    }
    // The marks of the hint menu go away with any other command.
    if (handleSetterCommand(id, cmdUI))
        return true;
    if (handleAidCommand(id, cmdUI))
        return true;
    if (!cmdUI)
        dismissOverlay();
    if (cmdUI) {
        switch (id) {
        case ID_EDIT_UNDO: OnUpdateEditUndo(cmdUI); return true;
        case ID_EDIT_REDO: OnUpdateEditRedo(cmdUI); return true;
        case ID_EDIT_COPY: OnUpdateEditCopy(cmdUI); return true;
        case ID_EDIT_PASTE: OnUpdateEditPaste(cmdUI); return true;
        case ID_SIZE_9: OnUpdateSize9(cmdUI); return true;
        case ID_SIZE_16: OnUpdateSize16(cmdUI); return true;
        case ID_DIAGONAL_OFF: OnUpdateDiagonalOff(cmdUI); return true;
        case ID_DIAGONAL_ON: OnUpdateDiagonalOn(cmdUI); return true;
        case ID_SHADE_DIAGONALS: cmdUI->SetCheck(shadeDiagonals_ ? 1 : 0); return true;
        case ID_NOTES_MODE: cmdUI->SetCheck(notesMode_ ? 1 : 0); return true;
        case ID_FILL_NOTES: cmdUI->Enable(g_mode == MODE_ANSWER || g_mode == MODE_ANSWERING); return true;
        case ID_PRUNE_NOTES: cmdUI->SetCheck(game::pruneNotes() ? 1 : 0); return true;
        case ID_SAME_DIGIT_TINT: cmdUI->SetCheck(sameDigitTint_ ? 1 : 0); return true;
        case ID_SHOW_CLASHES: cmdUI->SetCheck(showClashes_ ? 1 : 0); return true;
        case ID_SHOW_CLOCK: cmdUI->SetCheck(showClock_ ? 1 : 0); return true;
        case ID_CONTRAST_OFF:
        case ID_CONTRAST_ON:
        case ID_CONTRAST_FOLLOW: cmdUI->SetCheck(contrastOfCommand(id) == contrast_ ? 1 : 0); return true;
        default:
            if (scaleOfCommand(id)) {
                OnUpdateDisplayScale(cmdUI);
                return true;
            }
            return false;
        }
    }
    switch (id) {
    case ID_FILE_OPEN: OnFileOpen(); return true;
    // Ctrl+S is the board's save, not the document's: the document stores
    // nothing, so a document save would write an empty file.
    case ID_FILE_SAVE: OnFileSave(); return true;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); return true;
    case ID_FILE_SAVE_TEXT: OnFileSaveText(); return true;
    case ID_SIZE_9: OnSize9(); return true;
    case ID_SIZE_16: OnSize16(); return true;
    case ID_DIAGONAL_OFF: OnDiagonalOff(); return true;
    case ID_DIAGONAL_ON: OnDiagonalOn(); return true;
    case ID_EDIT_UNDO: OnEditUndo(); return true;
    case ID_EDIT_REDO: OnEditRedo(); return true;
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_EDIT_PASTE: OnEditPaste(); return true;
    case ID_SHADE_DIAGONALS:
        setShadeDiagonals(!shadeDiagonals_);
        emit playSettingChosen(id, shadeDiagonals_);
        return true;
    case ID_CONTRAST_OFF:
    case ID_CONTRAST_ON:
    case ID_CONTRAST_FOLLOW:
        setContrast(contrastOfCommand(id));
        emit contrastChosen(static_cast<int>(contrast_));
        return true;
    case ID_NOTES_MODE: setNotesMode(!notesMode_); return true;
    case ID_FILL_NOTES: OnFillNotes(); return true;
    case ID_PRUNE_NOTES:
        game::setPruneNotes(!game::pruneNotes());
        emit playSettingChosen(id, game::pruneNotes());
        return true;
    case ID_SAME_DIGIT_TINT:
        setSameDigitTint(!sameDigitTint_);
        emit playSettingChosen(id, sameDigitTint_);
        return true;
    case ID_SHOW_CLASHES:
        setShowClashes(!showClashes_);
        emit playSettingChosen(id, showClashes_);
        return true;
    case ID_SHOW_CLOCK:
        setShowClock(!showClock_);
        emit playSettingChosen(id, showClock_);
        return true;
    case ID_CLOCK_PAUSE: togglePlayClockPause(); return true;
    default:
        if (const int percent = scaleOfCommand(id)) {
            setDisplayScale(percent);
            emit displayScaleChosen(percent);
            return true;
        }
        return false;
    }
}

void CDolkamineView::OnFileOpen()
{
    const std::optional<std::string> path = askPath(prompts_, FileCommand::LoadData);
    if (!path)
        return;  // cancelled: nothing changes, nothing is repainted
    openDataFile(*path);
}

void CDolkamineView::openDataFile(const std::string& path)
{
    // A file that cannot be read sets the bad-file status and changes nothing
    // else; either way the next paint fits the window to the board.
    const bool loaded = loadDataFileAt(path);
    play::clearRedo();
    InvalidateRect(nullptr, false);
    if (!loaded)
        return;  // the board, and so its file, is the one before
    game::forget();
    // The file's extras, when the store knows these very bytes at this path.
    if (!restoreFileExtras(path))
        puzzleReplaced(g_mode != MODE_SETUP);
    updateAidsEverywhere();
    dataPath_ = path;
    keepFileExtras(path);
    if (fileListener_)
        fileListener_(FileCommand::LoadData);
}

void CDolkamineView::OnFileSave()
{
    if (dataPath_.empty())
        OnFileSaveAs();
    else
        saveDataFileTo(dataPath_);
}

void CDolkamineView::OnFileSaveAs()
{
    const std::optional<std::string> path = askPath(prompts_, FileCommand::SaveData);
    if (path)
        saveDataFileTo(*path);
}

void CDolkamineView::saveDataFileTo(const std::string& path)
{
    std::string error;
    if (!saveDataFileAt(path, &error)) {
        // The old file is still whole; the user is told, the state is as it was.
        if (prompts_.reportWriteFailure)
            prompts_.reportWriteFailure(FileCommand::SaveData, path, error);
        return;
    }
    dataPath_ = path;
    keepFileExtras(path);
    InvalidateRect(nullptr, false);
    if (fileListener_)
        fileListener_(FileCommand::SaveData);
}

void CDolkamineView::OnFileSaveText()
{
    const std::optional<std::string> path = askPath(prompts_, FileCommand::SaveText);
    if (!path)
        return;
    std::string error;
    if (!saveTextExportAt(*path, &error) && prompts_.reportWriteFailure)
        prompts_.reportWriteFailure(FileCommand::SaveText, *path, error);
}

void CDolkamineView::changeBoxSize(uint8_t boxSize)
{
    // Asked every time, also when the board already has this size.
    const int result = prompts_.confirmSizeChange ? prompts_.confirmSizeChange() : IDCANCEL;
    if (result != IDOK)
        return;
    // The size change empties the board: a changed one is asked about once
    // the change is wanted, as before any other replacement of the board.
    if (prompts_.confirmReplace && !prompts_.confirmReplace())
        return;
    dataPath_.clear();
    // The reset itself waits for the next paint: phase 0 makes it empty the
    // board at the new size and fit the window. Until then only the box size
    // (and so the check mark) has changed.
    g_boxSize = boxSize;
    g_paintPhase = PAINT_RESET;
    play::clearRedo();
    game::forget();
    puzzleReplaced(false);
    InvalidateRect(nullptr, false);
    if (boardReplacedListener_)
        boardReplacedListener_();
}

void CDolkamineView::setDiagonal(int32_t diagonal)
{
    const int32_t diagonalBefore = g_diagonal;
    g_diagonal = diagonal;
    // The rule is part of the puzzle: its stars change with it.
    if (g_mode != MODE_SETUP && g_diagonal != diagonalBefore)
        ratePuzzleOnBoard();
    InvalidateRect(nullptr, false);
}

void CDolkamineView::OnSize9() { changeBoxSize(3); }
void CDolkamineView::OnSize16() { changeBoxSize(4); }
void CDolkamineView::OnDiagonalOff() { setDiagonal(0); }
void CDolkamineView::OnDiagonalOn() { setDiagonal(1); }

void CDolkamineView::OnUpdateSize9(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_boxSize == 3); }
void CDolkamineView::OnUpdateSize16(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_boxSize == 4); }
void CDolkamineView::OnUpdateDiagonalOff(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_diagonal == 0); }
void CDolkamineView::OnUpdateDiagonalOn(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_diagonal == 1); }

void CDolkamineView::OnEditUndo()
{
    applyRepaint(game::undo());
    // A step may take the automatic answer back, or make it again.
    autoAnswered_ = g_mode == MODE_SOLVED;
    gameChanged();
}

void CDolkamineView::OnEditRedo()
{
    applyRepaint(game::redo());
    autoAnswered_ = g_mode == MODE_SOLVED;
    gameChanged();
}

// The puzzle line first (the form the command line and other programs read),
// the diagonal line when the rule is on, then the text export's picture for
// reading in a mail or a chat.
void CDolkamineView::OnEditCopy()
{
    if (g_size == 0)
        return;
    std::string text = formatBoardLine() + "\n";
    if (g_diagonal == 1)
        text += std::string(DIAGONAL_LINE) + "\n";
    text += "\n" + textExportUtf8();
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void CDolkamineView::OnEditPaste()
{
    // The clipboard's text comes as a shared string (as it was set, or as it
    // arrived from another program), so its length costs nothing. A text with
    // more UTF-16 units than the limit has more UTF-8 bytes too: it is
    // refused before it is converted or read, however large.
    const QString text = QGuiApplication::clipboard()->text();
    if (static_cast<std::size_t>(text.size()) > PASTE_TEXT_LIMIT) {
        if (prompts_.reportPasteFailure)
            prompts_.reportPasteFailure(false);
        return;
    }
    pastePuzzleText(text.toStdString());
}

bool CDolkamineView::pastePuzzleText(const std::string& text)
{
    PuzzleLine puzzle;
    const PasteFault fault = puzzleFromText(text, puzzle);
    if (fault != PasteFault::NONE) {
        if (prompts_.reportPasteFailure)
            prompts_.reportPasteFailure(fault == PasteFault::EMPTY);
        return false;
    }
    // A changed board is not thrown away unasked: the user may save it first
    // or keep it (then nothing changes, the redo list included).
    if (prompts_.confirmReplace && !prompts_.confirmReplace())
        return false;
    // A copy of ours says when the rule is on. A text without that line may
    // still be a diagonal puzzle, so the rule stays on unless the puzzle
    // cannot be one; the user is told when it goes off.
    play::DiagonalFit fit = play::DiagonalFit::FITS;
    if (textMarksDiagonal(text))
        g_diagonal = 1;
    else if (g_diagonal == 1)
        fit = play::diagonalFit(puzzle);
    if (fit != play::DiagonalFit::FITS)
        g_diagonal = 0;
    enterNewPuzzle(puzzle);  // repaints the whole window, the rule's label too
    if (fit != play::DiagonalFit::FITS && prompts_.reportDiagonalOff)
        prompts_.reportDiagonalOff(fit == play::DiagonalFit::CLASH);
    return true;
}

void CDolkamineView::enterNewPuzzle(const PuzzleLine& puzzle)
{
    dismissOverlay();
    const bool resized = puzzle.boxSize != g_boxSize || g_size == 0;
    // A new puzzle in answer mode; the diagonal setting stays as it is.
    play::enterPuzzleForAnswering(puzzle);
    game::forget();
    g_paintPhase = PAINT_BACKGROUND;
    if (resized)
        g_resizePending = 1;
    puzzleReplaced(true);
    // A new puzzle is in no file yet: a save asks for a name.
    dataPath_.clear();
    InvalidateRect(nullptr, false);
    if (boardReplacedListener_)
        boardReplacedListener_();
}

void CDolkamineView::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(game::canUndo()); }
void CDolkamineView::OnUpdateEditRedo(CCmdUI* pCmdUI) { pCmdUI->Enable(game::canRedo()); }
void CDolkamineView::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(g_size != 0); }
void CDolkamineView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!QGuiApplication::clipboard()->text().isEmpty());
}
