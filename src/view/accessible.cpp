// SPDX-License-Identifier: MIT
#include "view/accessible.h"

#include "paint/layout.h"
#include "play/texts.h"
#include "view/commands.h"
#include "view/view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

#include <bit>
#include <string>
#include <vector>

namespace a11y {

namespace {

// A string literal is decoded as UTF-8 here, so the tables in play/texts.h must hold UTF-8 bytes.
QString utf8(const char* s) { return QString::fromUtf8(s); }

// Digit d is bit d - 1, so mask 0b10011 with n 9 gives "1 2 5". Bits from n upwards are not looked
// at, which lets spoken() pass a complemented mask. With no bit set among the first n the result
// is empty, and spoken() tests for that.
QString digitList(uint16_t mask, int n)
{
    QStringList digits;
    for (int d = 1; d <= n; ++d)
        if (mask & (1u << (d - 1)))
            digits << QString::number(d);
    return digits.join(QLatin1Char(' '));
}

// The status line's message without the blanks that pad it.
QString trimmed(const char* message)
{
    QString s = utf8(message);
    // Cuts the ideographic space U+3000 and the ASCII space, in any mix, from the end; blanks at
    // the front stay. The empty test must come first because back() needs a character.
    while (!s.isEmpty() && (s.back() == QChar(0x3000) || s.back() == QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Puts the cell's name for %c and the digit for %d. A placeholder the pattern lacks is passed
// over, and the name goes in first, so a %d inside it would be replaced too.
QString fill(const char* pattern, const QString& cell, int digit)
{
    QString s = utf8(pattern);
    s.replace(QLatin1String("%c"), cell);
    s.replace(QLatin1String("%d"), QString::number(digit));
    return s;
}

// col and row count from 0; WINDOW_NAMES.base is added to both to give the numbers the user hears.
// %r takes the row and %k the column.
QString placeName(int col, int row)
{
    QString s = utf8(texts::WINDOW_NAMES.cell);
    s.replace(QLatin1String("%r"), QString::number(row + texts::WINDOW_NAMES.base));
    s.replace(QLatin1String("%k"), QString::number(col + texts::WINDOW_NAMES.base));
    return s;
}

}  // namespace

// Copies the program-wide game variables, the view's notes mode and its aid marks into one value.
// The wording functions below work from such copies, so flush() can put an earlier state and the
// present one into words with the same code. The mask bits are or-ed in and need a Snapshot that
// starts with zeros.
Snapshot takeSnapshot(const CDolkamineView& view)
{
    Snapshot s;
    s.n = g_size;
    s.boxSize = g_boxSize;
    s.diagonal = g_diagonal == 1;
    s.mode = g_mode;
    s.status = g_status;
    s.digit = g_digit;
    s.difficulty = g_difficulty;
    s.altDigit = g_altDigit;
    s.altCol = g_altCol;
    s.altRow = g_altRow;
    s.notesMode = view.notesMode();
    for (int col = 0; col < s.n; ++col)
        for (int row = 0; row < s.n; ++row) {
            const Cell& cell = g_board[col][row];
            s.code[col][row] = cell.code;
            // Candidates are recorded just for empty cells in MODE_SOLVED; elsewhere the mask
            // stays 0 and cellDescription() leaves them out. An open mark[3] sets bit 2, the same
            // layout that digitList() reads.
            if (cell.code == 0 && s.mode == MODE_SOLVED)
                for (int d = 1; d <= s.n; ++d)
                    if (cell.mark[d] == MARK_OPEN)
                        s.open[col][row] |= static_cast<uint16_t>(1u << (d - 1));
            s.notes[col][row] = game::notesOf(col, row);
        }
    // A mark that lies outside the present board is passed over, since its cell would index
    // outside the part of the arrays in use. Several kinds on one cell add up as bits: kinds 0 and
    // 2 give 0b101.
    for (const AidMark& m : view.overlay().marks)
        if (m.cell.col >= 0 && m.cell.row >= 0 && m.cell.col < s.n && m.cell.row < s.n)
            s.marks[m.cell.col][m.cell.row] |= static_cast<uint8_t>(1u << m.kind);
    return s;
}

QString cellName(const Snapshot& s, int col, int row)
{
    const int b = s.boxSize;
    QString box = utf8(texts::WINDOW_NAMES.box);
    // Boxes are numbered row by row from the top left. With b 3, column 7 and row 4 give 4 / 3 * 3
    // + 7 / 3 = 3 + 2 = 5, before the base is added. spoken() uses the same formula for its box.
    box.replace(QLatin1String("%n"), QString::number(row / b * b + col / b + texts::WINDOW_NAMES.base));
    return placeName(col, row) + utf8(texts::ACC_SEPARATOR) + box;
}

// Code 0 is an empty cell and gets a word of its own, so the value is not a bare 0. Givens and
// answers read alike here; cellDescription() tells them apart.
QString cellValue(const Snapshot& s, int col, int row)
{
    const uint8_t code = s.code[col][row];
    return code == 0 ? utf8(texts::ACC_EMPTY) : QString::number(digitOf(code));
}

// Joins what applies in a fixed order: given or answer, notes, candidates, aid marks. An empty
// cell with none of these gives an empty string. flush() compares two such strings, so equal
// contents must give equal words.
QString cellDescription(const Snapshot& s, int col, int row)
{
    QStringList parts;
    const uint8_t code = s.code[col][row];
    if (isGiven(code))
        parts << utf8(texts::ACC_GIVEN);
    else if (isAnswer(code))
        parts << utf8(texts::ACC_ANSWER);
    if (s.notes[col][row])
        parts << utf8(texts::ACC_NOTES) + QLatin1Char(' ') + digitList(s.notes[col][row], s.n);
    if (s.open[col][row])
        parts << utf8(texts::ACC_CANDIDATES) + QLatin1Char(' ') + digitList(s.open[col][row], s.n);
    // Bit k was set by takeSnapshot() from the mark's kind, so the order of ACC_MARKS must match
    // the values of kind, and a kind beyond 5 would not be spoken.
    for (int k = 0; k < 6; ++k)
        if (s.marks[col][row] & (1u << k))
            parts << utf8(texts::ACC_MARKS[k]);
    return parts.join(utf8(texts::ACC_SEPARATOR));
}

// The & 3 keeps the index within 0 to 3, so both caption tables need an entry for each of those
// four values.
QString upperCaption(const Snapshot& s) { return utf8(texts::ACC_UPPER_BUTTON[s.mode & 3]); }
QString lowerCaption(const Snapshot& s) { return utf8(texts::ACC_LOWER_BUTTON[s.mode & 3]); }

QString modeText(const Snapshot& s)
{
    // Any mode other than MODE_SETUP reads as answering, MODE_SOLVED included.
    QString t = utf8(s.mode == MODE_SETUP ? texts::ACC_MODE_SETUP : texts::ACC_MODE_ANSWER);
    if (s.notesMode)
        t += utf8(texts::ACC_SEPARATOR) + utf8(texts::NOTES_MODE_LABEL);
    return t;
}

QString statusText(const Snapshot& s)
{
    // A status without a message gives an empty string, which flush() takes as nothing to
    // announce.
    if (s.status < 0 || s.status >= texts::STATUS_MESSAGE_COUNT)
        return {};
    QString t = trimmed(texts::STATUS_MESSAGE[s.status]);
    // The padding is already trimmed, so the second solution's digit follows the message directly,
    // then the place of its cell.
    if (s.status == STATUS_MULTIPLE)
        t += QString::number(s.altDigit) + utf8(texts::ACC_SEPARATOR) + placeName(s.altCol, s.altRow);
    if (s.status == STATUS_SOLVED)
        t += utf8(texts::starsFor(s.difficulty));
    return t;
}

// Puts the difference between two snapshots into words when it is a single move: one cell's digit,
// or one note of one cell. Anything larger, such as a new puzzle or another board size, gives an
// empty string, and flush() then looks for a change of mode instead.
QString changePhrase(const Snapshot& before, const Snapshot& after)
{
    if (before.n != after.n)
        return {};
    // One cell's digit, else one note of one cell.
    int codeCol = -1, codeRow = -1, codes = 0, noteCol = -1, noteRow = -1, notes = 0;
    for (int col = 0; col < after.n; ++col)
        for (int row = 0; row < after.n; ++row) {
            if (before.code[col][row] != after.code[col][row]) {
                codeCol = col;
                codeRow = row;
                ++codes;
            }
            if (before.notes[col][row] != after.notes[col][row]) {
                noteCol = col;
                noteRow = row;
                ++notes;
            }
        }
    // A changed digit wins over changed notes: when entering a digit also alters notes, in this
    // cell or others, just the digit is spoken. With two or more changed digits the next test
    // gives up.
    if (codes == 1) {
        const QString cell = placeName(codeCol, codeRow);
        const uint8_t code = after.code[codeCol][codeRow];
        return code == 0 ? fill(texts::ACC_EMPTIED, cell, 0) : fill(texts::ACC_ENTERED, cell, digitOf(code));
    }
    if (codes != 0 || notes != 1)
        return {};
    const unsigned was = before.notes[noteCol][noteRow], is = after.notes[noteCol][noteRow];
    // The XOR leaves the notes that differ, at least one since this cell was counted. From 0b0011
    // to 0b0111 it is 0b0100.
    const unsigned flipped = was ^ is;
    // flipped & (flipped - 1) removes the lowest set bit, so a rest means two or more notes
    // changed. For 0b0100 it is 0, and countr_zero then gives 2, which is digit 3; the bit is set
    // in the new mask, so the note was turned on.
    if (flipped & (flipped - 1))
        return {};  // more than one note of the cell
    const int digit = std::countr_zero(flipped) + 1;
    return fill(is & flipped ? texts::ACC_NOTE_ON : texts::ACC_NOTE_OFF, placeName(noteCol, noteRow), digit);
}

// Makes the words for one of the speak commands, seen from the cell (col, row). The row, column
// and box commands gather their cells first and share the code after the switch; the counts return
// from inside it. An empty result means there is nothing to say, and speak() turns it into false.
QString spoken(const Snapshot& s, unsigned id, int col, int row)
{
    const int n = s.n, b = s.boxSize;
    if (n == 0 || col >= n || row >= n)
        return {};
    // The unit's cells in reading order, and its name.
    std::vector<std::pair<int, int>> cells;
    QString unit;
    // replace() returns a reference into the temporary that utf8() made. The lambda's deduced
    // return type is a plain QString, so the text is copied out before the temporary ends; a
    // reference return type would dangle.
    const auto named = [](const char* pattern, int number) {
        return utf8(pattern).replace(QLatin1String("%n"), QString::number(number + texts::WINDOW_NAMES.base));
    };
    switch (id) {
    case ID_SPEAK_ROW:
    case ID_SPEAK_ROW_MISSING:
        for (int k = 0; k < n; ++k)
            cells.emplace_back(k, row);
        unit = named(texts::WINDOW_NAMES.row, row);
        break;
    case ID_SPEAK_COLUMN:
    case ID_SPEAK_COLUMN_MISSING:
        for (int r = 0; r < n; ++r)
            cells.emplace_back(col, r);
        unit = named(texts::WINDOW_NAMES.column, col);
        break;
    case ID_SPEAK_BOX:
    case ID_SPEAK_BOX_MISSING:
        // row / b * b rounds down to the box's first row: with b 3, row 7 gives rows 6 to 8.
        // Columns work the same way.
        for (int r = row / b * b; r < row / b * b + b; ++r)
            for (int k = col / b * b; k < col / b * b + b; ++k)
                cells.emplace_back(k, r);
        unit = named(texts::WINDOW_NAMES.box, row / b * b + col / b);
        break;
    case ID_SPEAK_COUNTS: {
        // One slot more than MAX_SIZE lets a digit be its own index; slot 0 stays unused. Empty
        // cells go to left.
        int count[MAX_SIZE + 1] = {}, left = 0;
        for (int k = 0; k < n; ++k)
            for (int r = 0; r < n; ++r)
                s.code[k][r] ? ++count[digitOf(s.code[k][r])] : ++left;
        QStringList parts;
        // The number spoken with each digit is how often it stands on the board, givens and
        // answers together, not how many are still to place. A digit with none is still listed,
        // with 0.
        for (int d = 1; d <= n; ++d)
            parts << utf8(texts::ACC_COUNT)
                         .replace(QLatin1String("%d"), QString::number(d))
                         .replace(QLatin1String("%n"), QString::number(count[d]));
        parts << utf8(texts::ACC_LEFT).replace(QLatin1String("%n"), QString::number(left));
        return parts.join(utf8(texts::ACC_SEPARATOR));
    }
    default: return {};
    }
    const bool missing = id == ID_SPEAK_ROW_MISSING || id == ID_SPEAK_COLUMN_MISSING || id == ID_SPEAK_BOX_MISSING;
    if (!missing) {
        QStringList values;
        for (const auto& [k, r] : cells)
            values << cellValue(s, k, r);
        return utf8(texts::ACC_READ)
            .replace(QLatin1String("%u"), unit)
            .replace(QLatin1String("%s"), values.join(utf8(texts::ACC_SEPARATOR)));
    }
    // Gathers the unit's digits as bits, a repeated digit counting once. The complement also sets
    // bits above n: with 1 to 8 present on a 9 x 9 board, present is 0xFF and the 16-bit
    // complement 0xFF00, of which digitList() reads bit 8 alone and gives "9".
    uint32_t present = 0;
    for (const auto& [k, r] : cells)
        if (s.code[k][r])
            present |= 1u << (digitOf(s.code[k][r]) - 1);
    const QString absent = digitList(static_cast<uint16_t>(~present), n);
    if (absent.isEmpty())
        return utf8(texts::ACC_NONE_MISSING).replace(QLatin1String("%u"), unit);
    return utf8(texts::ACC_MISSING).replace(QLatin1String("%u"), unit).replace(QLatin1String("%s"), absent);
}

namespace {

// The key is unique while index stays below 1024. The largest index is a cell's, MAX_SIZE *
// MAX_SIZE - 1, so a larger MAX_SIZE has to be checked against this factor.
int keyOf(Part kind, int index) { return static_cast<int>(kind) * 1024 + index; }

// One class for every part below the widget: each answers only the
// interfaces its kind has (interface_cast).
class PartInterface : public QAccessibleInterface,
                      public QAccessibleTableInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface,
                      public QAccessibleTextInterface {
public:
    PartInterface(BoardAccess* access, Part kind, int index) : access_(access), kind_(kind), index_(index) {}

    // access_ is a QPointer and turns null when the BoardAccess goes. parent(), rect() and state()
    // use it unchecked, so a holder of this interface has to ask here first.
    bool isValid() const override { return access_ && access_->view(); }
    // A part has no QObject behind it; it is known to Qt by the id that BoardAccess::part()
    // registers.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return viewInterface() ? viewInterface()->window() : nullptr; }

    // Must stay the mirror of the two child() methods: cells hang under the board, digits under
    // the digit bar, and the other kinds directly under the widget.
    QAccessibleInterface* parent() const override
    {
        switch (kind_) {
        case Part::CELL: return access_->part(Part::BOARD);
        case Part::DIGIT: return access_->part(Part::DIGIT_BAR);
        default: return viewInterface();
        }
    }
    int childCount() const override
    {
        const Snapshot& s = access_->state();
        switch (kind_) {
        case Part::BOARD: return s.n * s.n;
        case Part::DIGIT_BAR: return s.n;
        default: return 0;
        }
    }
    // The board's children run row by row while a cell's own index runs column by column. Child 11
    // of a 9 x 9 board is row 1, column 2, and cellAt() turns that into index 2 * MAX_SIZE + 1.
    // The digit bar's child 0 is digit 1.
    QAccessibleInterface* child(int index) const override
    {
        const int n = access_->state().n;
        if (index < 0 || index >= childCount())
            return nullptr;
        // Cells row by row, as a table's children are counted.
        if (kind_ == Part::BOARD)
            return cellAt(index / n, index % n);
        if (kind_ == Part::DIGIT_BAR)
            return access_->part(Part::DIGIT, index + 1);
        return nullptr;
    }
    // Comparing pointers works because part() hands out the same object for the same key. The walk
    // makes parts that no one has asked for yet.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    // x and y are screen coordinates, as rect() returns. A point in a gap between children gives
    // null.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        const Snapshot& s = access_->state();
        // Undoes column * MAX_SIZE + row. The result means a cell for Part::CELL alone; for a
        // digit index_ is the digit, and col and row go unused.
        const int col = index_ / MAX_SIZE, row = index_ % MAX_SIZE;
        if (t == QAccessible::Name) {
            switch (kind_) {
            case Part::BOARD: return utf8(texts::ACC_BOARD);
            case Part::DIGIT_BAR: return utf8(texts::ACC_DIGIT_BAR);
            case Part::UPPER_BUTTON: return upperCaption(s);
            case Part::LOWER_BUTTON: return lowerCaption(s);
            case Part::MODE_LABEL: return modeText(s);
            case Part::STATUS_LINE: return statusText(s);
            case Part::ANNOUNCER: return access_->announcement();
            case Part::CELL: return cellName(s, col, row);
            case Part::DIGIT: return QString::number(index_);
            }
        }
        if (t == QAccessible::Value && kind_ == Part::CELL)
            return cellValue(s, col, row);
        if (t == QAccessible::Description) {
            switch (kind_) {
            // arg() replaces both %1 markers, so a board of size 9 reads "9×9". flush() reports
            // this description as changed when the size changes.
            case Part::BOARD: return QStringLiteral("%1×%1").arg(s.n);
            case Part::MODE_LABEL: return utf8(texts::ACC_MODE_LABEL);
            case Part::STATUS_LINE: return utf8(texts::ACC_STATUS_LINE);
            case Part::ANNOUNCER: return utf8(texts::ACC_ANNOUNCER);
            case Part::CELL: return cellDescription(s, col, row);
            default: return {};
            }
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The switch works in layout coordinates; the last line takes them through toWidget() and then
    // moves the corner to the screen. The size comes from the converted rectangle too, so both
    // follow the same conversion.
    QRect rect() const override
    {
        CDolkamineView* view = access_->view();
        const int n = access_->state().n;
        using namespace layout;
        QRect r;
        switch (kind_) {
        case Part::BOARD: r = QRect(BOARD_X, BOARD_Y, boardSpan(n) + 1, boardSpan(n) + 1); break;
        case Part::DIGIT_BAR: r = QRect(digitBarX(n), DIGIT_BAR_Y, TILE, digitBarHeight(n)); break;
        case Part::UPPER_BUTTON: r = QRect(columnX(n), UPPER_BUTTON_Y, BUTTON_W, BUTTON_H); break;
        case Part::LOWER_BUTTON: r = QRect(columnX(n), LOWER_BUTTON_Y, BUTTON_W, BUTTON_H); break;
        case Part::MODE_LABEL: r = QRect(columnX(n), MODE_LABEL_Y, LABEL_W, LABEL_H); break;
        case Part::STATUS_LINE:
            // QRect takes a width and a height, hence the subtractions: the line reaches to the
            // painted width and ends just above y = BOARD_Y - 1.
            r = QRect(STATUS_X, STATUS_Y, paintedWidth(n) - STATUS_X, BOARD_Y - 1 - STATUS_Y);
            break;
        case Part::ANNOUNCER: r = QRect(aidTipX(), aidTipY(n), boardSpan(n), 20); break;
        case Part::CELL: r = QRect(cellX(index_ / MAX_SIZE), cellY(index_ % MAX_SIZE), TILE, TILE); break;
        case Part::DIGIT: r = QRect(digitBarX(n), digitTileY(index_), TILE, TILE); break;
        }
        return QRect(view->mapToGlobal(view->toWidget(r).topLeft()), view->toWidget(r).size());
    }

    QAccessible::Role role() const override
    {
        switch (kind_) {
        case Part::BOARD: return QAccessible::Table;
        case Part::DIGIT_BAR: return QAccessible::List;
        case Part::UPPER_BUTTON:
        case Part::LOWER_BUTTON: return QAccessible::Button;
        case Part::MODE_LABEL: return QAccessible::StaticText;
        case Part::STATUS_LINE: return QAccessible::StatusBar;
        case Part::ANNOUNCER: return QAccessible::Notification;
        case Part::CELL: return QAccessible::Cell;
        case Part::DIGIT: return QAccessible::ListItem;
        }
        return QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        const Snapshot& s = access_->state();
        CDolkamineView* view = access_->view();
        // The three kinds excepted here are those pressable() names; a new pressable part has to
        // be added in both places and in doAction().
        st.readOnly = kind_ != Part::UPPER_BUTTON && kind_ != Part::LOWER_BUTTON && kind_ != Part::DIGIT;
        st.busy = view->isBusy();
        if (kind_ == Part::CELL) {
            st.focusable = true;
            // The cell is focused when it is the cursor's cell and the widget itself has the
            // keyboard focus, the same condition under which ViewInterface::focusChild() returns
            // it.
            st.focused = view->hasFocus() && view->cursorCell() == QPoint(index_ / MAX_SIZE, index_ % MAX_SIZE);
        }
        if (kind_ == Part::DIGIT) {
            st.selectable = true;
            st.selected = index_ == s.digit;
        }
        if (kind_ == Part::ANNOUNCER || kind_ == Part::STATUS_LINE || kind_ == Part::MODE_LABEL)
            st.hasPopup = false;
        return st;
    }

    // The casts matter: each base class sits at its own address within the object, and Qt turns
    // the void pointer straight back into the interface asked for. Returning this without the cast
    // would hand over the wrong base. Null tells the client that this kind of part lacks the
    // interface.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::TableInterface:
            return kind_ == Part::BOARD ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        case QAccessible::TableCellInterface:
            return kind_ == Part::CELL ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
        case QAccessible::ActionInterface:
            return pressable() ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
        case QAccessible::TextInterface: return hasText() ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
        default: return nullptr;
        }
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // The arguments come row first, the index is built column first: row 2, column 5 becomes 5 *
    // MAX_SIZE + 2. Since MAX_SIZE and not n is the factor, a cell keeps its index when the board
    // size changes.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const int n = access_->state().n;
        if (row < 0 || column < 0 || row >= n || column >= n)
            return nullptr;
        return access_->part(Part::CELL, column * MAX_SIZE + row);
    }
    // The board offers no selection, so the selection methods answer with none and refuse
    // requests. The cursor's cell is reported as focus instead.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        QString s = utf8(texts::WINDOW_NAMES.column);
        return s.replace(QLatin1String("%n"), QString::number(column + texts::WINDOW_NAMES.base));
    }
    QString rowDescription(int row) const override
    {
        QString s = utf8(texts::WINDOW_NAMES.row);
        return s.replace(QLatin1String("%n"), QString::number(row + texts::WINDOW_NAMES.base));
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return access_->state().n; }
    int rowCount() const override { return access_->state().n; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The cell.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return index_ / MAX_SIZE; }
    int rowIndex() const override { return index_ % MAX_SIZE; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return access_->part(Part::BOARD); }

    // The press: what a click on the part does, dropped while the view is
    // busy as a click is.
    QStringList actionNames() const override { return {pressAction()}; }
    // Acts by sending the view a click at the middle of the part, so a press takes the mouse's own
    // path. The points are layout coordinates passed as they are, without the toWidget() step that
    // rect() makes.
    void doAction(const QString& name) override
    {
        CDolkamineView* view = access_->view();
        if (name != pressAction() || view->isBusy())
            return;
        const int n = access_->state().n;
        using namespace layout;
        QPoint at;
        switch (kind_) {
        case Part::UPPER_BUTTON: at = toQRect(upperButtonHitArea(n)).center(); break;
        case Part::LOWER_BUTTON: at = toQRect(lowerButtonHitArea(n)).center(); break;
        // Across, the middle of the tile; down, half a PITCH from the tile's top.
        case Part::DIGIT: at = QPoint(digitBarX(n) + TILE / 2, digitTileY(index_) + PITCH / 2); break;
        default: return;
        }
        view->OnLButtonDown(at);
        // The release follows at once, so the view gets a whole click and not a button held down.
        view->OnLButtonUp();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The text: a cell's value, a label's or the announcer's words.
    QString content() const { return kind_ == Part::CELL ? text(QAccessible::Value) : text(QAccessible::Name); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // A negative or too large end means the end of the text, and the start is then clamped to 0 ..
    // end. For a text of 5 characters, (7, -1) becomes (5, 5) and gives an empty string, and (-2,
    // 3) gives the first three characters.
    QString text(int startOffset, int endOffset) const override
    {
        const QString c = content();
        if (endOffset < 0 || endOffset > c.size())
            endOffset = c.size();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(endOffset));
        return c.mid(startOffset, endOffset - startOffset);
    }
    // The words are short: a character is a character, every other boundary
    // the whole text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        const QString c = content();
        // A character boundary with an offset outside the text does not fail: it falls through to
        // the whole text.
        if (type == QAccessible::CharBoundary && offset >= 0 && offset < c.size()) {
            *startOffset = offset;
            *endOffset = offset + 1;
            return c.mid(offset, 1);
        }
        *startOffset = 0;
        *endOffset = static_cast<int>(c.size());
        return c;
    }
    QString textBeforeOffset(int, QAccessible::TextBoundaryType, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        return {};
    }
    QString textAfterOffset(int, QAccessible::TextBoundaryType, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        return {};
    }
    int characterCount() const override { return static_cast<int>(content().size()); }
    // Character positions are not worked out; each character reports the whole part's rectangle.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QAccessibleInterface* viewInterface() const { return QAccessible::queryAccessibleInterface(access_->view()); }
    // Decides whether interface_cast() offers the action interface, so it must name the same kinds
    // that doAction() has a case for.
    bool pressable() const
    {
        return kind_ == Part::UPPER_BUTTON || kind_ == Part::LOWER_BUTTON || kind_ == Part::DIGIT;
    }
    bool hasText() const
    {
        return kind_ == Part::CELL || kind_ == Part::MODE_LABEL || kind_ == Part::STATUS_LINE ||
               kind_ == Part::ANNOUNCER;
    }
    QPointer<BoardAccess> access_;
    Part kind_;
    // For a cell column * MAX_SIZE + row, for a digit the digit itself, from 1. The other kinds
    // make no use of it.
    int index_;
};

// The widget itself: its children are the parts.
class ViewInterface : public QAccessibleWidget {
public:
    explicit ViewInterface(CDolkamineView* view) : QAccessibleWidget(view, QAccessible::Client)
    {
        // Made when an assistive client first looks: what is on the board
        // now is what it has been told, so the next change is said.
        if (view->boardAccess())
            view->boardAccess()->attach();
    }
    CDolkamineView* view() const { return static_cast<CDolkamineView*>(widget()); }
    int childCount() const override { return PART_CHILDREN; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= PART_CHILDREN)
            return nullptr;
        // The child number is cast straight to a Part, so the parts directly under the widget must
        // be the first PART_CHILDREN values of the enum, with CELL and DIGIT after them.
        return view()->boardAccess()->part(static_cast<Part>(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < PART_CHILDREN; ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    // Tries the parts in enum order, so where two rectangles overlap the earlier one is returned.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < PART_CHILDREN; ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (!view()->hasFocus())
            return nullptr;
        const QPoint c = view()->cursorCell();
        return view()->boardAccess()->part(Part::CELL, c.x() * MAX_SIZE + c.y());
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return utf8(texts::WINDOW_TITLE);
        return QAccessibleWidget::text(t);
    }
};

// Qt offers the factory a class name and an object; null leaves the object to other factories. The
// interface returned here passes to Qt, which keeps and deletes it.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CDolkamineView") && object && object->isWidgetType())
        return new ViewInterface(static_cast<CDolkamineView*>(object));
    return nullptr;
}

}  // namespace

// Calling this again does nothing, so the factory is registered with Qt once.
void installFactory()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(factory);
    installed = true;
}

// The view is also the QObject parent, so this object is deleted along with it.
BoardAccess::BoardAccess(CDolkamineView* view) : QObject(view), view_(view) {}

// Deleting by id also destroys the PartInterface objects, which Qt has held since part()
// registered them.
BoardAccess::~BoardAccess()
{
    for (const auto& [key, id] : ids_)
        QAccessible::deleteAccessibleInterface(id);
}

// Makes a part the first time it is asked for and finds it by its id afterwards. Registration
// hands the object to Qt, so callers must not delete it. One object per key is what indexOfChild()
// and a client's memory of a part depend on.
QAccessibleInterface* BoardAccess::part(Part kind, int index)
{
    const int key = keyOf(kind, index);
    if (auto it = ids_.find(key); it != ids_.end())
        return QAccessible::accessibleInterface(it->second);
    auto* iface = new PartInterface(this, kind, index);
    ids_[key] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Takes a new snapshot when something changed since the last one. While the view is busy it keeps
// returning the old one, because a solve works on the program-wide board; dirty_ stays set, so the
// first call afterwards catches up. The reference is to live_, which a later call may overwrite,
// so keep a copy to compare with.
const Snapshot& BoardAccess::state()
{
    if (dirty_ && !view_->isBusy()) {
        live_ = takeSnapshot(*view_);
        dirty_ = false;
    }
    return live_;
}

void BoardAccess::changed(bool gameMove)
{
    dirty_ = true;
    // Once set, the flag lasts until a flush takes it, so a later change that is not a move cannot
    // hide a move waiting in the same batch. dirty_ is set even with no client listening, which
    // keeps state() right for one that comes later.
    moved_ = moved_ || gameMove;
    schedule();
}

void BoardAccess::schedule()
{
    // One flush is enough for a batch of changes: it compares whole snapshots. If a move marks a
    // digit and then the status in one turn of the event loop, both are told together.
    if (scheduled_ || !QAccessible::isActive())
        return;
    scheduled_ = true;
    // With this as context object the timer's call is dropped if the BoardAccess is deleted first.
    // The flag is cleared before flush() so that a change made during the flush can schedule
    // another.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        flush();
    });
}

