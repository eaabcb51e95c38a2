/*
 * Answers questions about the running game by looking up the live objects on each call, so two
 * calls in one frame may differ if the game changed between them. The view stores only a reference
 * to the world, which must outlive it. Run state is reached through the static GameMaster pointer
 * and its managers, while controls, closet and camera are searched for in the world and adverts,
 * hit tests and overlaps go through the world's services. Links that may be absent are tested
 * before use and give a neutral value such as 0, -1, false or null, so callers can ask in scenes
 * without a run.
 */
#include "app/bot/GameView.h"

#include "engine/ads/AdService.h"
#include "engine/ads/TestAdService.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/CharacterMotor.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/dungeon/LevelManager.h"
#include "game/dungeon/LevelScript.h"
#include "game/dungeon/TimerManager.h"
#include "game/items/AssetManager.h"
#include "game/items/InventoryManager.h"
#include "game/items/ItemScript.h"
#include "game/score/StatsManager.h"
#include "game/ui/ClosetManager.h"
#include "game/ui/TutManager.h"
#include "game/ui/UIManager.h"

namespace bot {

// Walks up the parent chain starting at the object itself, so an object counts as under itself.
// The comparison is by address, not by name.
bool IsUnder(const eng::SceneObject& object, const eng::SceneObject& ancestor) {
    for (const eng::SceneObject* o = &object; o; o = o->parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

GameView::GameView(const eng::World& world) : world_(world) {}

const std::string& GameView::scene() const {
    return world_.sceneName();
}

double GameView::time() const {
    return world_.time();
}

// The cast is needed to call input() from a const view; only the screen size is read through it.
eng::Vec2 GameView::screenSize() const {
    return const_cast<eng::World&>(world_).input().screenSize();
}

bool GameView::advertShowing() const {
    const eng::AdService* ads = world_.services().ads;
    return ads && ads->IsShowing();
}

// Computed from the screen size and safe-area insets alone, so it returns a rectangle even when no
// advert is showing; advertShowing() answers that separately.
eng::Rect GameView::advertSkip() const {
    const eng::Input& input = const_cast<eng::World&>(world_).input();
    const eng::TestAdService::Layout layout =
        eng::TestAdService::LayoutFor(input.screenSize(), input.safeAreaInsets());
    return {layout.skipMin, layout.skipMax};
}

std::vector<GameView::Control> GameView::Controls() const {
    std::vector<eng::Button*> buttons;
    world_.FindAll(buttons);
    std::vector<Control> out;
    for (const eng::Button* b : buttons) {
        if (!b->interactable() || !b->enabled()) continue;
        Control c;
        c.button = b;
        c.object = &b->object();
        eng::WidgetFrame frame;
        // A button whose widget frame can't be worked out has no screen rectangle to touch, so it
        // is left out.
        if (!eng::RectWidget::FrameOf(b->object(), &frame)) continue;
        c.rect = frame.ScreenRect();
        out.push_back(c);
    }
    return out;
}

std::optional<GameView::Control> GameView::FindControl(const std::string& name,
                                                       const std::string& under) const {
    for (const Control& c : Controls()) {
        if (c.object->name() != name) continue;
        if (!under.empty()) {
            bool found = false;
            // The search starts at the parent, so a button's own name never satisfies `under`. The
            // ancestor may be at any height: for a button A in B in C, both "B" and "C" match, "A"
            // does not.
            for (const eng::SceneObject* o = c.object->parent(); o && !found; o = o->parent())
                found = o->name() == under;
            if (!found) continue;
        }
        // With several matches the first in Controls() order wins.
        return c;
    }
    return std::nullopt;
}

const eng::Button* GameView::ButtonAt(eng::Vec2 p) const {
    const eng::UiSystem* ui = world_.services().ui;
    return ui ? ui->HitTest(p) : nullptr;
}

const game::GameMaster* GameView::hub() const {
    return game::GameMaster::master.get();
}

const game::GameManager* GameView::persistent() const {
    return game::GameManager::gm.get();
}

const game::ClosetManager* GameView::closet() const {
    return world_.FindFirst<game::ClosetManager>();
}

bool GameView::tutorial() const {
    return hub() && hub()->bTutorial;
}

bool GameView::paused() const {
    return hub() && hub()->gamePaused;
}

bool GameView::runOver() const {
    return hub() && hub()->over();
}

bool GameView::pauseScreenShown() const {
    return hub() && hub()->pauseScreenShown();
}

// The window object can exist while hidden, so it is the active state up the hierarchy that counts
// as an offer.
bool GameView::revivalOffered() const {
    if (!hub() || !hub()->ui) return false;
    const eng::SceneObject* window = hub()->ui->revivalwindow.get();
    return window && window->activeInHierarchy();
}

bool GameView::noteOpen() const {
    const game::TutManager* tut = game::TutManager::instance.get();
    return tut && tut->NoteOpen();
}

// Zero stands both for no hearts left and for no hub or stats, so a caller that must tell them
// apart has to check hub() too.
int GameView::hearts() const {
    return hub() && hub()->stats ? hub()->stats->iHealth : 0;
}

int GameView::score() const {
    return hub() && hub()->stats ? hub()->stats->iScore : 0;
}

int GameView::runCoins() const {
    return hub() && hub()->stats ? hub()->stats->Coins : 0;
}

int GameView::depth() const {
    return hub() && hub()->levels ? hub()->levels->CurrentDifficulty : 0;
}

float GameView::countdown() const {
    return hub() && hub()->timer ? hub()->timer->GetTimer() : 0.0f;
}

bool GameView::hasKey() const {
    return hub() && hub()->inventory && hub()->inventory->bGotKey;
}

// An empty slot and a missing inventory both give -1.
int GameView::heldItem() const {
    if (!hub() || !hub()->inventory) return -1;
    const game::ItemScript* item = hub()->inventory->GetItem();
    return item ? static_cast<int>(item->id) : -1;
}

const eng::SceneObject* GameView::player() const {
    if (!hub() || !hub()->assets) return nullptr;
    const eng::SceneObject* p = hub()->assets->player.get();
    // A player object that is inactive, itself or through a parent, is reported as absent.
    return p && p->activeInHierarchy() ? p : nullptr;
}

// Without an active player this is the default vector, which looks like a real position; test
// player() first.
eng::Vec2 GameView::playerPosition() const {
    const eng::SceneObject* p = player();
    return p ? p->position().xy() : eng::Vec2();
}

// Falls back to up, (0, 1), when there is no motor. Unlike playerPosition() it does not require
// the player to be active.
eng::Vec2 GameView::playerForward() const {
    if (!hub() || !hub()->assets) return {0.0f, 1.0f};
    const game::CharacterMotor* motor = hub()->assets->playerMotor.get();
    return motor ? motor->GetForward().xy() : eng::Vec2(0.0f, 1.0f);
}

const game::LevelScript* GameView::room() const {
    return hub() && hub()->levels ? hub()->levels->CurrentRoom() : nullptr;
}

// Stricter than room(): a current room whose object is inactive gives null here but is still
// returned there.
const eng::SceneObject* GameView::roomObject() const {
    const game::LevelScript* r = room();
    return r && r->object().activeInHierarchy() ? &r->object() : nullptr;
}

std::optional<eng::Vec2> GameView::ToScreen(eng::Vec2 p) const {
    const eng::Camera* camera = world_.FindFirst<eng::Camera>();
    if (!camera) return std::nullopt;
    // The point is placed on the z = 0 plane before projecting.
    return camera->WorldToScreenPoint(eng::Vec3{p.x, p.y, 0.0f});
}

void GameView::Overlap(eng::Vec2 centre, float radius, std::vector<const eng::Collider*>& out) const {
    const eng::Physics* physics = world_.services().physics;
    if (!physics) return;
    // OverlapCircle fills a vector of non-const pointers, which can't be passed as `out`, so a
    // scratch vector is kept per thread and its capacity reused between calls.
    thread_local std::vector<eng::Collider*> found;
    found.clear();
    physics->OverlapCircle(centre, radius, found);
    // Results are appended, so what `out` already held stays; a caller reusing the vector must
    // clear it.
    out.insert(out.end(), found.begin(), found.end());
}

}  // namespace bot
