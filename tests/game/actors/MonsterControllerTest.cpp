/*
 * Drives live monsters through small scenes and checks what contacts, chasing, conditions, pooling
 * and pausing do to them. Most tests load a room through the fixture, fetch a monster's components
 * as Parts, then either call OnContact directly with a tag or let frames run, and read back life,
 * motor, sprite and markers. What a monster releases is found as active copies under the pool
 * parent, so counts there are compared before and after. Loading must come first, because it also
 * runs the set-up frame the components depend on.
 */
#include <string>

#include "engine/render/Animator.h"
#include "game/items/PoolManager.h"
#include "tests/game/actors/MonsterFixture.h"

namespace {

using eng::Color;
using eng::Vec3;
using game::MonsterController;

class MonsterControllerTest : public MonsterFixture {};

enum class Condition { None, Frozen, Paralyzed };

// Paralysis is tested first, so a motor with both flags set reads as Paralyzed.
Condition ConditionOf(const MonsterFixture::Parts& m) {
    if (m.motor->Paralyzed()) return Condition::Paralyzed;
    return m.motor->Frozen() ? Condition::Frozen : Condition::None;
}

// Writes both flags, so whichever condition was there before is cleared. UpdateColor comes last,
// so that sprite and markers show the final pair even for a contact such as "Coin" that changes
// nothing.
void SetCondition(const MonsterFixture::Parts& m, Condition c) {
    m.motor->SetFrozen(c == Condition::Frozen);
    m.motor->SetParalyze(c == Condition::Paralyzed);
    m.controller->UpdateColor();
}

TEST_F(MonsterControllerTest, TheContactTableHurtsConditionsAndTransformsInItsOrder) {
    struct Case {
        const char* tag;
        bool boss;
        Condition before;
        float damage;
        Condition after;
        bool transformed;  // ended without damage, replaced by what the pools hold
    };
    // Each row starts from 10 life, more than the largest damage of 3, so a monster that goes
    // inactive here was transformed and not worn down.
    const Case cases[] = {
        {"Explosion", false, Condition::Frozen, 3.0f, Condition::None, false},
        {"PlayerAttack", false, Condition::Frozen, 1.0f, Condition::Frozen, false},
        {"Heat", false, Condition::Paralyzed, 0.75f, Condition::None, false},
        {"Cold", false, Condition::Paralyzed, 0.05f, Condition::Frozen, false},
        {"Energy", false, Condition::Frozen, 0.2f, Condition::Paralyzed, false},
        {"Magic", false, Condition::Frozen, 0.0f, Condition::Frozen, true},
        {"Life", false, Condition::None, 0.0f, Condition::None, true},
        {"Magic", true, Condition::Frozen, 1.0f, Condition::Frozen, false},
        {"Life", true, Condition::Paralyzed, 1.0f, Condition::Paralyzed, false},
        {"Coin", false, Condition::Frozen, 0.0f, Condition::Frozen, false},
        {"Enemy", true, Condition::None, 0.0f, Condition::None, false},
    };
    std::string objects;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (i) objects += ", ";
        // Monsters stand 2 apart with colliders of radius 0.4, which leaves gaps of 1.2, so
        // neighbours do not touch and add contacts of their own.
        objects += Monster("M" + std::to_string(i), 2.0f * static_cast<float>(i), 10.0f,
                           std::string(R"("fMaxLife": 10, "bBoss": )") + (cases[i].boss ? "true" : "false"));
    }
    Load(objects);
    int kills = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.tag) + (c.boss ? " on a boss" : ""));
        const Parts m = Get("M" + std::to_string(i));
        SetCondition(m, c.before);
        // Replacements from earlier rows stay active, so the row is judged by the increase and not
        // by the total.
        const size_t releasedBefore = Released().size();

        m.controller->OnContact(c.tag);
        // Exact equality holds because the expected value is the same single-precision subtraction
        // from 10.
        EXPECT_EQ(m.script->life, 10.0f - c.damage);
        EXPECT_EQ(m.object->activeSelf(), !c.transformed);
        if (c.transformed) {
            ++kills;
            ASSERT_EQ(Released().size(), releasedBefore + 1);
            // This is the last active child in child order, so a later replacement has to sit
            // behind the earlier ones. The position checks would show a mix-up, as the monsters
            // are 2 apart.
            const eng::SceneObject* replacement = Released().back();
            EXPECT_NEAR(replacement->position().x, m.object->position().x, 1e-4f);
            EXPECT_NEAR(replacement->position().y, m.object->position().y, 1e-4f);
            EXPECT_NEAR(replacement->up().y, 1.0f, 1e-5f);
            // The monster is inactive now, so its condition, colour and markers are not compared.
            continue;
        }
        // A contact wakes a boss even when it costs no life, as in the "Enemy" row.
        if (c.boss) {
            EXPECT_TRUE(m.script->IsAwake());
        }
        EXPECT_EQ(ConditionOf(m), c.after);
        const Color expected = c.after == Condition::Paralyzed ? MonsterController::kParalyzedColor
                               : c.after == Condition::Frozen  ? MonsterController::kFrozenColor
                                                               : m.controller->col;
        EXPECT_EQ(m.sprite->color(), expected);
        EXPECT_EQ(m.ice->activeSelf(), c.after == Condition::Frozen);
        EXPECT_EQ(m.spark->activeSelf(), c.after == Condition::Paralyzed);
    }
    EXPECT_EQ(Kills(), kills);
}

