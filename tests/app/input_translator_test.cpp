// The input translator: which keys a click, a right click, motion or a pad button types on each
// screen, how a goal is pursued and replaced, and when inputs are dropped.
#include "app/input_translator.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "core/game_flow.h"
#include "host/script/script.h"
#include "platform/failure.h"
#include "player/options_menu.h"
#include "player/player_move.h"
#include "screens/instruction_pages.h"
#include "screens/logo_screen.h"
#include "screens/title_screen.h"
#include "support/game_table.h"

namespace kolumbra {
namespace {

// `place` goes only into the field that belongs to `wait`, so waitingFor(column, 5) sets
// moveColumn to 5 and leaves the title's and the menu's place as GameView starts them. A place of
// 0 stands for "not given" and changes none of the three, which suits the waits that have no
// place, such as anyKey, firstMove and none.
GameView waitingFor(KeyWait wait, int place = 0) {
    GameView view;
    view.wait = wait;
    if (wait == KeyWait::titleButton && place != 0) {
        view.selectedButton = place;
    }
    if (wait == KeyWait::menuItem && place != 0) {
        view.pointerRow = place;
    }
    if (wait == KeyWait::column && place != 0) {
        view.moveColumn = place;
    }
    return view;
}

// How the game moves its highlight, pointer and stone on the keys typed; any other key is taken
// to leave the screen.
bool answer(GameView& view, const KeyEvent& key) {
    // Right and Down count as one step forward, Left and Up as one back. Every other key gives 0,
    // which falls through the branches below to the answer that the screen is left.
    const int step = key.key == Key::right || key.key == Key::down ? 1
                     : key.key == Key::left || key.key == Key::up  ? -1
                                                                   : 0;
    if (step != 0 && view.wait == KeyWait::titleButton) {
        // The three buttons form a ring counted from 1. Right from button 3 gives (3 - 1 + 1 + 3)
        // % 3 + 1 = 1, and Left from button 1 gives (0 - 1 + 3) % 3 + 1 = 3. The added 3 keeps the
        // left side of % from going negative, where C++ would give a negative remainder.
        view.selectedButton = (view.selectedButton - 1 + step + 3) % 3 + 1;
    } else if (step != 0 && view.wait == KeyWait::menuItem) {
        // The menu's ten items stand on every second row from 4 to 22, also in a ring. Up from row
        // 4 gives (0 - 2 + 20) % 20 + 4 = 22, and Down from row 22 comes back to 4.
        view.pointerRow = (view.pointerRow - 4 + 2 * step + 20) % 20 + 4;
    } else if (key.key != Key::down && step != 0 && view.wait == KeyWait::column) {
        // Columns do not wrap: the stone stops at 1 and 8. Down is kept out of this branch
        // although its step is 1, because during the player's move it drops the stone and so ends
        // this wait.
        view.moveColumn = std::clamp(view.moveColumn + step, 1, 8);
    } else {
        return false;
    }
    return true;
}

// The keys typed, one at each wait for input, until the goal of the input is reached.
std::string keysFor(GameView view, const InputEvent& input) {
    std::string keys;
    // The goal starts from nothing, so the result depends on this one input alone. A click that
    // hits no item gives no goal, the loop below never runs and the keys stay empty.
    std::optional<Goal> goal = goalAfter(view, input, std::nullopt);
    // The limit of 20 waits ends a goal that is never reached. The longest case in the table needs
    // eight keys, seven Rights and a Down.
    for (int wait = 0; goal && wait < 20; ++wait) {
        const Step step = stepToward(view, *goal);
        if (!step.key) {
            break;
        }
        keys += (keys.empty() ? "" : " ") + keyToken(*step.key);
        // The rest of the step is the goal for the next wait. For a click on button 1 with button
        // 3 highlighted, the first step types Right and leaves a rest, answer() moves the
        // highlight to 1, and the second step types Enter.
        goal = step.rest;
        // Once a key has left the screen, `view` no longer describes the game, so asking for
        // another step would test a state that cannot occur.
        if (!answer(view, *step.key)) {
            break;
        }
    }
    return keys;
}

InputEvent click(int x, int y) {
    return PointerInput{PointerInput::Kind::click, x, y};
}
InputEvent rightClick(int x, int y) {
    return PointerInput{PointerInput::Kind::rightClick, x, y};
}
InputEvent motion(int x, int y) {
    return PointerInput{PointerInput::Kind::move, x, y};
}

TEST(InputTranslator, EachScreenTurnsAnInputIntoTheKeysThatBringTheGameToIt) {
    using enum KeyWait;
    // Each case is one input at one wait, with all the keys it leads to, and an empty string where
    // nothing may be typed. Several cases stand in pairs on either side of an edge: x 107 and 108
    // at the title's frame, 379 and 380 in the middle of the slash, 399 and 400 at the closing
    // bracket. A change to the hit areas by a single pixel shows here.
    const struct {
        const char* what;
        GameView view;
        InputEvent input;
        const char* keys;
    } cases[] = {
        {"logo: a click is a key", waitingFor(anyKey), click(5, 5), "Enter"},
        {"logo: right click", waitingFor(anyKey), rightClick(5, 5), "Esc"},
        {"page: motion is no key", waitingFor(anyKey), motion(300, 100), ""},
        {"error screen: pad X", waitingFor(anyKey), PadButton::x, "J"},
        {"title: Anleitung from Start, the short way", waitingFor(titleButton, 3), click(150, 175),
         "Right Enter"},
        {"title: Programm-Info from Start", waitingFor(titleButton, 3), click(300, 170),
         "Left Enter"},
        {"title: the highlighted one", waitingFor(titleButton, 3), click(500, 180), "Enter"},
        {"title: the outer frame's corner", waitingFor(titleButton, 2), click(108, 163),
         "Left Enter"},
        {"title: just beside the frame", waitingFor(titleButton, 2), click(107, 163), ""},
        {"title: the panel, no button", waitingFor(titleButton, 3), click(300, 130), ""},
        {"menu: the first item", waitingFor(menuItem, 4), click(540, 50), "Enter"},
        {"menu: the last item, up round the top", waitingFor(menuItem, 4), click(540, 300),
         "Up Enter"},
        {"menu: a level", waitingFor(menuItem, 4), click(600, 160), "Down Down Down Down Enter"},
        {"menu: half way round goes down", waitingFor(menuItem, 4), click(540, 190),
         "Down Down Down Down Down Enter"},
        {"menu: the pointer's place beside the item", waitingFor(menuItem, 4), click(450, 50), ""},
        {"menu: the hatched Spiel fortsetzen", waitingFor(menuItem, 4), click(550, 77),
         "Down Enter"},
        {"menu: between two items", waitingFor(menuItem, 4), click(540, 63), ""},
        {"menu: the board", waitingFor(menuItem, 4), click(200, 200), ""},
        {"menu: pad down", waitingFor(menuItem, 4), PadButton::down, "Down"},
        {"question: the J", waitingFor(firstMove), click(372, 35), "J"},
        {"question: the N", waitingFor(firstMove), click(388, 35), "N"},
        {"question: the opening bracket", waitingFor(firstMove), click(360, 28), "J"},
        {"question: the slash's left half", waitingFor(firstMove), click(379, 41), "J"},
        {"question: the slash's right half", waitingFor(firstMove), click(380, 41), "N"},
        {"question: the closing bracket", waitingFor(firstMove), click(399, 28), "N"},
        {"question: beyond the bracket", waitingFor(firstMove), click(400, 35), ""},
        {"question: the row below", waitingFor(firstMove), click(372, 42), ""},
        {"question: pad Y", waitingFor(firstMove), PadButton::y, "N"},
        {"move: column 1 under the stone", waitingFor(column, 1), click(52, 300), "Down"},
        {"move: column 8", waitingFor(column, 1), click(400, 200),
         "Right Right Right Right Right Right Right Down"},
        {"move: the right edge of column 8's holes", waitingFor(column, 7), click(408, 60),
         "Right Down"},
        {"move: the frame beside column 1", waitingFor(column, 3), click(17, 300), ""},
        {"move: between the holes of columns 1 and 2", waitingFor(column, 3), click(76, 300), ""},
        // A full column takes the drop like any other: the game refuses it with its buzz.
        {"move: a full column", waitingFor(column, 5), click(180, 30), "Left Down"},
        {"move: the strip over column 3", waitingFor(column, 1), motion(150, 20), "Right Right"},
        {"move: the panel, no column", waitingFor(column, 2), click(500, 100), ""},
        {"move: below the board", waitingFor(column, 2), click(200, 345), ""},
        {"move: right click", waitingFor(column, 2), rightClick(200, 200), "Esc"},
        {"move: pad A drops", waitingFor(column, 2), PadButton::a, "Down"},
        {"move: pad Start", waitingFor(column, 2), PadButton::start, "Esc"},
        {"busy: a click during an effect", waitingFor(none), click(200, 200), ""},
        {"busy: a pad button during the computer's move", waitingFor(none), PadButton::a, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keysFor(c.view, c.input), c.keys) << c.what;
    }
}

TEST(InputTranslator, ANewInputReplacesTheGoalAndMotionKeepsADropHeadingForItsColumn) {
    const GameView move = waitingFor(KeyWait::column, 1);
    // x 230 lies in column 5. The later motions are chosen against it: 240 is in the same column,
    // 290 is in column 6 and 600 is off the board.
    const auto dropInto5 = goalAfter(move, click(230, 200), std::nullopt);
    ASSERT_TRUE(dropInto5);
    EXPECT_EQ(goalAfter(move, motion(240, 100), dropInto5), dropInto5)
        << "motion within the column keeps the drop";
    const auto to6 = goalAfter(move, motion(290, 100), dropInto5);
    ASSERT_TRUE(to6);
    EXPECT_EQ(to6->target, 6);
    EXPECT_FALSE(to6->drop) << "motion over another column only slides there";
    EXPECT_EQ(goalAfter(move, motion(600, 100), dropInto5), dropInto5)
        << "motion off the board changes nothing";
    // This is where a click differs from motion: motion off the board leaves the drop standing,
    // while a click that hits nothing takes it back.
    EXPECT_FALSE(goalAfter(move, click(600, 345), dropInto5))
        << "a click outside every item ends the goal";

    const GameView title = waitingFor(KeyWait::titleButton, 3);
    const auto toInstructions = goalAfter(title, click(150, 175), std::nullopt);
    // The point (300, 170) lies on another button, so this would change the goal if motion counted
    // on the title.
    EXPECT_EQ(goalAfter(title, motion(300, 170), toInstructions), toInstructions)
        << "motion acts only during the player's move";
    EXPECT_EQ(goalAfter(waitingFor(KeyWait::none), click(500, 180), toInstructions), toInstructions)
        << "a click while the game is busy is dropped";
    // A step can come without a key in two ways. Here the goal is handed back whole to be followed
    // later; at the wait of another screen, checked next, the goal no longer fits.
    EXPECT_EQ(stepToward(waitingFor(KeyWait::none), *toInstructions).rest, toInstructions)
        << "a busy game gets no key and the goal waits";
    EXPECT_FALSE(stepToward(waitingFor(KeyWait::anyKey), *toInstructions).key)
        << "a goal whose screen has gone types nothing";
}

// The translator reads what each wait for a key answers, and the title's and the menu's place.
TEST(InputTranslator, EveryWaitForAKeySaysWhatItAnswersAndAFreshMachineForgetsTheLastCase) {
    const struct {
        const char* what;
        // These are the game's own procedures, called directly, so the table checks the kind of
        // wait each one announces and not a copy of it.
        void (*procedure)();
        KeyWait wait;
    } waits[] = {
        {"logo", showLogoScreen, KeyWait::anyKey},
        {"title", showTitleScreen, KeyWait::titleButton},
        {"instructions", showInstructionsPage, KeyWait::anyKey},
        {"information", showInfoPage, KeyWait::anyKey},
        {"menu", optionsMenu, KeyWait::menuItem},
        {"question", askWhoBegins, KeyWait::firstMove},
        {"move", playerMove, KeyWait::column},
        {"error screen", failureHandler, KeyWait::anyKey},
    };
    for (const auto& w : waits) {
        const testing::GameTable table;
        // The table is made without any keys, so the procedure runs to its first wait for a key
        // and is ended there by the exception. keyWait then still holds what the procedure set
        // before it waited. It has to be read while `table` is alive, since a new machine sets
        // such values afresh.
        EXPECT_THROW(w.procedure(), ScriptEnded) << w.what;
        EXPECT_EQ(keyWait, w.wait) << w.what;
    }
    {
        testing::ScriptedMachine pc("Left");
        EXPECT_THROW(showTitleScreen(), ScriptEnded);
        // The title starts with button 3 highlighted, and the script's one Left brings it to 2
        // before the script ends.
        EXPECT_EQ(selectedButton, 2);
    }
    {
        const testing::GameTable table("Down Down Down");
        EXPECT_EQ(selectedButton, 3) << "a fresh machine starts the title's highlight afresh";
        EXPECT_THROW(optionsMenu(), ScriptEnded);
        // Three steps of two rows lead from row 4 to row 10. The block's end then destroys this
        // table before the next machine is made, which must put the pointer back on row 4.
        EXPECT_EQ(pointerRow, 10);
    }
    const testing::ScriptedMachine next;
    EXPECT_EQ(pointerRow, 4);
}

// A host whose waits end at once, with the inputs and keys a test puts there.
class InputHost final : public Host {
  public:
    double now() override { return now_s; }
    // Time passes only here, by jumping to the deadline, so no test really waits. Each call lets
    // in one input at most, which lets a test say exactly in which wait an input comes. The kind
    // of wake is recorded but does not change how the wait ends.
    void waitUntil(double time_s, Wake wake) override {
        now_s = time_s;
        waits.push_back(wake);
        if (!arriving.empty()) {
            inputs.push(arriving.front());
            arriving.pop_front();
        }
    }
    // The exchange hands the key out once and empties the slot, so a second call without a new key
    // finds nothing, as with a keyboard whose key has been read.
    std::optional<KeyEvent> nextKey() override { return std::exchange(keyboard, std::nullopt); }
    void present(const Frame&) override {}
    void sound(const ToneSegment&) override {}

