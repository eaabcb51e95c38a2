#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Input;

// Scripted touches for headless runs, flow tests and demos: finger events at given moments of game time,
// fed into Input frame by frame.
//
// The text format has one command per line; blank lines and everything after '#' are ignored:
//
//   # time  action  finger  arguments
//   0.50    down    1       270 480           finger 1 goes down at (270, 480)
//   0.60    move    1       300 500           finger 1 moves to (300, 500)
//   1.20    up      1                         finger 1 lifts where it is
//   1.30    up      2       310 520           finger 2 moves to (310, 520) and lifts there
//   2.00    drag    1       270 300 400 300 0.5
//                                             finger 1 goes down at (270, 300) at 2.0 s, moves in a straight
//                                             line every frame and lifts at (400, 300) at 2.5 s
//
// Times are seconds of game time from the start of the run (>= 0); lines may come in any order and are
// played in time order, lines of equal time in file order. Finger numbers are integers from 0 to 2^32 - 1
// and name one finger while it is down (real fingers get numbers above them, so both can play at once); the
// same number may be used again after it lifts. Positions are screen pixels with the origin at the bottom
// left and y up (the Input convention), unless the script starts with the line
//
//   coords top-left
//
// before its first command: then y counts down from the top edge, as in screenshots and screen tools
// (`coords bottom-left` states the default). The script must make sense as a sequence: a finger goes down
// before it moves or lifts, does not go down twice, and is not moved by other lines while it is dragged.
class TouchScript {
  public:
    enum class Action { Down, Move, Up, Drag };

    struct Command {
        double time = 0.0;
        Action action = Action::Down;
        long long finger = 0;
        Vec2 from;                 // the position (down, move, up with a position, drag start)
        Vec2 to;                   // drag end
        double duration = 0.0;     // drag length in seconds
        bool hasPosition = false;  // up: whether the line gave a position
        int line = 0;
    };

    // Parses a script; `file` names it in messages. Throws DataError "FILE: line N: what" for a line that is
    // not a command or a sequence that does not make sense.
    static TouchScript Parse(const std::string& text, const std::string& file);
    // Script files larger than this are refused (an hour of busy play is far less).
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;

    // Reads and parses a script file. Throws DataError naming the file when it is absent, not a regular file
    // (a folder, a FIFO, a device), larger than kMaxFileBytes or cannot be read.
    static TouchScript Load(const std::string& path);

    // Sends every finger event due up to `now` (seconds of game time, non-decreasing between calls) to
    // `input`, and for each drag in progress a move to where it is at `now`. Call once per frame before the
    // frame runs, with `now` the game time at the end of that frame.
    void Feed(Input& input, double now);

    // True once every command has been played.
    [[nodiscard]] bool finished() const { return next_ >= events_.size() && drags_.empty(); }
    // Game time of the last event (0 for an empty script).
    [[nodiscard]] double endTime() const;
    [[nodiscard]] const std::vector<Command>& commands() const { return commands_; }
    // The positions count y down from the top edge (`coords top-left`).
    [[nodiscard]] bool topLeft() const { return topLeft_; }

  private:
    // One finger event of the timeline; drags become a down, per-frame moves and an up.
    struct Event {
        double time;
        Action action;  // Down, Move or Up
        long long finger;
        Vec2 position;
        bool hasPosition;
        int drag;  // index into commands_ of the drag that starts (Down) or ends (Up) here; -1 otherwise
        int line;
    };
    struct ActiveDrag {
        int command;
        long long finger;
    };

    // The position an Input gets for `p` of the script.
    [[nodiscard]] Vec2 ToInput(Vec2 p, const Input& input) const;

    bool topLeft_ = false;
    std::vector<Command> commands_;  // as written
    std::vector<Event> events_;      // in play order
    size_t next_ = 0;
    std::vector<ActiveDrag> drags_;
    std::vector<std::pair<long long, Vec2>> down_;  // fingers down while playing, with their last position
};

}  // namespace eng