TEST_F(MonsterControllerTest, HitsToEndAMonsterInSinglePrecision) {
    struct Case {
        const char* tag;
        int hits;
    };
    // No fMaxLife is given, so the default applies, and the counts fit a life of 1: 0.75 needs two
    // hits, while 0.2 needs six and not five because of rounding.
    const Case cases[] = {{"Explosion", 1}, {"PlayerAttack", 1}, {"Heat", 2}, {"Cold", 20}, {"Energy", 6}};
    std::string objects;
    for (size_t i = 0; i < std::size(cases); ++i)
        objects += Monster("M" + std::to_string(i), 2.0f * static_cast<float>(i), 10.0f) + ", ";
    Load(objects + Monster("E", 0.0f, 14.0f));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].tag);
        const Parts m = Get("M" + std::to_string(i));
        // Starting at 1 gives one hit fewer than needed. With a count of 1 the loop is skipped and
        // the monster is merely checked to be alive.
        for (int h = 1; h < cases[i].hits; ++h)
            m.controller->OnContact(cases[i].tag);
        EXPECT_TRUE(m.object->activeSelf());
        m.controller->OnContact(cases[i].tag);
        EXPECT_FALSE(m.object->activeSelf());
    }
    // Five energy hits of 0.2 leave a sliver of life.
    const Parts e = Get("E");
    for (int h = 0; h < 5; ++h)
        e.controller->OnContact("Energy");
    EXPECT_GT(e.script->life, 0.0f);
    EXPECT_LT(e.script->life, 1e-7f);
}

TEST_F(MonsterControllerTest, WalksTowardTheTargetAndStopsAtItsReach) {
    Load(Monster("M", 0.0f, 4.0f, "", R"("fMinDistanceToPlayer": 1.5)"), 0.0f, 0.0f);
    const Parts m = Get("M");
    // 180 is straight down, toward the target at the origin, so no turning delays the walk. It has
    // 4 - 1.5 = 2.5 units to cover.
    m.motor->SetAngle(180.0f);
    RunFor(0.1f);
    EXPECT_EQ(m.controller->fVert, 1.0f);
    RunFor(4.0f);
    EXPECT_EQ(m.controller->fVert, 0.0f);
    EXPECT_NEAR(m.object->position().y, 1.5f, 0.05f);
    EXPECT_NEAR(m.motor->GetDir(), 180.0f, 1.0f);
    auto* anim = m.object->GetComponent<eng::Animator>();
    EXPECT_EQ(anim->GetFloat("vert"), 0.0f);
    EXPECT_NEAR(anim->GetFloat("angle"), m.motor->GetDir(), 1e-4f);
}

TEST_F(MonsterControllerTest, FrozenInReachTurnsButNeitherWalksNorAttacksWhileParalysedAttacks) {
    // Both beside the target, facing up, the target between them.
    Load(Monster("Frozen", -0.5f, 0.0f, R"("fCoolDownTime": 0.1)") + ", " +
             Monster("Paralyzed", 0.5f, 0.0f, R"("fCoolDownTime": 0.1)"),
         0.0f, 0.3f);
    const Parts frozen = Get("Frozen");
    const Parts paralyzed = Get("Paralyzed");
    frozen.controller->OnContact("Cold");
    paralyzed.controller->OnContact("Energy");
    const Vec3 start = frozen.object->position();
    const float headingBefore = frozen.motor->angle;
    RunFor(0.5f);

    EXPECT_EQ(frozen.object->position(), start);
    EXPECT_GT(frozen.motor->angle, headingBefore);  // clockwise, toward the target on its right
    // The target lies up and to the left, at a heading of about 301 degrees. Turning anticlockwise
    // from 0 wraps to just under 360, so the value is above 270 both on the way and on arrival.
    EXPECT_GT(paralyzed.motor->GetDir(), 270.0f);   // and the other way round
    EXPECT_EQ(frozen.sprite->color(), MonsterController::kFrozenColor);
    EXPECT_TRUE(frozen.ice->activeSelf());
    EXPECT_FALSE(frozen.spark->activeSelf());

    EXPECT_EQ(paralyzed.sprite->color(), MonsterController::kParalyzedColor);
    EXPECT_TRUE(paralyzed.spark->activeSelf());
    EXPECT_FALSE(paralyzed.ice->activeSelf());
    // Only the paralysed one has fired.
    ASSERT_FALSE(Released().empty());
    // The released torches are bare sprites that stay where they appear, so the sign of x tells
    // which monster fired.
    for (const eng::SceneObject* shot : Released())
        EXPECT_GT(shot->position().x, 0.0f);
}

