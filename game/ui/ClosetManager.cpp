/*
 * Runs the skin closet by sliding one parent object so that the display at the index `iterator`
 * stands at the starting x. Set-up lays the displays out and moves the row to the chosen skin;
 * each arrow step then changes the index and the position together and refreshes the signs.
 * Ownership, coins and the choice are read from the persistent manager each time, so the closet
 * keeps no copy of them. Without that manager the row counts as empty and nothing can be owned or
 * bought.
 */
#include "game/ui/ClosetManager.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/ui/HomeScreenManager.h"

namespace game {

namespace {

using Skin = AssetManager::SkinIDs;
constexpr int kSkinIds = static_cast<int>(Skin::nIDs);

void Show(eng::SceneObject* object, bool input) {
    if (object) object->SetActive(input);
}

// Looks on the object itself first and searches its children only when it has no text of its own.
eng::UiText* TextOf(eng::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* text = object->GetComponent<eng::UiText>()) return text;
    return object->GetComponentInChildren<eng::UiText>(true);
}

void SetText(eng::UiText* text, const std::string& value) {
    if (text && text->text() != value) text->SetText(value);
}

}  // namespace

const char* ClosetManager::SkinTitle(Skin id) {
    switch (id) {
        case Skin::Norbert:
            return "Norbert";
        case Skin::Darkalot:
            return "Darkalot";
        case Skin::SirLove:
            return "Sir Love";
        case Skin::Wolfgang:
            return "Wolfgang";
        case Skin::Merlin:
            return "Merlin";
        case Skin::Cosplayer:
            return "Cosplayer";
        case Skin::CosplayerFire:
            return "Fire Cosplayer";
        case Skin::CosplayerWater:
            return "Water Cosplayer";
        case Skin::CosplayerLife:
            return "Life Cosplayer";
        case Skin::CosplayerEnergy:
            return "Energy Cosplayer";
        case Skin::CosplayerPsy:
            return "Psy Cosplayer";
        case Skin::KapuKaka:
            return "Kapu Kaka";
        case Skin::Nene:
            return "Nene";
        case Skin::nIDs:
            break;
    }
    return "";
}

eng::SceneObject* ClosetManager::Display(int i) const {
    // The order must match SkinIDs, since the identifier is used as the index. The assertion below
    // checks only the length, so two swapped entries would compile and show the wrong skin.
    const eng::Ref<eng::SceneObject>* displays[] = {
        &Norbert,        &Darkalot,      &SirLove,         &Wolfgang,     &Merlin,   &Cosplayer, &CosplayerF,
        &CosplayerWater, &CosplayerLife, &CosplayerEnergy, &CosplayerPsy, &KapuKaka, &Nene};
    static_assert(sizeof displays / sizeof displays[0] == kSkinIds, "one display per skin");
    return i >= 0 && i < kSkinIds ? displays[i]->get() : nullptr;
}

int ClosetManager::SkinCount() const {
    const GameManager* gm = GameManager::gm.get();
    // The smaller of the two sizes keeps an index valid both for `bought` and for the displays.
    return gm ? std::min(static_cast<int>(gm->bought.size()), kSkinIds) : 0;
}

bool ClosetManager::Owned(int i) const {
    const GameManager* gm = GameManager::gm.get();
    return gm && i >= 0 && i < SkinCount() && gm->bought[static_cast<size_t>(i)];
}

void ClosetManager::OnSetUp() {
    // Must be read before UpdateCloset moves the object, because CalcPosition later measures from
    // it. With start 0, offset 4 and skin 2 chosen, the displays are laid at 0, 4, 8 and so on,
    // then the row moves by -8 and skin 2 stands at 0.
    startX_ = object().position().x;
    for (int n = 0; n < kSkinIds; ++n) {
        if (eng::SceneObject* display = Display(n)) display->SetPosition({startX_ + offset * n, kRowY, 0.0f});
    }
    Show(Warning.get(), false);
    const GameManager* gm = GameManager::gm.get();
    // The inner max keeps the upper bound at 0 for an empty row; std::clamp is undefined when its
    // upper bound is below the lower one.
    iterator = gm ? std::clamp(static_cast<int>(gm->skin), 0, std::max(SkinCount() - 1, 0)) : 0;
    UpdateCloset();
    UpdateSigns();
}