    double now_s = 0;
    InputQueue inputs;
    std::deque<InputEvent> arriving;  // one comes in each wait
    std::optional<KeyEvent> keyboard;
    std::vector<Wake> waits;
};

// The game as a test sets it, busy between its waits for input.
InputTranslator::View viewOf(const GameView& game) {
    // The game is held by reference, so a test that changes moveColumn changes what the translator
    // sees at its next look. The GameView must therefore outlive the translator that uses this
    // function.
    return [&game](bool waiting) {
        GameView view = game;
        view.wait = waiting ? view.wait : KeyWait::none;
        return view;
    };
}

TEST(InputTranslator, TypesOneKeyAtEachWaitForInputAndDropsWhatComesWhileTheGameIsBusy) {
    InputHost host;
    GameView game = waitingFor(KeyWait::column, 1);
    InputTranslator translator(host, host.inputs, viewOf(game));
    // One wait of the game for a key: first the wait, in which an input may come, then the
    // question for a key. The two must come in this order, or the input would not be in the queue
    // yet.
    const auto waitForKey = [&] {
        translator.waitUntil(host.now_s + 1, Wake::onInput);
        return translator.nextKey();
    };

    host.arriving = {click(52, 200)};
    EXPECT_EQ(waitForKey(), (KeyEvent{Key::down, 0}));
    host.arriving = {click(400, 200), motion(250, 20)};
    translator.waitUntil(host.now_s + 1, Wake::atDeadline);  // the fall: the click is dropped
    translator.waitUntil(host.now_s + 1, Wake::atDeadline);  // the motion waits for the next wait
    EXPECT_FALSE(translator.nextKey()) << "no key is typed while the game is busy";
    const std::size_t waitsBefore = host.waits.size();
    EXPECT_EQ(waitForKey(), (KeyEvent{Key::right, 0})) << "the stone follows the motion to 5";
    // After the busy waits the motion is still a goal with a key due, so waitUntil returns without
    // passing the wait to the host. The count of the host's waits shows it.
    EXPECT_EQ(host.waits.size(), waitsBefore) << "a key toward the goal comes without waiting";
    // The test stands in for the game here and puts the stone where the remaining slides would
    // have brought it.
    game.moveColumn = 5;
    EXPECT_FALSE(waitForKey()) << "motion only slides: reached, nothing more";

    host.arriving = {click(400, 200)};
    EXPECT_EQ(waitForKey(), (KeyEvent{Key::right, 0}));
    const KeyEvent typed{Key::character, 'x'};
    host.keyboard = typed;
    EXPECT_EQ(translator.nextKey(), typed) << "the keyboard's own key";
    // The stone is at 5 and the click asked for column 8, so a key would still be due if the goal
    // had outlived the typed one.
    EXPECT_FALSE(waitForKey()) << "a key from the keyboard ends the goal";
}

// The player's move from column 1: `first` comes at the first wait (a key from the keyboard, or an
// input the translator types toward), `meanwhile` while the game acts on that key (the stone
// slides, or falls after a drop), then each wait takes the key typed toward the goal, the game
// sliding the stone on each. Gives every key the game took.
std::string keysOfAMove(const std::variant<KeyEvent, InputEvent>& first,
                        const std::vector<InputEvent>& meanwhile) {
    InputHost host;
    GameView game = waitingFor(KeyWait::column, 1);
    InputTranslator translator(host, host.inputs, viewOf(game));
    if (const auto* key = std::get_if<KeyEvent>(&first)) {
        host.keyboard = *key;
    } else {
        host.arriving = {std::get<InputEvent>(first)};
    }
    std::string keys;
    for (int wait = 0; wait < 20; ++wait) {
        translator.waitUntil(host.now_s + 1, Wake::onInput);
        const auto key = translator.nextKey();
        if (!key) {
            break;
        }
        keys += (keys.empty() ? "" : " ") + keyToken(*key);
        const bool slides = answer(game, *key);
        // The later inputs are handed over only after the first key has been taken, so they arrive
        // while the game acts on that key and not at the first wait.
        if (wait == 0) {
            host.arriving.assign(meanwhile.begin(), meanwhile.end());
        }
        // The host lets in one input per wait, so two inputs take two of these short waits. They
        // end at the deadline, as the game's waits do while it is busy, and not on input.
        while (!host.arriving.empty()) {
            translator.waitUntil(host.now_s + 0.01, Wake::atDeadline);
        }
        if (!slides) {
            break;
        }
    }
    return keys;
}

TEST(InputTranslator, AClickWhileThePlayersStoneSlidesIsKeptAndOneAfterTheDropIsNot) {
    const KeyEvent rightKey{Key::right, 0};
    const InputEvent overColumn8 = motion(388, 200);
    // Seven steps lead from column 1 to column 8, with no drop, since motion alone only slides the
    // stone.
    const std::string toColumn8 = "Right Right Right Right Right Right Right";
    // The first key is already typed when `meanwhile` comes, so it stands at the front of each
    // result. With motion to column 8 first and a click at x 100 meanwhile, Right brings the stone
    // to column 2, the click asks for column 2, and only Down is left. With motion to x 244 after
    // the click, the goal becomes column 5 without a drop: four Rights in all.
    const struct {
        const char* what;
        std::variant<KeyEvent, InputEvent> first;
        std::vector<InputEvent> meanwhile;
        std::string keys;
    } cases[] = {
        {"the pointer goes to column 8 and clicks there",
         overColumn8,
         {click(388, 200)},
         toColumn8 + " Down"},
        {"a click on a column passed already", overColumn8, {click(100, 200)}, "Right Down"},
        {"a right click opens the menu", overColumn8, {rightClick(388, 200)}, "Right Esc"},
        {"the motion before the click is over",
         overColumn8,
         {motion(244, 100), click(388, 200)},
         toColumn8 + " Down"},
        {"motion after the click leads elsewhere",
         overColumn8,
         {click(388, 200), motion(244, 100)},
         "Right Right Right Right"},
        {"a click during a slide by the keyboard",
         rightKey,
         {click(388, 200)},
         toColumn8 + " Down"},
        {"a pad button while the stone slides is dropped", overColumn8, {PadButton::a}, toColumn8},
        {"a click while the stone falls is dropped", click(52, 200), {click(388, 200)}, "Down"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keysOfAMove(c.first, c.meanwhile), c.keys) << c.what;
    }
}

}  // namespace
}  // namespace kolumbra