TEST_F(MonsterControllerTest, APooledMonsterFacesUpOnItsFirstHandOutAndDownLater) {
    LoadHub(R"("parentTemplate": "Pools", "dummyTemplate": "Dummy")");
    game::PoolManager* pools = hub().pools;
    Frame();
    const Vec3 up{0.0f, 1.0f, 0.0f};
    // The first copy: its first activation comes before its set-up, so it keeps the motor's own heading.
    pools->ActivateNPC(game::AssetManager::MonsterIDs::Dummy, {0.0f, 3.0f, 0.0f}, up);
    std::vector<eng::SceneObject*> dummies;
    for (eng::SceneObject* c : hub().assets->pools->children())
        dummies.push_back(c);
    ASSERT_FALSE(dummies.empty());
    eng::SceneObject* first = dummies[0];
    ASSERT_TRUE(first->activeSelf());
    auto* motor = first->GetComponent<game::CharacterMotor>();
    EXPECT_EQ(motor->angle, 0.0f);
    // Lets the set-up of the first copy run, so that the next activation comes after it.
    Frame();

    // Handed out again after it ended: heading down.
    first->GetComponent<game::MonsterScript>()->Deactivate();
    // Copies are handed out in turn. Using up the others brings the turn back to the first, which
    // is free again after Deactivate.
    for (size_t i = 1; i < dummies.size(); ++i)
        pools->ActivateNPC(game::AssetManager::MonsterIDs::Dummy, {0.0f, 3.0f, 0.0f}, up);
    pools->ActivateNPC(game::AssetManager::MonsterIDs::Dummy, {2.0f, 3.0f, 0.0f}, up);
    ASSERT_TRUE(first->activeSelf());
    // The heading is 180 although the call passed an upward direction.
    EXPECT_EQ(motor->angle, 180.0f);
    EXPECT_EQ(first->position(), Vec3(2.0f, 3.0f, 0.0f));
}

TEST_F(MonsterControllerTest, WhilePausedMonstersStandButContactsCount) {
    Load(Monster("M", 0.0f, 4.0f));
    const Parts m = Get("M");
    RunFor(0.2f);
    hub().gamePaused = true;
    const Vec3 at = m.object->position();
    // The target is below and the monster started facing up, so without the pause it would still
    // have reason to turn and walk.
    const float heading = m.motor->angle;
    RunFor(0.5f);
    EXPECT_EQ(m.object->position(), at);
    EXPECT_EQ(m.motor->angle, heading);
    m.controller->OnContact("Cold");
    EXPECT_TRUE(m.motor->Frozen());
}

}  // namespace

namespace {

// Every monster template carries what the life cycle and the controller work with, wired up: a life bar, an
// attacking point, the two hidden condition markers, the sprite that shows conditions, and a hurt flash.
TEST_F(MonsterControllerTest, EveryMonsterTemplateIsWiredForPlay) {
    Load("");
    const char* kinds[] = {"Dummy",  "DummyFire", "DummyWater", "DummyLife", "DummyEnergy", "DummyPsy",
                           "Candle", "Bomber",    "Invisible",  "Spear",     "Sleeper",     "Warlock"};
    float x = -20.0f;
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const eng::Template* t = world.templates().Find(kind);
        ASSERT_NE(t, nullptr);
        // x grows before use, so the row runs from -16 to 28, well above the target.
        eng::SceneObject& o = world.Instantiate(*t, {x += 4.0f, 20.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        Frame();
        const auto* script = o.GetComponent<game::MonsterScript>();
        const auto* controller = o.GetComponent<MonsterController>();
        ASSERT_TRUE(script && controller);
        EXPECT_EQ(o.tag(), "Enemy");
        EXPECT_TRUE(script->lifebar && script->lifebar->bar);
        EXPECT_TRUE(script->AttackingPoint);
        const std::string name = kind;
        EXPECT_EQ(script->Boss(), name == "Spear" || name == "Sleeper" || name == "Warlock");
        EXPECT_TRUE(controller->ren && controller->mot && controller->anim);
        ASSERT_TRUE(controller->frozenMark && controller->paralyzedMark);
        EXPECT_FALSE(controller->frozenMark->activeSelf());
        EXPECT_FALSE(controller->paralyzedMark->activeSelf());

        // A tiny hurt is enough to shrink the bar and start the flash. Both are read at once, with
        // no frame in between.
        o.GetComponent<game::MonsterScript>()->GetHurt(0.01f);
        EXPECT_EQ(controller->anim->currentState(), "Hurt");
        EXPECT_LT(script->lifebar->bar->localScale().x, 1.0f);
    }
}

}  // namespace
