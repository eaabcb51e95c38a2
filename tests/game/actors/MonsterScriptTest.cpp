/*
 * Plays monsters through attacks, damage, death, boss waking and reactivation in a small simulated
 * world. Most tests build their scene with Load, take component pointers through Get, then
 * alternate direct calls such as GetHurt or OnContact with stepped time, so what they expect
 * depends on how much frame time has added up. Effects and drops are seen through Released(),
 * which tells how many things came out and where, but not which kind, because the pools hold
 * identical torches. The last test loads the real room files instead and checks how their bosses
 * were placed.
 */
#include <filesystem>
#include <vector>

#include "tests/game/actors/MonsterFixture.h"

namespace {

using eng::Vec3;

// Compares each axis on its own, so a failure shows which coordinate is off; the tolerance is
// absolute, not relative to the size of the vectors.
void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class MonsterScriptTest : public MonsterFixture {};

TEST_F(MonsterScriptTest, AFreshMonsterInReachWaitsOneCooldownThenAttacksOncePerCooldown) {
    Load(Monster("M", 0.0f, 0.5f, R"("fCoolDownTime": 1)"));
    const Parts m = Get("M");
    ASSERT_TRUE(m.script && m.controller);

    // Stops a few frames short of the 1 s cooldown, since the set-up frame in Load has already run
    // and summed frame times need not hit 1 exactly.
    RunFor(0.94f);
    EXPECT_TRUE(Released().empty());
    EXPECT_FALSE(m.script->GetAttack());

    // The attack frame: the flag is up exactly then, and the effect leaves the attacking point along the
    // heading the monster has at that moment.
    int attackFrames = 0;
    // The limit of six frames lets a monster that never attacks fail the size check below instead
    // of looping forever.
    for (int i = 0; i < 6 && Released().empty(); ++i) {
        Frame();
        if (m.script->GetAttack()) ++attackFrames;
    }
    ASSERT_EQ(Released().size(), 1u);
    EXPECT_EQ(attackFrames, 1);
    eng::SceneObject* shot = Released()[0];
    ExpectVecNear(shot->position(), m.object->FindChild("AttackPoint")->position());
    ExpectVecNear(shot->up(), m.motor->GetForward());
    Frame();
    EXPECT_FALSE(m.script->GetAttack());

    // One more in the next second, not two.
    for (eng::SceneObject* s : Released())
        s->SetActive(false);
    // Together with the frame after the attack this stays under the second cooldown; the next 0.2
    // s carries the total past 1 s but well short of 2 s, so exactly one shot is due.
    RunFor(0.9f);
    EXPECT_TRUE(Released().empty());
    RunFor(0.2f);
    EXPECT_EQ(Released().size(), 1u);
}

TEST_F(MonsterScriptTest, HurtShowsOnTheBarAndEndsAtZeroOrBelow) {
    Load(Monster("A", 0.0f, 5.0f) + ", " + Monster("B", 3.0f, 5.0f, R"("fMaxLife": 2)"));
    const Parts a = Get("A");
    const Parts b = Get("B");
    EXPECT_EQ(BarWidth(a), 1.0f);

    // Quarters and halves are exact in binary floating point, which is why life and bar width can
    // be compared with EXPECT_EQ: 1 - 0.75 leaves exactly 0.25.
    a.script->GetHurt(0.75f);
    EXPECT_EQ(a.script->life, 0.25f);
    EXPECT_EQ(BarWidth(a), 0.25f);
    EXPECT_TRUE(a.object->activeSelf());
    a.script->GetHurt(0.75f);  // -0.5
    EXPECT_FALSE(a.object->activeSelf());
    EXPECT_EQ(Kills(), 1);

    // Exactly zero is an end too.
    b.script->GetHurt(1.5f);
    // The bar shows the share of the maximum, not the life itself: 2 - 1.5 leaves 0.5, and 0.5 / 2
    // gives 0.25.
    EXPECT_EQ(BarWidth(b), 0.25f);
    b.script->GetHurt(0.5f);
    EXPECT_EQ(b.script->life, 0.0f);
    EXPECT_FALSE(b.object->activeSelf());
    EXPECT_EQ(Kills(), 2);

    // A monster already out of play is not counted again.
    b.script->GetHurt(1.0f);
    b.script->Deactivate();
    EXPECT_EQ(Kills(), 2);
}

TEST_F(MonsterScriptTest, TheEndDropsTheItemAndPlaysTheDeathEffectAtTheMonster) {
    // No cooldown has run out by the time the monster dies, so an attack cannot add to the
    // releases counted below. The wider position tolerance leaves room for a step taken in the
    // set-up frame.
    Load(Monster("M", 2.0f, 3.0f,
                 R"("bDropItem": true, "drop": "Egg", "bEffectOnDeath": true, "deathEffect": "DustS")"));
    const Parts m = Get("M");
    m.script->GetHurt(1.0f);
    EXPECT_EQ(Kills(), 1);
    const auto released = Released();
    ASSERT_EQ(released.size(), 2u);  // the egg and the dust, no attack
    for (eng::SceneObject* r : released)
        ExpectVecNear(r->position(), {2.0f, 3.0f, 0.0f}, 0.05f);
}

TEST_F(MonsterScriptTest, AttackOnDeathCountsDownOnceInReachAndFiresUpwardAsItEnds) {
    Load(Monster("B", 0.0f, 0.5f, R"("bAttackOnDeath": true, "fDyingTime": 3, "attackEffect": "Explosion")"));
    const Parts b = Get("B");
    // The target is only half a unit away, so the set-up frame in Load is enough to start the
    // dying countdown.
    EXPECT_TRUE(b.script->dying);
    EXPECT_TRUE(b.script->GetAttack());
    const Vec3 start = b.object->position();

    // Leaving reach does not stop the countdown, and a dying monster stands.
    target->SetPosition({0.0f, -20.0f, 0.0f});
    RunFor(1.0f);
    // Pausing stops it.
    hub().gamePaused = true;
    // Were paused time counted, 1 + 2 s would use up the 3 s of fDyingTime, and the checks after
    // the next 1.88 s would find the monster gone.
    RunFor(2.0f);
    EXPECT_TRUE(b.object->activeSelf());
    hub().gamePaused = false;
    // Unpaused time is now 1 + 1.88 = 2.88 s, just under 3; the 0.2 s further down brings it to
    // 3.08 and ends the monster.
    RunFor(1.88f);
    EXPECT_TRUE(b.object->activeSelf());
    EXPECT_TRUE(Released().empty());
    ExpectVecNear(b.object->position(), start, 1e-3f);

    RunFor(0.2f);
    EXPECT_FALSE(b.object->activeSelf());
    EXPECT_EQ(Kills(), 1);
    ASSERT_EQ(Released().size(), 1u);
    ExpectVecNear(Released()[0]->position(), start + Vec3(0.0f, 0.5f, 0.0f), 1e-3f);
    // The target is far below by now, so an upward shot shows that the death attack does not aim
    // at it.
    ExpectVecNear(Released()[0]->up(), {0.0f, 1.0f, 0.0f});
}

TEST_F(MonsterScriptTest, ABossSleepsUntilAContactThenStaysPerplexedForOneCooldown) {
    // Ball and Bumped overlap from the start: their centres are 0.7 apart while the radii add up
    // to 0.8. Boss has nothing near it, so it stays asleep until the test reports a contact by
    // hand.
    Load(
        Monster("Boss", 0.0f, 4.0f, R"("bBoss": true, "fCoolDownTime": 1)", "",
                R"({"name": "Trail", "components": [{"type": "AcidTrail"}]})") +
        ", " + Monster("Bumped", 6.0f, 4.0f, R"("bBoss": true)") +
        R"(, {"name": "Ball", "position": [6, 3.3], "components": [{"type": "Rigidbody", "bodyType": "Dynamic"},
             {"type": "CircleCollider", "radius": 0.4}]})");
    const Parts boss = Get("Boss");
    const Parts bumped = Get("Bumped");
    // Any bump wakes a boss.
    Frame();
    EXPECT_TRUE(bumped.script->IsAwake());

    // Asleep: no turning, no walking, no countdown.
    RunFor(2.0f);
    EXPECT_FALSE(boss.script->IsAwake());
    EXPECT_EQ(boss.motor->angle, 0.0f);
    EXPECT_EQ(boss.object->position(), Vec3(0.0f, 4.0f, 0.0f));
    // Still the full cooldown after 2 s asleep, so the perplexed second begins only with the
    // contact.
    EXPECT_EQ(boss.script->coolTimer, 1.0f);
    EXPECT_FALSE(boss.object->GetComponent<eng::Animator>()->GetBool("awake"));
    eng::SceneObject* trail = boss.object->FindChild("Trail");
    EXPECT_FALSE(trail->activeSelf());

    boss.controller->OnContact("Untagged");
    EXPECT_TRUE(boss.script->IsAwake());
    EXPECT_TRUE(boss.script->perplex);
    // Perplexity lasts the 1 s cooldown: at 0.9 s the boss may turn but not walk or leave a trail,
    // and at 1.1 s it is over.
    RunFor(0.9f);
    EXPECT_GT(boss.motor->angle, 0.0f);  // turning toward the target already
    EXPECT_EQ(boss.object->position(), Vec3(0.0f, 4.0f, 0.0f));
    EXPECT_TRUE(boss.object->GetComponent<eng::Animator>()->GetBool("awake"));
    EXPECT_FALSE(trail->activeSelf());
    RunFor(0.2f);
    EXPECT_FALSE(boss.script->perplex);
    EXPECT_TRUE(trail->activeSelf());
    RunFor(0.5f);
    EXPECT_LT(boss.object->position().y, 4.0f);
}

