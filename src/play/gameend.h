// SPDX-License-Identifier: MIT
// The end of a game and its clock: whether the board is full and right, and
// the time the player has spent on the puzzle. Standard C++ only; the clock
// is told the time by its caller (milliseconds of a steady clock), so the
// window uses the real one and the tests step it by hand.
#pragma once

#include <cstdint>
#include <string>

namespace play {

// A full board with no digit twice in a unit (rows, columns, boxes, and the
// diagonals while the diagonal rule is on) is a solution of its givens,
// whatever the solver would have found.
enum class BoardFill : uint8_t { NOT_FULL, RIGHT, WRONG };
BoardFill boardFill();

// The play time as the player reads it: m:ss, and h:mm:ss from an hour on.
std::string formatPlayTime(int64_t ms);

// The time spent on one puzzle. It counts from start() (the first answer or
// note) while no hold is set; each hold is a reason to stand still, set and
// cleared on its own, so a dialog closing while the window is minimised does
// not start it again.
class PlayClock {
public:
    enum Hold : unsigned {
        INACTIVE = 1u << 0,   // another window has the keyboard
        MINIMISED = 1u << 1,  // the window is minimised
        DIALOG = 1u << 2,     // a modal window of ours is open
        WORK = 1u << 3,       // a solve, a count or a generation runs
        KEY = 1u << 4,        // the player paused it
        DONE = 1u << 5,       // the board is full
    };
    // The window's holds stay through a reset; the game's (KEY, DONE) go.
    static constexpr unsigned GAME_HOLDS = KEY | DONE;

    // Starts counting, unless started already.
    void start(int64_t now);
    // Back to not started with nothing counted (a new puzzle, a restart).
    void reset();
    // Counting from counted, as a clock of an earlier sitting left it (the
    // game's holds gone, the window's kept).
    void resume(int64_t counted, bool started, int64_t now);
    void setHold(Hold hold, bool on, int64_t now);
    bool held(Hold hold) const { return (holds_ & hold) != 0; }
    bool started() const { return started_; }
    bool running() const { return started_ && holds_ == 0; }
    // Milliseconds counted up to now (a now before the last change counts
    // as that change's moment: a clock never runs backwards).
    int64_t elapsed(int64_t now) const;

private:
    // Adds the time run since the last change and takes now as the new mark.
    void settle(int64_t now);
    bool started_ = false;
    unsigned holds_ = 0;
    int64_t counted_ = 0;
    int64_t mark_ = 0;  // when the running stretch began
};

}  // namespace play
