#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class UiText;
}

namespace game {

// One tutorial note: a card shown over the game when the player walks into one of its triggers. While it is
// open the game is paused and the joystick hidden; the close control (or the back gesture) closes it for
// good.
//
// Settings (defaults in UiComponents.cpp): "id" (the note's place in the sequence, from 0), "title" and
// "text" (the words written into the card's "titleLabel" and "textLabel" at creation; empty keeps the label's
// own text).
class TutNotes : public eng::Component {
  public:
    int id = 0;
    bool cleared = false;
    std::string title;
    std::string text;
    eng::Ref<eng::UiText> titleLabel;
    eng::Ref<eng::UiText> textLabel;

    // Shows the note and pauses the game, unless it has been closed before.
    void Open();
    // The close control: the note is cleared, hidden, and the game resumes (unless another note is still
    // open). Nothing while the note is not shown.
    void Close();

  protected:
    // At the first activation: not cleared yet, and the card's words written.
    void OnCreate() override;
};

}  // namespace game
