#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/core/Manager.h"

namespace game {

class TutNotes;

// Marks the scene as the tutorial and keeps its notes. The hub initialises it first, before every other
// manager, so that the rest of the set-up already knows it is the tutorial.
class TutManager : public Manager {
  public:
    static eng::Ref<TutManager> instance;

    // The scene's notes ordered by id; notes sharing an id keep the order in which they were found.
    std::vector<eng::Ref<TutNotes>> notes;

    // Collects and hides the notes shown in the scene and sets the hub's tutorial flag. N notes are found:
    // those with an id from 0 to N - 1 are listed and hidden, any other note is neither listed nor hidden (it
    // stays on screen as placed). While a listed note is open, the hub's back gesture closes it. A second
    // Init (a duplicate hub re-initialising the scene) keeps the notes already listed, which are hidden by
    // then.
    void Init() override;
    // Opens the note at list position `i`, clamped to the list; nothing with no notes.
    void TriggerNote(int i);
    // Whether a listed note is on screen now.
    [[nodiscard]] bool NoteOpen() const;

  protected:
    void OnCreate() override;
};

}  // namespace game
