/*
 * Builds Animators from JSON state graphs, sets their parameters, steps time and checks which
 * state, frame, flip and tint result. Most tests load a one-object scene into a World through a
 * fixture. The Animator there reads a SpriteLibrary through the world's services and writes its
 * frames to a SpriteRenderer or UiImage beside it or on a child. A table of spoiled graphs checks
 * that a bad scene fails to load with an error naming the file and JSON path. The last tests run
 * animator data read from disk against the real sprite directory. Components must be registered
 * and the sheets in place before a scene loads or Configure runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/DataError.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiImage.h"
#include "tests/support/JsonText.h"

namespace eng {
namespace {

using eng::Json;

// The tint a renderer reports when no state colours it, which is also the dark half of a blink.
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Matches the "#ff0000" of GetDamaged in kHeroGraph; the tint checks compare against it exactly.
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// An actor with idle and walk clips in three directions (left drawn as mirrored right), a one-shot attack,
// a clip-less damage flash and a "dead" state reached from any state.
const char* const kHeroGraph = R"({
  "sheet": "hero",
  "clips": {
    "idle_up": {"frames": ["up_0"]}, "idle_right": {"frames": ["right_0"]}, "idle_down": {"frames": ["down_0"]},
    "walk_up": {"frames": ["up_0", "up_1"], "fps": 10},
    "walk_right": {"frames": ["right_0", "right_1"], "fps": 10},
    "walk_down": {"frames": ["down_0", "down_1"], "fps": 10},
    "strike": {"frames": ["poof_0", "poof_1", "poof_2"], "fps": 10, "loop": false},
    "gone": {"frames": ["hero/poof_2"]}
  },
  "parameters": {"angle": 180, "dead": false},
  "start": "Idle",
  "states": {
    "Idle": {"clip": "idle", "directional": true, "transitions": [{"to": "Walk", "when": ["vert > 0.1"]}]},
    "Walk": {"clip": "walk", "directional": true, "transitions": [{"to": "Idle", "when": "vert <= 0.1"}]},
    "GetDamaged": {"tint": "#ff0000", "blink": 0.1, "transitions": [{"to": "Idle", "after": 0.5}]},
    "Attack": {"clip": "strike", "transitions": [{"to": "Idle", "atEnd": true}]},
    "Dead": {"clip": "gone", "transitions": [{"to": "Idle", "when": ["dead == false"]}]}
  },
  "anyState": [{"to": "Dead", "when": ["dead"]}, {"to": "Attack", "when": ["attack", "!dead"]}]
})";

// Frame names carry no prefix here. Adding the sheet under "hero" is what makes "up_0" show up as
// "hero/up_0" in the tests. The left frames are present although kHeroGraph has no left clip,
// because some tests add clips that use them.
SpriteSheet HeroSheet() {
    SpriteSheet sheet;
    for (const char* name : {"up_0", "up_1", "right_0", "right_1", "down_0", "down_1", "left_0", "left_1",
                             "poof_0", "poof_1", "poof_2"}) {
        SpriteSheet::Frame f;
        f.name = name;
        // One pixel is enough, since the tests compare sprite names and never look at the image.
        f.image = Image(1, 1);
        sheet.frames.push_back(std::move(f));
    }
    return sheet;
}

// Owns a world and a one-sheet library, and steps them with fixed frames. A test calls Load or
// LoadHero before it touches hero, anim or sprite, or builds objects of its own in the world.
class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        // Has to come before any scene load, because scenes name their components by type strings
        // such as "Animator".
        RegisterEngineComponents(world.registry());
        sprites.AddSheet("hero", HeroSheet());
        // The world gets a pointer, so the library stays owned by the fixture.
        world.services().sprites = &sprites;
    }

    // Loads a scene "anim.json" with one object "Hero" carrying a SpriteRenderer and an Animator of `graph`.
    // `shownBy` is the component type beside it that shows the frames.
    void Load(const Json& graph, const char* shownBy = "SpriteRenderer") {
        // Works on a copy because the graph texts hold no "type"; the key is added here and the
        // caller's graph stays as it was.
        Json animator = graph;
        animator["type"] = "Animator";
        // The showing component comes first and the Animator second. That fixes the Animator's
        // path at /objects/0/components/1, which the bad-data tests expect in their messages.
        const Json scene = {
            {"objects",
             Json::MakeArray(
                 {{{"name", "Hero"}, {"components", Json::MakeArray({{{"type", shownBy}}, animator})}}})}};
        world.LoadSceneFromJson(scene, "anim.json", "Anim");
        // Looked up again on every load, since a test may load twice and the pointers from the
        // earlier scene must not be used after that.
        hero = world.Find("Hero");
        anim = hero->GetComponent<Animator>();
        // Of use only when shownBy is "SpriteRenderer"; the heart test fetches its UiImage itself.
        sprite = hero->GetComponent<SpriteRenderer>();
    }
    void LoadHero() { Load(eng::test::Parse(kHeroGraph)); }

    // Frames of 0.05 s (exact enough for the 0.1 s blink and 10 fps clips).
    void Run(float seconds) {
        // Rounds to the nearest whole frame, because a float quotient may land just under the
        // count meant: 0.15 / 0.05 cut down from 2.99 would lose a frame. Anything under half a
        // frame, such as 0.02 s, runs no frame at all.
        const int frames = static_cast<int>(std::lround(seconds / 0.05f));
        for (int i = 0; i < frames; ++i)
            world.RunFrame(0.05f);
    }

    World world;
    SpriteLibrary sprites;
    // These three point into the world's current scene and are null until Load has run.
    SceneObject* hero = nullptr;
    Animator* anim = nullptr;
    SpriteRenderer* sprite = nullptr;
};

TEST(AnimatorDirection, HeadingMapsToDirectionAtTheBoundaries) {
    struct Case {
        float degrees;
        Animator::Direction expected;
    };
    const Case cases[] = {
        {0.0f, Animator::kUp},      {44.9f, Animator::kUp},         {45.0f, Animator::kRight},
        {134.9f, Animator::kRight}, {135.0f, Animator::kDown},      {224.9f, Animator::kDown},
        {225.0f, Animator::kLeft},  {314.9f, Animator::kLeft},      {315.0f, Animator::kUp},
        {359.9f, Animator::kUp},    {360.0f, Animator::kUp},        {-45.0f, Animator::kUp},
        {-45.1f, Animator::kLeft},  {-90.0f, Animator::kLeft},      {-180.0f, Animator::kDown},
        {405.0f, Animator::kRight}, {540.0f, Animator::kDown},      {990.0f, Animator::kLeft},
        {-3600.0f, Animator::kUp},  {std::nanf(""), Animator::kUp},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Animator::DirectionOf(c.degrees), c.expected) << c.degrees << " degrees";
    }
}

TEST(AnimatorDirection, HysteresisHoldsTheShownDirectionNearABoundary) {
    struct Case {
        float degrees;
        Animator::Direction current;
        Animator::Direction expected;
    };
    const Case cases[] = {
        {49.9f, Animator::kUp, Animator::kUp},       {50.1f, Animator::kUp, Animator::kRight},
        {40.1f, Animator::kRight, Animator::kRight}, {39.9f, Animator::kRight, Animator::kUp},
        {-49.9f, Animator::kUp, Animator::kUp},      {309.9f, Animator::kUp, Animator::kLeft},
        {355.0f, Animator::kLeft, Animator::kUp},    {180.0f, Animator::kUp, Animator::kDown},
        {130.0f, Animator::kDown, Animator::kDown},  {129.9f, Animator::kDown, Animator::kRight},
        {90.0f, Animator::kRight, Animator::kRight}, {std::nanf(""), Animator::kLeft, Animator::kUp},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Animator::DirectionOf(c.degrees, c.current, 5.0f), c.expected)
            << c.degrees << " degrees from " << c.current;
    }
    // With no margin the result equals that of the one-argument form, where 45 belongs to Right.
    EXPECT_EQ(Animator::DirectionOf(45.0f, Animator::kUp, 0.0f), Animator::kRight) << "no hysteresis";
}

// The first check sees Down because the graph declares "angle" as 180. A left heading has no clip
// of its own in this graph, so it shows the right clip with the animation's flip set.
TEST_F(AnimatorTest, DirectionalStatesPickTheClipAndMirrorRightForLeft) {
    LoadHero();
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(sprite->sprite(), "hero/down_0") << "the start frame shows at activation";

    struct Case {
        float angle;
        const char* frame;
        bool flip;
    };
    // Two headings need wrapping: -60 is 300 and thus Left, drawn as mirrored Right, and 450 is 90
    // and thus Right.
    const Case cases[] = {{0.0f, "hero/up_0", false},     {44.9f, "hero/up_0", false},
                          {45.0f, "hero/right_0", false}, {135.0f, "hero/down_0", false},
                          {225.0f, "hero/right_0", true}, {-60.0f, "hero/right_0", true},
                          {315.0f, "hero/up_0", false},   {450.0f, "hero/right_0", false}};
    for (const Case& c : cases) {
        // Each heading is the first one read after an activation: the plain boundaries decide.
        hero->SetActive(false);
        // Must follow SetActive(false), since deactivation puts the parameters back to their
        // defaults and would wipe a heading set earlier. A value set while inactive survives the
        // activation.
        anim->SetFloat("angle", c.angle);
        hero->SetActive(true);
        world.RunFrame(0.02f);
        EXPECT_EQ(sprite->sprite(), c.frame) << c.angle;
        EXPECT_EQ(sprite->animationFlipX(), c.flip) << c.angle;
        EXPECT_FALSE(sprite->flipX()) << "the renderer's own flip is left alone";
    }
}

// Pins the default margin from both sides: 48.5 must still show Up and 52 must turn, so it lies
// between 3.5 and 7 degrees past the 45 degree boundary.
TEST_F(AnimatorTest, AHeadingJitteringAtADiagonalDoesNotFlicker) {
    LoadHero();
    // Turns from the default 180 (Down) to a heading well inside Up, so the jitter below starts
    // from a settled direction.
    anim->SetFloat("angle", 40.0f);
    world.RunFrame(0.02f);
    ASSERT_EQ(sprite->sprite(), "hero/up_0");
    for (float jitter : {44.0f, 46.0f, 48.5f, 43.0f, 47.0f}) {
        anim->SetFloat("angle", jitter);
        world.RunFrame(0.02f);
        EXPECT_EQ(sprite->sprite(), "hero/up_0") << jitter;
    }
    anim->SetFloat("angle", 52.0f);
    world.RunFrame(0.02f);
    EXPECT_EQ(sprite->sprite(), "hero/right_0") << "a real turn still turns";

    // The setting can switch it off.
    Json graph = eng::test::Parse(kHeroGraph);
    graph["directionHysteresis"] = 0;
    // A second load replaces the scene; anim and sprite now point to the new object.
    Load(graph);
    // Settles on Up just below the boundary, so that the step to 46 crosses it by one degree. The
    // default margin would have held Up there.
    anim->SetFloat("angle", 44.0f);
    world.RunFrame(0.02f);
    anim->SetFloat("angle", 46.0f);
    world.RunFrame(0.02f);
    EXPECT_EQ(sprite->sprite(), "hero/right_0");
}

TEST_F(AnimatorTest, ALeftClipIsUsedWhenThereIsOne) {
    Json graph = eng::test::Parse(kHeroGraph);
    graph["clips"]["idle_left"] = {{"frames", {"left_0"}}};
    Load(graph);
    anim->SetFloat("angle", 270.0f);
    world.RunFrame(0.02f);
    EXPECT_EQ(sprite->sprite(), "hero/left_0");
    EXPECT_FALSE(sprite->animationFlipX());
}

// Walk has two frames at 10 fps, so a frame lasts 0.1 s and the cycle 0.2 s. The frame that takes
// the transition enters Walk at time 0, and the times below count from there.
TEST_F(AnimatorTest, ClipsAdvanceByFpsLoopAndKeepDirectionMidCycle) {
    LoadHero();
    anim->SetFloat("vert", 1.0f);
    Run(0.05f);
    EXPECT_EQ(anim->currentState(), "Walk");
    EXPECT_EQ(sprite->sprite(), "hero/down_0");
    Run(0.1f);  // 0.1 s into the walk at 10 fps
    EXPECT_EQ(sprite->sprite(), "hero/down_1");
    anim->SetFloat("angle", 90.0f);  // turning keeps the cycle's place
    // Now 0.15 s into the cycle, which is still the second frame; a restart on turning would show
    // right_0 instead.
    Run(0.05f);
    EXPECT_EQ(sprite->sprite(), "hero/right_1");
    Run(0.05f);  // 0.2 s: wrapped
    EXPECT_EQ(sprite->sprite(), "hero/right_0");
    anim->SetFloat("vert", 0.0f);
    Run(0.05f);
    // The state name is what tells the two apart here, because idle_right and the first frame of
    // walk_right are the same sprite.
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(sprite->sprite(), "hero/right_0");
}

// "strike" has three frames at 10 fps and does not loop, so atEnd holds from 0.3 s on, when the
// last frame has had its full 0.1 s.
TEST_F(AnimatorTest, AtEndWaitsForAOneShotClipAndAnyStateGoesFirst) {
    LoadHero();
    anim->SetBool("attack", true);
    Run(0.05f);
    EXPECT_EQ(anim->currentState(), "Attack") << "anyState is tried from Idle";
    // Cleared while the clip plays, so that nothing calls for another attack when Idle is reached
    // at 0.3 s.
    anim->SetBool("attack", false);
    Run(0.2f);
    EXPECT_EQ(anim->currentState(), "Attack");
    EXPECT_EQ(sprite->sprite(), "hero/poof_2") << "0.2 s at 10 fps";
    Run(0.05f);
    EXPECT_EQ(anim->currentState(), "Attack") << "0.25 s: the third frame still shows";
    Run(0.05f);
    EXPECT_EQ(anim->currentState(), "Idle") << "0.3 s: played through once";

    // "Dead" comes before "Attack" in anyState, and anyState before the state's own transitions.
    anim->SetBool("attack", true);
    anim->SetBool("dead", true);
    // With both flags set only the Dead entry can match, as Attack also asks for "!dead".
    Run(0.05f);
    EXPECT_EQ(anim->currentState(), "Dead");
    // "dead" is still true, so the anyState entry matches in all ten of these frames. Restarting
    // Dead each time would leave stateTime near 0 and hold the clip on its first frame.
    Run(0.5f);
    EXPECT_EQ(anim->currentState(), "Dead") << "anyState never re-enters the state it is in";
    EXPECT_NEAR(anim->stateTime(), 0.5f, 1e-4f) << "so its time runs on";
}

TEST_F(AnimatorTest, TransitionsChainWithinOneFrameUpToTheLimit) {
    LoadHero();
    // Set before Play with no frame in between, so the machine goes from Idle to GetDamaged
    // without passing through Walk, yet the condition is ready when the flash ends.
    anim->SetFloat("vert", 1.0f);
    ASSERT_TRUE(anim->Play("GetDamaged"));
    Run(0.5f);
    // GetDamaged -> Idle after 0.5 s, and Idle -> Walk at once because vert still holds.
    EXPECT_EQ(anim->currentState(), "Walk");
    // Exactly 0: a state entered by a transition starts afresh and takes over none of the frame's
    // time.
    EXPECT_EQ(anim->stateTime(), 0.0f);

    // A cycle of states without conditions stops after the limit instead of hanging.
    Load(eng::test::Parse(R"({"sheet": "hero", "clips": {"a": {"frames": ["up_0"]}}, "start": "A",
        "states": {"A": {"clip": "a", "transitions": [{"to": "B"}]}, "B": {"clip": "a", "transitions": [{"to": "A"}]}}})"));
    // Calls Update directly, so that exactly one update and one run into the limit is measured.
    anim->Update(0.1f);
    // Each transition swaps A and B, starting from A, so the parity of the limit gives the final
    // state: a limit of 4 would end in A, one of 5 in B.
    EXPECT_EQ(anim->currentState(), Animator::kMaxTransitionsPerUpdate % 2 == 0 ? "A" : "B");
}

// GetDamaged has a tint but no clip, so the clip shown before keeps playing with its own time
// while the state's time drives the blink and the 0.5 s exit.
TEST_F(AnimatorTest, DamageFlashBlinksOverTheCurrentClipThenEnds) {
    LoadHero();
    anim->SetFloat("angle", 90.0f);
    anim->SetFloat("vert", 1.0f);
    Run(0.15f);  // one frame to start walking, then 0.1 s of it
    ASSERT_EQ(anim->currentState(), "Walk");
    ASSERT_EQ(sprite->sprite(), "hero/right_1");

    ASSERT_TRUE(anim->Play("GetDamaged"));
    EXPECT_EQ(sprite->animationTint(), kRed) << "the flash shows at once";
    // The tint is on for 0.1 s, off for 0.1 s, and so on; the walk cycle goes on underneath.
    const struct {
        float until;
        Color tint;
        const char* frame;
    } timeline[] = {{0.05f, kRed, "hero/right_1"},   {0.1f, kWhite, "hero/right_0"},
                    {0.15f, kWhite, "hero/right_0"}, {0.2f, kRed, "hero/right_1"},
                    {0.3f, kWhite, "hero/right_0"},  {0.4f, kRed, "hero/right_1"},
                    {0.45f, kRed, "hero/right_1"}};
    float t = 0.0f;
    for (const auto& step : timeline) {
        // Run takes a duration, so only the gap since the previous entry is played.
        Run(step.until - t);
        t = step.until;
        EXPECT_EQ(anim->currentState(), "GetDamaged") << t;
        EXPECT_EQ(sprite->animationTint(), step.tint) << t;
        EXPECT_EQ(sprite->sprite(), step.frame) << t;
    }
    // Reaches 0.5 s. The flash leaves for Idle, and with "vert" still at 1 the same update goes on
    // to Walk.
    Run(0.05f);
    EXPECT_EQ(anim->currentState(), "Walk");
    EXPECT_EQ(sprite->animationTint(), kWhite);
}

// The steady setting changes only how a blinking tint is drawn; the timing of the state must stay
// the same.
TEST_F(AnimatorTest, SteadyTintsShowABlinkingFlashWithoutBlinking) {
    LoadHero();
    // A static switch shared by all Animators in the process, so it has to be turned off again for
    // the tests that expect blinking.
    Animator::SetSteadyTints(true);
    ASSERT_TRUE(anim->Play("GetDamaged"));
    // Checks 0 to 0.4 s in steps of 0.05 and leaves the state at 0.45 s, one frame short of its
    // exit. Blinking would have shown white at 0.1 s.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(sprite->animationTint(), kRed) << "at " << i * 0.05f << " s";
        Run(0.05f);
    }
    Run(0.05f);
    EXPECT_EQ(anim->currentState(), "Idle") << "the state still ends on time";
    EXPECT_EQ(sprite->animationTint(), kWhite);
    Animator::SetSteadyTints(false);
    ASSERT_TRUE(anim->Play("GetDamaged"));
    // The start of the first dark phase, since the blink period of 0.1 s has just passed.
    Run(0.1f);
    EXPECT_EQ(sprite->animationTint(), kWhite) << "blinking again once the switch is off";
}

TEST_F(AnimatorTest, PlayByNameRestartsAndRejectsUnknownStates) {
    LoadHero();
    // An unknown name returns false and leaves the running state alone.
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(anim->HasState("Attack"));
    // State names are matched by case. "attack" does exist in the graph, but as a parameter.
    EXPECT_FALSE(anim->HasState("attack"));

    ASSERT_TRUE(anim->Play("Attack"));
    EXPECT_EQ(sprite->sprite(), "hero/poof_0");
    Run(0.2f);
    EXPECT_EQ(sprite->sprite(), "hero/poof_2");
    // Unlike an anyState entry, which skips the state it is already in, Play starts the same state
    // again from time 0 and shows its first frame at once.
    ASSERT_TRUE(anim->Play("Attack"));
    EXPECT_EQ(anim->stateTime(), 0.0f);
    EXPECT_EQ(sprite->sprite(), "hero/poof_0") << "playing the current state restarts it";
}

// A parameter exists if the graph declares it or a condition mentions it. "angle" and "dead" come
// from the declarations and "vert" from the transitions, while "pickup" is in neither and so
// cannot be written.
TEST_F(AnimatorTest, ParametersKeepTheirKindAndUnknownNamesAreIgnored) {
    LoadHero();
    EXPECT_EQ(anim->GetFloat("angle"), 180.0f) << "declared default";
    EXPECT_EQ(anim->GetFloat("vert"), 0.0f) << "declared by use";
    // "dead" is declared as a bool, so any fraction written to it is stored as true and reads back
    // as 1, not 0.5.
    anim->SetFloat("dead", 0.5f);
    EXPECT_EQ(anim->GetFloat("dead"), 1.0f) << "a bool stores true";
    anim->SetBool("vert", true);
    EXPECT_EQ(anim->GetFloat("vert"), 1.0f);
    // Dropped without an error, and reading the name afterwards gives 0 or false. A misspelt
    // parameter therefore goes unnoticed at run time.
    anim->SetFloat("pickup", 3.0f);
    EXPECT_EQ(anim->GetFloat("pickup"), 0.0f);
    EXPECT_FALSE(anim->GetBool("pickup"));
}

// The reset happens on the way out, not on activation. That is why values set while the object is
// inactive are still there when it comes back.
TEST_F(AnimatorTest, DeactivationResetsAndKeepsValuesSetWhileInactive) {
    LoadHero();
    anim->SetFloat("angle", 90.0f);
    anim->SetFloat("vert", 1.0f);
    Run(0.1f);
    ASSERT_TRUE(anim->Play("GetDamaged"));
    ASSERT_EQ(sprite->animationTint(), kRed);

    // Puts back the start state, its time, the declared defaults and the tint, without a frame
    // having to run.
    hero->SetActive(false);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(anim->stateTime(), 0.0f);
    EXPECT_EQ(anim->GetFloat("angle"), 180.0f);
    EXPECT_EQ(anim->GetFloat("vert"), 0.0f);
    EXPECT_EQ(sprite->animationTint(), kWhite) << "no flash left on the sprite";

    anim->SetFloat("angle", 0.0f);  // set while inactive: kept
    hero->SetActive(true);
    EXPECT_EQ(anim->GetFloat("angle"), 0.0f);
    EXPECT_EQ(sprite->sprite(), "hero/up_0") << "the start frame shows on reactivation";
    world.RunFrame(0.05f);
    // Idle holds because "vert" was reset to 0 and never set again.
    EXPECT_EQ(anim->currentState(), "Idle");

    // Switching only the animator off also takes the flash off.
    anim->Play("GetDamaged");
    // Disables the component while its object stays active, so the renderer goes on drawing and
    // must not be left red.
    anim->SetEnabled(false);
    EXPECT_EQ(sprite->animationTint(), kWhite);
}

TEST_F(AnimatorTest, HeartDieParameterDrivesItsImageInTheHud) {
    // A heart in the HUD: full while "Die" is false, breaking once it is set, whole again when cleared.
    Load(eng::test::Parse(R"({"sheet": "hero",
        "clips": {"full": {"frames": ["up_0"]}, "break": {"frames": ["poof_0", "poof_1"], "fps": 10, "loop": false}},
        "parameters": {"Die": false}, "start": "Full",
        "states": {"Full": {"clip": "full", "transitions": [{"to": "Breaking", "when": ["Die"]}]},
                   "Breaking": {"clip": "break", "tint": "#ff0000",
                                "transitions": [{"to": "Full", "when": ["Die != true"]}]}}})"),
         "UiImage");
    // The frames go to the UiImage, as the object carries no SpriteRenderer in this scene.
    UiImage* image = hero->GetComponent<UiImage>();
    ASSERT_NE(image, nullptr);
    // A grey unlike both white and the red of Breaking, so the check below would notice the tint
    // being written into the widget's own colour.
    image->SetColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(image->sprite(), "hero/up_0");
    anim->SetBool("Die", true);
    Run(0.05f);
    EXPECT_EQ(image->sprite(), "hero/poof_0");
    // Well past the 0.2 s the clip lasts. Without looping it stays on the second frame, and no
    // atEnd transition leads away.
    Run(0.5f);
    EXPECT_EQ(image->sprite(), "hero/poof_1") << "a one-shot clip holds its last frame";
    EXPECT_EQ(image->color(), (Color{0.5f, 0.5f, 0.5f, 1.0f})) << "the widget's own colour is left alone";
    anim->SetBool("Die", false);
    Run(0.05f);
    EXPECT_EQ(anim->currentState(), "Full");
    EXPECT_EQ(image->sprite(), "hero/up_0");
}

// The Animator sits on the root and the renderer on its child, so the Animator has to find it
// further down the tree.
TEST_F(AnimatorTest, SpriteOnAChildAndConfigureFromCode) {
    SceneObject& root = world.CreateObject("Root");
    SceneObject& body = world.CreateObject("Body", &root);
    auto& renderer = body.AddComponent<SpriteRenderer>();
    auto& a = root.AddComponent<Animator>();
    // Without a scene file to read from, the graph is handed over directly; the second argument
    // takes the place of the file name in errors.
    a.Configure(
        eng::test::Parse(R"({"sheet": "hero", "clips": {"c": {"frames": ["left_0", "left_1"], "fps": 4}},
                                 "start": "S", "states": {"S": {"clip": "c"}}})"),
        "code");
    world.RunFrame(0.02f);
    EXPECT_EQ(renderer.sprite(), "hero/left_0");
    // At 4 fps a frame lasts 0.25 s, so this lands on the second frame, and even with the 0.02 s
    // before it stays short of the wrap at 0.5 s.
    a.Update(0.25f);
    EXPECT_EQ(renderer.sprite(), "hero/left_1");
    EXPECT_EQ(a.currentFrame(), "hero/left_1");

    // A failed Configure leaves the working machine in place.
    EXPECT_THROW(
        a.Configure(eng::test::Parse(R"({"start": "S", "states": {"S": {"clip": "nope"}}})"), "code"),
        DataError);
    // The new graph has to be checked in full before it replaces the old one; otherwise the failed
    // call would leave a half-built machine behind.
    EXPECT_EQ(a.currentState(), "S");
    EXPECT_EQ(a.graph().clips.size(), 1u);
}

// The instance's "settings" are laid over the template's component by type name: B replaces only
// "start" and keeps the clips, states and parameters of the template.
TEST_F(AnimatorTest, TemplateCopiesAreIndependentAndInstancesMayOverrideParts) {
    Json tmpl = {
        {"name", "Hero"},
        {"components", Json::MakeArray({{{"type", "SpriteRenderer"}}, eng::test::Parse(kHeroGraph)})}};
    // The graph text has no "type", and the template needs one to know which component to create.
    tmpl["components"][1]["type"] = "Animator";
    world.templates().Add("Hero", tmpl, "templates/Hero.json");
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [
        {"template": "Hero", "name": "A"},
        {"template": "Hero", "name": "B", "settings": {"Animator": {"start": "Attack"}}}]})"),
                            "scene.json", "S");
    Animator* a = world.Find("A")->GetComponent<Animator>();
    Animator* b = world.Find("B")->GetComponent<Animator>();
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(b->currentState(), "Attack");
    a->SetFloat("vert", 1.0f);
    world.RunFrame(0.05f);
    EXPECT_EQ(a->currentState(), "Walk");
    // B's parameter stays at 0 after A's was set, so the values live in each Animator.
    EXPECT_EQ(b->GetFloat("vert"), 0.0f);

    // A bad override names the scene file and the override's path.
    try {
        world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [
            {"template": "Hero", "settings": {"Animator": {"start": "Nope"}}}]})"),
                                "bad.json", "Bad");
        FAIL() << "no error";
    } catch (const DataError& e) {
        // The location must be that of the override in the scene, not of the template file the
        // rest of the graph came from.
        EXPECT_STREQ(e.what(), "bad.json: /objects/0/settings/Animator/start: unknown state \"Nope\"");
    }
}

// The graph built from the data is shared by address between copies, while state, time and
// parameters belong to the single Animator. GraphsBuilt counts the builds, so the test compares
// counts as well as addresses.
TEST_F(AnimatorTest, CopiesOfATemplateShareOneMachineBuiltOnce) {
    Json tmpl = {
        {"name", "Hero"},
        {"components", Json::MakeArray({{{"type", "SpriteRenderer"}}, eng::test::Parse(kHeroGraph)})},
        {"children", Json::MakeArray({{{"name", "Aura"},
                                       {"components", Json::MakeArray({{{"type", "SpriteRenderer"}},
                                                                       eng::test::Parse(kHeroGraph)})}}})}};
    tmpl["components"][1]["type"] = "Animator";
    tmpl["children"][0]["components"][1]["type"] = "Animator";
    // Gives the child other data than the root, so the two Animators cannot share one machine.
    tmpl["children"][0]["components"][1]["start"] = "Dead";
    // This local hides the fixture's hero pointer for the rest of the test.
    const Template& hero = world.templates().Add("Hero", tmpl, "templates/Hero.json");
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": []})"), "scene.json", "S");

    // Read after the template was added, so the difference of 2 below also shows that the machines
    // are built when copies are made and not by Add.
    const long before = Animator::GraphsBuilt();
    std::vector<Animator*> roots;
    for (int i = 0; i < 300; ++i) {
        SceneObject& copy = world.Instantiate(hero);
        roots.push_back(copy.GetComponent<Animator>());
    }
    // One machine for the root's Animator and one for the child's, however many copies.
    EXPECT_EQ(Animator::GraphsBuilt() - before, 2);
    Animator* aura = world.Find("Hero/Aura")->GetComponent<Animator>();
    EXPECT_NE(&aura->graph(), &roots[0]->graph());
    EXPECT_EQ(aura->currentState(), "Dead");
    for (Animator* a : roots) {
        // Compares addresses: an equal but separate graph would fail here.
        ASSERT_EQ(&a->graph(), &roots[0]->graph());
    }
    // Each copy keeps its own state.
    roots[0]->SetFloat("vert", 1.0f);
    roots[1]->SetBool("dead", true);
    world.RunFrame(0.05f);
    EXPECT_EQ(roots[0]->currentState(), "Walk");
    EXPECT_EQ(roots[1]->currentState(), "Dead");
    EXPECT_EQ(roots[2]->currentState(), "Idle");
    EXPECT_EQ(roots[2]->GetFloat("vert"), 0.0f);

    // An instance that overrides a part gets a machine of its own; the others keep the shared one, which the
    // template holds beyond the scene.
    const Animator::Graph* shared = &roots[0]->graph();
    world.LoadSceneFromJson(eng::test::Parse(R"({"objects": [
        {"template": "Hero", "name": "A"},
        {"template": "Hero", "name": "B", "settings": {"Animator": {"start": "Attack"}}}]})"),
                            "scene2.json", "S2");
    EXPECT_EQ(&world.Find("A")->GetComponent<Animator>()->graph(), shared);
    EXPECT_NE(&world.Find("B")->GetComponent<Animator>()->graph(), shared);
    EXPECT_EQ(world.Find("B")->GetComponent<Animator>()->currentState(), "Attack");
}

// One way to break the hero graph and the error it must cause. spoil edits a freshly parsed graph,
// so the cases cannot affect each other.
struct BadGraph {
    const char* name;
    std::function<void(Json&)> spoil;
    const char* path;    // the JSON path the message must name, after "anim.json: /objects/0/components/1"
    const char* detail;  // and what it must say
};

// Adds the table's parameter to the same fixture, which gives the cases its Load and the hero
// sheet.
class AnimatorDataError : public AnimatorTest, public ::testing::WithParamInterface<BadGraph> {};

TEST_P(AnimatorDataError, StopsTheLoadNamingFileAndPath) {
    Json graph = eng::test::Parse(kHeroGraph);
    GetParam().spoil(graph);
    try {
        Load(graph);
        FAIL() << "no error for " << GetParam().name;
    } catch (const DataError& e) {
        const std::string message = e.what();
        const std::string where = std::string("anim.json: /objects/0/components/1") + GetParam().path + ": ";
        // Searching backwards from position 0 can match only at the very start, so this means
        // "begins with". The ": " at the end of where keeps a longer path from passing for the
        // expected one.
        EXPECT_EQ(message.rfind(where, 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().detail), std::string::npos) << message;
    }
    EXPECT_TRUE(world.roots().empty()) << "nothing of the bad scene is left";
}

// The path names the place that needs the missing part, not always the place that was edited:
// erasing clip "walk_down" is reported at /states/Walk/clip, and erasing "sheet" at the first
// frame that relies on it. A "when" given as a plain string has a path without an index. The names
// become test name suffixes, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Graphs, AnimatorDataError,
    ::testing::Values(
        BadGraph{"UnknownTargetState", [](Json& g) { g["states"]["Walk"]["transitions"][0]["to"] = "Run"; },
                 "/states/Walk/transitions/0/to", "unknown state \"Run\""},
        BadGraph{"UnknownAnyStateTarget", [](Json& g) { g["anyState"][1]["to"] = "Atack"; }, "/anyState/1/to",
                 "unknown state \"Atack\""},
        BadGraph{"UnknownClip", [](Json& g) { g["states"]["Attack"]["clip"] = "stike"; },
                 "/states/Attack/clip", "unknown clip \"stike\""},
        BadGraph{"DirectionalClipMissing", [](Json& g) { g["clips"].Erase("walk_down"); },
                 "/states/Walk/clip", "needs clip \"walk_down\""},
        BadGraph{"UnknownFrame", [](Json& g) { g["clips"]["walk_up"]["frames"][1] = "up_7"; },
                 "/clips/walk_up/frames/1", "unknown sprite \"hero/up_7\""},
        BadGraph{"FrameWithoutSheet", [](Json& g) { g.Erase("sheet"); }, "/clips/idle_up/frames/0",
                 "needs a sheet"},
        BadGraph{"BadConditionSyntax",
                 [](Json& g) { g["states"]["Idle"]["transitions"][0]["when"][0] = "vert >> 1"; },
                 "/states/Idle/transitions/0/when/0", "bad condition \"vert >> 1\""},
        BadGraph{"ConditionOnNoName", [](Json& g) { g["anyState"][0]["when"] = "> 3"; }, "/anyState/0/when",
                 "bad condition"},
        BadGraph{"BoolComparedAsNumber", [](Json& g) { g["anyState"][0]["when"][0] = "dead > 0.5"; },
                 "/anyState/0/when/0", "parameter \"dead\" is a bool"},
        BadGraph{"HeadingDeclaredBool", [](Json& g) { g["parameters"]["angle"] = true; },
                 "/states/Idle/directional", "parameter \"angle\" is a bool"},
        BadGraph{"MissingStart", [](Json& g) { g.Erase("start"); }, "/start", "missing \"start\""},
        BadGraph{"UnknownStart", [](Json& g) { g["start"] = "Sleep"; }, "/start", "unknown state \"Sleep\""},
        BadGraph{"StartWithoutClip", [](Json& g) { g["start"] = "GetDamaged"; }, "/start",
                 "no clip of its own"},
        BadGraph{"UnknownStateKey", [](Json& g) { g["states"]["Idle"]["clips"] = "idle"; },
                 "/states/Idle/clips", "unknown key \"clips\""},
        BadGraph{"ZeroFps", [](Json& g) { g["clips"]["strike"]["fps"] = 0; }, "/clips/strike/fps",
                 "fps must be above 0"},
        BadGraph{"HugeFps", [](Json& g) { g["clips"]["strike"]["fps"] = 1e300; }, "/clips/strike/fps",
                 "at most 1000"},
        BadGraph{"EmptyFrames", [](Json& g) { g["clips"]["gone"]["frames"] = Json::MakeArray(); },
                 "/clips/gone/frames", "non-empty array"},
        BadGraph{"NegativeAfter", [](Json& g) { g["states"]["GetDamaged"]["transitions"][0]["after"] = -1; },
                 "/states/GetDamaged/transitions/0/after", "0 or more"},
        BadGraph{"AtEndWithoutOwnClip",
                 [](Json& g) { g["states"]["GetDamaged"]["transitions"][0]["atEnd"] = true; },
                 "/states/GetDamaged/transitions/0/atEnd", "own clip"},
        BadGraph{"BadTint", [](Json& g) { g["states"]["GetDamaged"]["tint"] = "red"; },
                 "/states/GetDamaged/tint", "bad colour"},
        BadGraph{"ParametersNotAnObject", [](Json& g) { g["parameters"] = Json::MakeArray({"angle"}); },
                 "/parameters", "expected an object"},
        BadGraph{"HysteresisTooWide", [](Json& g) { g["directionHysteresis"] = 45; }, "/directionHysteresis",
                 "0 to 40 degrees"},
        BadGraph{"UnknownComponentKey", [](Json& g) { g["state"] = "Idle"; }, "/state",
                 "unknown field \"state\""}),
    [](const ::testing::TestParamInfo<BadGraph>& p) { return std::string(p.param.name); });

// The game's own animator data, built against the sprite sheets that ship with it.
class ShippedAnimators : public ::testing::Test {
  protected:
    // Same set-up as in AnimatorTest, but with the library filled from the sprite directory on
    // disk, so wrong frame names in the data show up as errors.
    ShippedAnimators() {
        RegisterEngineComponents(world.registry());
        sprites.LoadDirectory(std::string(RUNEDASH_ASSET_DIR) + "/sprites");
        world.services().sprites = &sprites;
    }
    Animator& Make(const Json& data, const std::string& file) {
        SceneObject& o = world.CreateObject("Actor");
        // The renderer goes on before the Animator is configured, so the start frame can be
        // checked right after Make. image follows the newest actor, while earlier ones stay in the
        // world.
        image = &o.AddComponent<SpriteRenderer>();
        Animator& a = o.AddComponent<Animator>();
        // Throws DataError on bad data, with the file name given here at the front of the message.
        a.Configure(data, file);
        return a;
    }
    static Json Fixture(const std::string& name) {
        return ReadJsonFile(std::string(RUNEDASH_TEST_DIR) + "/engine/fixtures/anim/" + name);
    }

    World world;
    SpriteLibrary sprites;
    // Points to the renderer of the last Make; null before the first.
    SpriteRenderer* image = nullptr;
};

// Collects the Animator components of a template's object tree.
void CollectAnimators(const Json& object, std::vector<Json>& out) {
    // Walks the tree parent first, so the root's Animator precedes those of its children in out.
    // Objects lacking "components" or "children" are passed over.
    if (const Json* c = object.Find("components")) {
        for (const Json& component : *c) {
            if (component["type"].AsString() != "Animator") continue;
            Json data = component;
            // Configure takes the bare graph, and "type" belongs to the component entry around it.
            // The erase works on a copy, as the source is const.
            data.Erase("type");
            out.push_back(data);
        }
    }
    if (const Json* ch = object.Find("children")) {
        for (const Json& child : *ch)
            CollectAnimators(child, out);
    }
}

TEST_F(ShippedAnimators, EveryTemplatesAnimatorBuildsAgainstTheSprites) {
    namespace fs = std::filesystem;
    // Counted so that the test cannot pass by finding no animators at all, for example if the
    // templates moved to another directory.
    int found = 0;
    for (const auto& entry : fs::directory_iterator(std::string(RUNEDASH_ASSET_DIR) + "/templates")) {
        if (entry.path().extension() != ".json") continue;
        std::vector<Json> animators;
        CollectAnimators(ReadJsonFile(entry.path().string()), animators);
        for (const Json& data : animators) {
            // A failure is recorded and the loop goes on, so one run reports all templates that do
            // not build.
            EXPECT_NO_THROW(Make(data, entry.path().filename().string())) << entry.path();
            ++found;
        }
    }
    EXPECT_GE(found, 1) << "the player skins carry animators";
}

TEST_F(ShippedAnimators, PlayerSkinWalksTurnsAndFlashes) {
    std::vector<Json> animators;
    CollectAnimators(ReadJsonFile(std::string(RUNEDASH_ASSET_DIR) + "/templates/Norbert.json"), animators);
    // An assert, because the next line takes the first element.
    ASSERT_EQ(animators.size(), 1u);
    Animator& a = Make(animators[0], "Norbert.json");
    for (const char* parameter : {"angle", "vert", "pickup"}) {
        // Looked up in the graph because SetFloat ignores unknown names: a renamed parameter in
        // the skin would otherwise fail without a word.
        EXPECT_NE(a.graph().parameters.end(),
                  std::find_if(a.graph().parameters.begin(), a.graph().parameters.end(),
                               [&](const Animator::Parameter& p) { return p.name == parameter; }))
            << parameter;
    }
    EXPECT_EQ(image->sprite(), "norbert/up_0") << "heading 0 faces up";
    a.SetFloat("angle", 270.0f);
    a.SetFloat("vert", 1.0f);
    // One update both takes the Idle to Walk transition and turns to heading 270.
    a.Update(0.02f);
    EXPECT_EQ(a.currentState(), "Walk");
    EXPECT_TRUE(image->animationFlipX()) << "left is right mirrored";
    ASSERT_TRUE(a.Play("GetDamaged"));
    EXPECT_NE(image->animationTint(), kWhite);
    // Longer than the flash lasts. The same update ends it and goes on to Walk, because "vert" is
    // still 1, and removes the tint.
    a.Update(1.0f);
    EXPECT_EQ(a.currentState(), "Walk");
    EXPECT_EQ(image->animationTint(), kWhite);
}

TEST_F(ShippedAnimators, BossSleepsUntilAwakeAndAttacksOnlyAwake) {
    Animator& a = Make(Fixture("monster.json"), "monster.json");
    EXPECT_EQ(image->sprite(), "bomber/sleep");
    // Set while the boss sleeps: the state must not change, but the value stays and takes effect
    // once "awake" is set.
    a.SetBool("attack", true);
    a.Update(0.02f);
    EXPECT_EQ(a.currentState(), "Sleep");
    a.SetBool("awake", true);
    a.SetFloat("angle", 90.0f);
    // A single update is enough to get from Sleep to Attack, facing right for heading 90.
    a.Update(0.02f);
    EXPECT_EQ(a.currentState(), "Attack");
    EXPECT_EQ(image->sprite(), "bomber/right_attack");
    // Without clearing it the attack condition would still hold, and the walk could not be
    // checked.
    a.SetBool("attack", false);
    a.SetFloat("vert", 1.0f);
    a.Update(0.02f);
    EXPECT_EQ(a.currentState(), "Walk");
}

TEST_F(ShippedAnimators, HeartEmptiesWithinTheHalfSecondBeforeItHides) {
    Animator& a = Make(Fixture("heart.json"), "heart.json");
    EXPECT_EQ(image->sprite(), "ui/heart_full");
    a.SetBool("Die", true);
    // This update only takes the transition; the 24 that follow play the breaking clip.
    a.Update(0.02f);
    for (int i = 0; i < 24; ++i)
        a.Update(0.02f);  // 0.48 s of breaking
    // The clip has to reach its empty frame within 0.48 s, just inside the half second the heart
    // stays visible.
    EXPECT_EQ(image->sprite(), "ui/heart_empty");
}

}  // namespace
}  // namespace eng
