/*
 * Gathers the tutorial's notes into one list ordered by id, hides them, and opens them by list
 * position. Init fills the list and must run before a trigger can open anything. Afterwards
 * TutTrigger reaches a note through TriggerNote, and TutNotes::Close asks NoteOpen whether another
 * note still needs the pause.
 */
#include "game/ui/TutManager.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/core/GameMaster.h"
#include "game/core/Singleton.h"
#include "game/ui/TutNotes.h"

namespace game {

eng::Ref<TutManager> TutManager::instance;

void TutManager::OnCreate() {
    ClaimInstance(instance, *this);
}

void TutManager::Init() {
    std::vector<eng::Ref<TutNotes>> found;
    for (const eng::Ref<TutNotes>& note : notes) {
        if (note) found.push_back(note);
    }
    std::vector<TutNotes*> active;
    world().FindAll(active);
    for (TutNotes* note : active) {
        // A note that is both listed and active is added once, so it counts once towards n.
        if (std::find(found.begin(), found.end(), note) == found.end()) found.emplace_back(note);
    }
    // The count sets the range of accepted ids: notes with ids 0, 1 and 5 give n = 3, so 5 is
    // skipped and positions 0 and 1 remain.
    const int n = static_cast<int>(found.size());
    std::stable_sort(found.begin(), found.end(),
                     [](const eng::Ref<TutNotes>& a, const eng::Ref<TutNotes>& b) { return a->id < b->id; });
    GameMaster* hub = GameMaster::master.get();
    notes.clear();
    for (const eng::Ref<TutNotes>& note : found) {
        if (note->id < 0 || note->id >= n) continue;
        note->object().SetActive(false);
        notes.push_back(note);
        // While the note is open the back gesture closes it, as its close control does.
        TutNotes* listed = note.get();
        if (hub) {
            hub->AddBackHandler(*listed, [listed] {
                listed->Close();
                return true;
            });
        }
    }
    if (hub) hub->bTutorial = true;
}

void TutManager::TriggerNote(int i) {
    if (notes.empty()) return;
    // With three notes, i = 7 opens position 2 and i = -1 opens position 0. The empty check has to
    // come first, since an upper bound of -1 would lie below the lower one, which std::clamp does
    // not allow.
    const int last = static_cast<int>(notes.size()) - 1;
    if (TutNotes* note = notes[static_cast<size_t>(std::clamp(i, 0, last))].get()) note->Open();
}

bool TutManager::NoteOpen() const {
    return std::any_of(notes.begin(), notes.end(),
                       [](const eng::Ref<TutNotes>& note) { return note && note->object().activeSelf(); });
}

}  // namespace game