TEST_F(MonsterScriptTest, AReactivatedMonsterStartsAfreshAtItsPlace) {
    Load(Monster("M", 1.0f, 6.0f));
    const Parts m = Get("M");
    // Life, paralysis, cooldown and position are all disturbed first, so that each check after the
    // reactivation can fail if its reset is lost.
    m.script->GetHurt(0.5f);
    m.controller->OnContact("Energy");
    RunFor(0.5f);
    m.object->Teleport({4.0f, 4.0f, 0.0f});
    m.script->Deactivate();

    m.object->SetActive(true);
    ExpectVecNear(m.object->position(), {1.0f, 6.0f, 0.0f});
    EXPECT_EQ(m.script->life, 1.0f);
    EXPECT_EQ(BarWidth(m), 1.0f);
    EXPECT_TRUE(m.script->IsAwake());
    EXPECT_TRUE(m.script->coolDown);
    EXPECT_EQ(m.script->coolTimer, m.script->fCoolDownTime);
    EXPECT_FALSE(m.motor->Paralyzed());
    // This is a fixed starting heading, straight down, not one aimed at the target: from (1, 6)
    // the origin lies at about 189.5 degrees.
    EXPECT_EQ(m.motor->angle, 180.0f);
    EXPECT_EQ(m.sprite->color(), m.controller->col);
}

}  // namespace

namespace {

// Room data: a boss placed by hand must not start touching a wall or a prop, or it would wake at once.
TEST_F(MonsterScriptTest, EveryBossPlacedInARoomSleepsUntilTouched) {
    int bosses = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(RUNEDASH_ASSET_DIR) + "/rooms")) {
        if (entry.path().extension() != ".tmj") continue;
        SCOPED_TRACE(entry.path().filename().string());
        // The target stands far off at y = -100, and half a second of simulation gives overlapping
        // colliders time to report a contact.
        LoadHub(R"("parentTemplate": "Pools")",
                R"({"name": "Target", "position": [0, -100]}, {"name": "Room", "room": ")" +
                    entry.path().string() + R"("})");
        hub().targeter->SetTarget(world.Find("Target"));
        RunFor(0.5f);
        std::vector<game::MonsterScript*> monsters;
        world.Find("Room")->GetComponentsInChildren(monsters);
        for (const game::MonsterScript* m : monsters) {
            if (!m->Boss()) continue;
            ++bosses;
            EXPECT_FALSE(m->IsAwake()) << m->object().name();
        }
    }
    // Guards against an empty pass: without a minimum, the test would succeed even if no room or
    // boss had been found.
    EXPECT_GE(bosses, 2);
}

}  // namespace
