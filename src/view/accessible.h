// SPDX-License-Identifier: MIT
// The board window as a screen reader and a braille display see it: the
// widget's accessible interface has the board as a table of cells, the digit
// bar as a list, the two buttons, the mode label, the status line and an
// announcer whose text is the last thing said. Nothing here paints.
//
// What the interfaces tell is read from a copy of the board taken on the
// window's thread while the view is not busy: a screen reader asking during
// a solve gets the board as it was before it, never the solver's half-done
// state.
#pragma once

#include "board/board.h"
#include "play/game.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <unordered_map>

class CDolkamineView;
class QAccessibleInterface;

namespace a11y {

// The parts below the widget, in the order of its accessible children; a
// cell and a digit-bar item have an index too.
enum class Part : uint8_t {
    BOARD,
    DIGIT_BAR,
    UPPER_BUTTON,
    LOWER_BUTTON,
    MODE_LABEL,
    STATUS_LINE,
    ANNOUNCER,
    CELL,
    DIGIT
};
constexpr int PART_CHILDREN = 7;

// What the accessible board tells, copied from the puzzle state.
struct Snapshot {
    int n = 0, boxSize = 3;
    bool diagonal = false;
    uint8_t code[MAX_SIZE][MAX_SIZE] = {};
    uint16_t open[MAX_SIZE][MAX_SIZE] = {};  // the solver's candidates after a solve
    game::NoteMask notes[MAX_SIZE][MAX_SIZE] = {};
    uint8_t marks[MAX_SIZE][MAX_SIZE] = {};  // bit k: an AidMark of kind k shows there
    int mode = MODE_SETUP, status = STATUS_NONE, digit = 1;
    int difficulty = 0, altDigit = 0, altCol = 0, altRow = 0;
    bool notesMode = false;
};
Snapshot takeSnapshot(const CDolkamineView& view);

// The words of each part (texts.h), made from a snapshot.
QString cellName(const Snapshot& s, int col, int row);
QString cellValue(const Snapshot& s, int col, int row);
QString cellDescription(const Snapshot& s, int col, int row);
QString upperCaption(const Snapshot& s);
QString lowerCaption(const Snapshot& s);
QString modeText(const Snapshot& s);
QString statusText(const Snapshot& s);
// The phrase that tells a player's change from before to after: one cell's
// digit entered or emptied, or one note written or erased; empty for
// anything bigger (a new board, a button's big change).
QString changePhrase(const Snapshot& before, const Snapshot& after);

// What a key that speaks says (ID_SPEAK_*) with the cursor at (col, row);
// empty for any other command.
QString spoken(const Snapshot& s, unsigned id, int col, int row);

// Installs the factory that gives every CDolkamineView its interface (once).
void installFactory();

// The view's side: kept as a child of the view, told of every change and
// sending the accessibility events. Every call costs nothing while no
// assistive client listens.
class BoardAccess : public QObject {
    Q_OBJECT
public:
    explicit BoardAccess(CDolkamineView* view);
    ~BoardAccess() override;

    // Something on the board may have changed; gameMove marks a change the
    // player made (its phrase is said).
    void changed(bool gameMove = false);
    void cursorMoved();
    // Says text through the announcer (a hint's sentence, a verdict).
    void announce(const QString& text);
    void busyChanged(bool busy);
    // A key that speaks: its words announced, from the kept board while the
    // view is busy. False for any other command.
    bool speak(unsigned id);

    // The board as the interfaces tell it: taken afresh when it may have
    // changed and the view is not busy, else the copy kept.
    const Snapshot& state();
    const QString& announcement() const { return announcement_; }
    CDolkamineView* view() const { return view_; }
    // The interface of a part, made and registered on first use.
    QAccessibleInterface* part(Part kind, int index = 0);
    // A client looks for the first time: the board as it is counts as told.
    void attach();
    // Sends what changed since the events last sent.
    void flush();

private:
    void schedule();
    CDolkamineView* view_;
    Snapshot live_, told_;
    bool dirty_ = true, scheduled_ = false, moved_ = false, toldAny_ = false;
    QString announcement_;
    std::unordered_map<int, unsigned> ids_;
};

}  // namespace a11y