void ClosetManager::Move(float dx) {
    eng::Vec3 p = object().position();
    p.x += dx;
    object().SetPosition(p);
}

void ClosetManager::GoLeft() {
    if (iterator <= 0) return;
    --iterator;
    // The row moves right so that the left neighbour arrives at the middle.
    Move(offset);
    UpdateSigns();
    SetSkin();
}

void ClosetManager::GoRight() {
    // An empty row gives -1 here, so the step is refused then as well.
    if (iterator >= SkinCount() - 1) return;
    ++iterator;
    Move(-offset);
    UpdateSigns();
    SetSkin();
}

void ClosetManager::UpdateCloset() {
    // Relative to where the row stands: a second call would shift it again. CalcPosition is the
    // form that can be repeated.
    Move(-offset * static_cast<float>(iterator));
    UpdateSigns();
}

void ClosetManager::UpdateSigns() {
    const bool owned = Owned(iterator);
    Show(Buy.get(), !owned);
    Show(PriceCoin.get(), !owned);
    SetText(TextOf(PriceTag.get()), owned ? std::string("---") : std::to_string(CalcPrice()));
    SetText(SkinName.get(), SkinTitle(GetSkin()));
    Show(Left.get(), iterator > 0);
    Show(Right.get(), iterator < SkinCount() - 1);
}

void ClosetManager::SetSkin() {
    // Owned is true only when the persistent manager exists, so it needs no check of its own here.
    if (Owned(iterator)) GameManager::gm->SetSkin(GetSkin());
}

void ClosetManager::CorrectIterator() {
    if (!Owned(iterator)) iterator = 0;
}

void ClosetManager::CheckOut() {
    GameManager* gm = GameManager::gm.get();
    // Owned is also false outside the row, so the range tests are what protect the write to
    // `bought` below.
    if (!gm || iterator < 0 || iterator >= SkinCount() || Owned(iterator)) return;
    const int price = CalcPrice();
    // Coins equal to the price are enough: with PriceStep 100, skin 2 costs 300, and a balance of
    // 300 ends at 0.
    if (gm->Coins < price) {
        Show(Warning.get(), true);
        ++warningsAsked_;
        Invoke("DeactivateWarning", kWarningTime);
        return;
    }
    gm->Coins -= price;
    // Has to come before SetSkin, which ignores a skin that is not owned. Saving comes last so
    // that the stored progress holds the payment, the ownership and the new choice together.
    gm->bought[static_cast<size_t>(iterator)] = true;
    SetSkin();
    UpdateSigns();
    if (HomeScreenManager::instance) HomeScreenManager::instance->UpdateUI();
    SaveManager::SaveData();
}

void ClosetManager::DeactivateWarning() {
    Show(Warning.get(), false);
}

void ClosetManager::DeactivateWarningIfLatest() {
    // Delayed calls of one delay fire in the order they were asked for: a second refusal within the time
    // keeps the warning up for its own full time.
    ++warningsFired_;
    // With refusals at 0 s and 0.3 s, the call at 0.5 s counts 1 of 2 and leaves the warning; the
    // one at 0.8 s counts 2 of 2 and hides it.
    if (warningsFired_ == warningsAsked_) DeactivateWarning();
}

void ClosetManager::Play() {
    // Comes before SetSkin so that an unowned skin on show leads to the first skin, not to
    // whichever was chosen earlier.
    CorrectIterator();
    SetSkin();
    if (GameManager::gm) GameManager::gm->LoadSceneCR(GameManager::Game);
}

void ClosetManager::Tutorial() {
    CorrectIterator();
    SetSkin();
    if (GameManager::gm) GameManager::gm->StartTutorialWithTransition();
}

void ClosetManager::CalcIterator() {
    if (GameManager::gm) iterator = static_cast<int>(GameManager::gm->skin);
    CalcPosition();
}

void ClosetManager::CalcPosition() {
    eng::Vec3 p = object().position();
    // Absolute, unlike UpdateCloset: start 0, offset 4 and iterator 3 give -12 however often it
    // runs.
    p.x = startX_ - offset * static_cast<float>(iterator);
    object().SetPosition(p);
}

}  // namespace game