// Tells of the focus at once and not through flush(). Calling state() here may clear dirty_, but
// no change is lost by that, as flush() compares with told_.
void BoardAccess::cursorMoved()
{
    if (!QAccessible::isActive() || view_->isBusy())
        return;
    const QPoint c = view_->cursorCell();
    if (c.x() >= state().n || c.y() >= state().n)
        return;
    QAccessibleEvent focus(part(Part::CELL, c.x() * MAX_SIZE + c.y()), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void BoardAccess::announce(const QString& text)
{
    if (text.isEmpty())
        return;
    // The text update event needs the words it replaces, so they are kept before the overwrite.
    // The new words are stored even when no client is active, and a client can read them later as
    // the announcer's name.
    const QString old = announcement_;
    announcement_ = text;
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* announcer = part(Part::ANNOUNCER);
    QAccessibleEvent name(announcer, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleTextUpdateEvent update(announcer, 0, old, text);
    QAccessible::updateAccessibility(&update);
}

// Returns false when spoken() has no words, for an unknown command or a cursor off the board, so
// that the caller can tell nothing was said.
bool BoardAccess::speak(unsigned id)
{
    const QPoint c = view_->cursorCell();
    const QString words = spoken(state(), id, c.x(), c.y());
    if (words.isEmpty())
        return false;
    // The same words twice are still said again: the announcer is told of
    // them even when its text stays.
    announcement_.clear();
    announce(words);
    return true;
}

// The end of a busy spell is passed on as a plain change, not a move: its outcome is heard through
// the status line. The changed() call is also what schedules the flush that was held back
// meanwhile.
void BoardAccess::busyChanged(bool busy)
{
    if (busy)
        announce(utf8(texts::ACC_BUSY));
    else
        changed();
}

void BoardAccess::attach()
{
    // The starting point is set once; a later call must not move it, or changes still waiting for
    // flush() would go untold. While busy, state() could be out of date, so flush() sets the
    // starting point instead.
    if (toldAny_ || view_->isBusy())
        return;
    told_ = state();
    toldAny_ = true;
}

void BoardAccess::flush()
{
    // Leaving before moved_ is cleared keeps a move made just before a busy spell; the flush after
    // busyChanged(false) still speaks it.
    if (view_->isBusy() || !QAccessible::isActive())
        return;
    const Snapshot now = state();
    const bool moved = moved_;
    moved_ = false;
    // With nothing told so far there is nothing to compare with, so this state becomes the
    // starting point and no event is sent.
    if (!toldAny_) {
        told_ = now;
        toldAny_ = true;
        return;
    }
    const Snapshot before = told_;
    // Set before any event goes out, so the next flush starts from this state whatever happens
    // below.
    told_ = now;
    const auto send = [](QAccessibleInterface* iface, QAccessible::Event type) {
        QAccessibleEvent e(iface, type);
        QAccessible::updateAccessibility(&e);
    };
    // These parts use the same words as name and as text content, so a change is sent as both
    // kinds of event. Equal words send nothing.
    const auto textChanged = [&](Part kind, int index, const QString& old, const QString& fresh) {
        if (old == fresh)
            return;
        QAccessibleInterface* iface = part(kind, index);
        send(iface, QAccessible::NameChanged);
        QAccessibleTextUpdateEvent update(iface, 0, old, fresh);
        QAccessible::updateAccessibility(&update);
    };
    // After a change of size the two snapshots' cells do not correspond, so one model reset
    // replaces the events for single cells.
    if (before.n != now.n) {
        QAccessibleTableModelChangeEvent reset(part(Part::BOARD), QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
        send(part(Part::BOARD), QAccessible::DescriptionChanged);
    } else {
        for (int col = 0; col < now.n; ++col)
            for (int row = 0; row < now.n; ++row) {
                const int index = col * MAX_SIZE + row;
                // A changed digit updates the cell's text. Its description may well stay the same,
                // as when one answer replaces another, and is checked on its own below.
                if (before.code[col][row] != now.code[col][row]) {
                    QAccessibleTextUpdateEvent update(part(Part::CELL, index), 0, cellValue(before, col, row),
                                                      cellValue(now, col, row));
                    QAccessible::updateAccessibility(&update);
                }
                // The words are made only for a cell whose parts changed.
                const bool partsChanged =
                    before.code[col][row] != now.code[col][row] || before.notes[col][row] != now.notes[col][row] ||
                    before.open[col][row] != now.open[col][row] || before.marks[col][row] != now.marks[col][row];
                if (partsChanged && cellDescription(before, col, row) != cellDescription(now, col, row))
                    send(part(Part::CELL, index), QAccessible::DescriptionChanged);
            }
    }
    textChanged(Part::UPPER_BUTTON, 0, upperCaption(before), upperCaption(now));
    textChanged(Part::LOWER_BUTTON, 0, lowerCaption(before), lowerCaption(now));
    textChanged(Part::MODE_LABEL, 0, modeText(before), modeText(now));
    // In a state change event the selected bit says which state changed, not its new value; the
    // client then reads state(). So the old tile and the new one get the same event. An old digit
    // of 0 or beyond the board has no tile and is skipped.
    if (before.digit != now.digit && now.digit >= 1 && now.digit <= now.n) {
        for (int d : {before.digit, now.digit}) {
            if (d < 1 || d > now.n)
                continue;
            QAccessible::State selected;
            selected.selected = true;
            QAccessibleStateChangeEvent e(part(Part::DIGIT, d), selected);
            QAccessible::updateAccessibility(&e);
        }
    }
    const QString oldStatus = statusText(before), status = statusText(now);
    textChanged(Part::STATUS_LINE, 0, oldStatus, status);
    // The player's own change, then a verdict that came with it.
    if (moved) {
        // A move that changePhrase() cannot put into one phrase is announced by the mode when that
        // changed, and otherwise left to the status.
        const QString phrase = changePhrase(before, now);
        if (!phrase.isEmpty())
            announce(phrase);
        else if (modeText(before) != modeText(now))
            announce(modeText(now));
    }
    // Not tied to a move, so the verdict of a solve is heard as well. Coming last, it follows the
    // move's phrase and is what the announcer's text holds afterwards.
    if (status != oldStatus && !status.isEmpty())
        announce(status);
}

}  // namespace a11y
