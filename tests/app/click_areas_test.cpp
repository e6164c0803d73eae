// Where a click chooses what, checked against what each screen shows: the targets are found in
// the screen's pixels as the game draws them at its wait for a key, and a click at each corner and
// the centre of a target must choose it, a click one pixel outside it must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/input_translator.h"
#include "core/game_flow.h"
#include "core/state.h"
#include "host/script/script.h"
#include "platform/colours.h"
#include "player/options_menu.h"
#include "player/player_move.h"
#include "screens/pixel_box.h"
#include "screens/screen_checks.h"
#include "screens/title_screen.h"
#include "support/game_table.h"

namespace kolumbra {
namespace {

// What a click at (x, y) chooses at a wait for a key: "button 2", "row 6", "J", "column 3", or
// "nothing".
std::string choiceAt(KeyWait wait, int x, int y) {
    GameView view;
    view.wait = wait;
    const auto goal = goalAfter(view, PointerInput{PointerInput::Kind::click, x, y}, std::nullopt);
    if (!goal) {
        return "nothing";
    }
    switch (goal->kind) {
        case Goal::Kind::key:
            return keyToken(goal->key);
        case Goal::Kind::titleButton:
            return "button " + std::to_string(goal->target);
        case Goal::Kind::menuItem:
            return "row " + std::to_string(goal->target);
        case Goal::Kind::column:
            return "column " + std::to_string(goal->target) + (goal->drop ? "" : " without a drop");
    }
    return "?";
}

// Which sides of a target end it: a click one pixel beyond them chooses something else.
struct Sides {
    bool left = true;
    bool right = true;
    bool top = true;
    bool bottom = true;
};

void expectTarget(KeyWait wait, const PixelBox& box, const std::string& choice,
                  const std::string& what, Sides closed = {}) {
    const auto at = [&](int x, int y) {
        return what + " at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    };
    const int middleX = (box.left + box.right) / 2;
    const int middleY = (box.top + box.bottom) / 2;
    for (const auto& [x, y] : {std::pair{box.left, box.top}, std::pair{box.right, box.top},
                               std::pair{box.left, box.bottom}, std::pair{box.right, box.bottom},
                               std::pair{middleX, middleY}}) {
        EXPECT_EQ(choiceAt(wait, x, y), choice) << at(x, y);
    }
    std::vector<std::pair<int, int>> outside;
    for (const int y : {box.top, box.bottom}) {
        if (closed.left) {
            outside.emplace_back(box.left - 1, y);
        }
        if (closed.right) {
            outside.emplace_back(box.right + 1, y);
        }
    }
    for (const int x : {box.left, box.right}) {
        if (closed.top) {
            outside.emplace_back(x, box.top - 1);
        }
        if (closed.bottom) {
            outside.emplace_back(x, box.bottom + 1);
        }
    }
    for (const auto& [x, y] : outside) {
        EXPECT_NE(choiceAt(wait, x, y), choice) << "one pixel outside: " << at(x, y);
    }
}

struct Region {
    PixelBox box;
    int pixels = 0;
};

// The 4-connected regions of the page's pixels whose attribute is one of `attributes`, each with
// its bounding box, in the order their first pixels come row by row.
std::vector<Region> regionsOf(const Ega& ega, std::initializer_list<int> attributes) {
    const auto belongs = [&](int x, int y) {
        return std::find(attributes.begin(), attributes.end(), ega.pixel(x, y)) != attributes.end();
    };
    std::vector<bool> seen(static_cast<std::size_t>(pageWidth * pageHeight));
    const auto index = [](int x, int y) { return static_cast<std::size_t>(y * pageWidth + x); };
    std::vector<Region> regions;
    for (int y0 = 0; y0 < pageHeight; ++y0) {
        for (int x0 = 0; x0 < pageWidth; ++x0) {
            if (seen[index(x0, y0)] || !belongs(x0, y0)) {
                continue;
            }
            Region region{{x0, y0, x0, y0}, 0};
            std::vector<std::pair<int, int>> open{{x0, y0}};
            seen[index(x0, y0)] = true;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                ++region.pixels;
                region.box = {std::min(region.box.left, x), std::min(region.box.top, y),
                              std::max(region.box.right, x), std::max(region.box.bottom, y)};
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y},
                                             std::pair{x, y - 1}, std::pair{x, y + 1}}) {
                    if (nx >= 0 && nx < pageWidth && ny >= 0 && ny < pageHeight &&
                        !seen[index(nx, ny)] && belongs(nx, ny)) {
                        seen[index(nx, ny)] = true;
                        open.emplace_back(nx, ny);
                    }
                }
            }
            regions.push_back(region);
        }
    }
    return regions;
}

int widthOf(const PixelBox& box) {
    return box.right - box.left + 1;
}
int heightOf(const PixelBox& box) {
    return box.bottom - box.top + 1;
}
bool inside(const PixelBox& inner, const PixelBox& outer) {
    return outer.holds(inner.left, inner.top) && outer.holds(inner.right, inner.bottom);
}

// The text cell showing a character in a colour on a row, or on any row; there must be exactly
// one.
std::optional<PixelBox> onlyCellShowing(const Ega& ega, char character, int colour,
                                        std::optional<int> onRow = std::nullopt) {
    std::vector<PixelBox> found;
    for (int row = onRow.value_or(1); row <= onRow.value_or(textRows); ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            if (testing::cellShows(ega, row, column, static_cast<std::uint8_t>(character),
                                   colour)) {
                found.push_back(textCells(row, column, 1));
            }
        }
    }
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " cells show " << character;
        return std::nullopt;
    }
    return found.front();
}

TEST(ClickAreas, EachTitleButtonIsItsOuterFrame) {
    testing::ScriptedMachine pc;
    EXPECT_THROW(showTitleScreen(), ScriptEnded);
    // A frame is a ring of the frame colours, one pixel wide and larger than a character (the
    // title's O is a ring too); the outermost of each nest is the button's.
    std::vector<PixelBox> rings;
    for (const Region& region : regionsOf(pc.ega(), {colour::darkGrey, colour::white})) {
        const PixelBox& box = region.box;
        if (widthOf(box) > cellWidth && heightOf(box) > cellHeight &&
            region.pixels == 2 * (widthOf(box) + heightOf(box)) - 4) {
            rings.push_back(box);
        }
    }
    std::vector<PixelBox> buttons;
    for (const PixelBox& ring : rings) {
        if (std::none_of(rings.begin(), rings.end(), [&](const PixelBox& other) {
                return other != ring && inside(ring, other);
            })) {
            buttons.push_back(ring);
        }
    }
    std::ranges::sort(buttons, {}, &PixelBox::left);
    ASSERT_EQ(buttons.size(), 3U);
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        const std::string button = "button " + std::to_string(k + 1);
        expectTarget(KeyWait::titleButton, buttons[k], button, button);
    }
}

TEST(ClickAreas, EachMenuItemIsItsButtonWithItsShadow) {
    testing::GameTable table;
    table.runUntilScriptEnds(optionsMenu);
    // The buttons are the regions of their edge, frame and shadow colours that hold a label of
    // 19 characters; each label's text row names its item.
    std::vector<PixelBox> items;
    for (const Region& region :
         regionsOf(table.pc.ega(), {colour::white, colour::lightCyan, colour::darkGrey})) {
        const PixelBox& box = region.box;
        if (box.left > pageWidth / 2 && widthOf(box) > 19 * cellWidth &&
            heightOf(box) > cellHeight && heightOf(box) < 2 * cellHeight) {
            items.push_back(box);
        }
    }
    std::ranges::sort(items, {}, &PixelBox::top);
    ASSERT_EQ(items.size(), 10U);
    for (const PixelBox& item : items) {
        const int labelRow = (item.top + item.bottom) / 2 / cellHeight + 1;
        ASSERT_TRUE(inside(textCells(labelRow, 59, 19), item)) << "row " << labelRow;
        const std::string row = "row " + std::to_string(labelRow);
        expectTarget(KeyWait::menuItem, item, row, "the item of " + row);
    }
}

TEST(ClickAreas, JAndNAnswerAndNoClickBetweenThemIsLost) {
    testing::GameTable table;
    table.runUntilScriptEnds(askWhoBegins);
    const Ega& ega = table.pc.ega();
    // The question's "(" is the only one on the screen; its row holds the J, the N and the ")".
    const auto opening = onlyCellShowing(ega, '(', colour::blue);
    ASSERT_TRUE(opening);
    const int row = opening->top / cellHeight + 1;
    const auto yes = onlyCellShowing(ega, 'J', colour::blue, row);
    const auto no = onlyCellShowing(ega, 'N', colour::blue, row);
    const auto closing = onlyCellShowing(ega, ')', colour::blue, row);
    ASSERT_TRUE(yes && no && closing);
    // The brackets and the slash belong to the nearer letter; the row above and below to none.
    expectTarget(KeyWait::firstMove, *yes, "J", "the J", {false, false, true, true});
    expectTarget(KeyWait::firstMove, *no, "N", "the N", {false, false, true, true});
    const int y = (yes->top + yes->bottom) / 2;
    EXPECT_EQ(choiceAt(KeyWait::firstMove, opening->left - 1, y), "nothing");
    EXPECT_EQ(choiceAt(KeyWait::firstMove, closing->right + 1, y), "nothing");
    int changes = 0;
    for (int x = opening->left; x <= closing->right; ++x) {
        const std::string answer = choiceAt(KeyWait::firstMove, x, y);
        ASSERT_TRUE(answer == "J" || answer == "N") << "x " << x << ": " << answer;
        EXPECT_TRUE(x > yes->right || answer == "J") << "x " << x;
        EXPECT_TRUE(x < no->left || answer == "N") << "x " << x;
        changes += x > opening->left && answer != choiceAt(KeyWait::firstMove, x - 1, y) ? 1 : 0;
    }
    EXPECT_EQ(changes, 1) << "from J to N once, in the slash";
}

TEST(ClickAreas, EachColumnIsItsHolesAndTheStoneInHandAboveThem) {
    testing::GameTable table;
    table.runUntilScriptEnds(playerMove);
    const Ega& ega = table.pc.ega();
    // An empty hole is dark grey with a light-grey disc inside its light-blue rim.
    std::map<int, PixelBox> columns;  // by left edge
    int holes = 0;
    for (const Region& region : regionsOf(ega, {colour::darkGrey, colour::lightGrey})) {
        const PixelBox& in = region.box;
        const PixelBox hole{in.left - 1, in.top - 1, in.right + 1, in.bottom + 1};
        const int middleX = (hole.left + hole.right) / 2;
        const int middleY = (hole.top + hole.bottom) / 2;
        const bool rimmed = ega.pixel(hole.left, middleY) == colour::lightBlue &&
                            ega.pixel(hole.right, middleY) == colour::lightBlue &&
                            ega.pixel(middleX, hole.top) == colour::lightBlue &&
                            ega.pixel(middleX, hole.bottom) == colour::lightBlue;
        if (!rimmed) {
            continue;  // the page around the board, the buttons' faces
        }
        ++holes;
        const auto [place, added] = columns.try_emplace(hole.left, hole);
        PixelBox& column = place->second;
        column = {std::min(column.left, hole.left), std::min(column.top, hole.top),
                  std::max(column.right, hole.right), std::max(column.bottom, hole.bottom)};
    }
    ASSERT_EQ(holes, 64);
    ASSERT_EQ(columns.size(), 8U);
    int number = 0;
    for (const auto& [left, column] : columns) {
        const std::string chosen = "column " + std::to_string(++number);
        // Above its top row of holes, the column goes on up through the strip where the stone in
        // hand hovers over it.
        expectTarget(KeyWait::column, column, chosen, "the holes of " + chosen,
                     {true, true, false, true});
    }
    // The stone in hand, over column 1 as the move begins: the largest region of its colours (the
    // green rim of its shadow shows in pieces below and right of it).
    const std::vector<Region> green = regionsOf(ega, {colour::green, colour::lightGreen});
    ASSERT_FALSE(green.empty());
    const PixelBox stone = std::ranges::max(green, {}, &Region::pixels).box;
    const int middleX = (stone.left + stone.right) / 2;
    EXPECT_EQ(choiceAt(KeyWait::column, middleX, (stone.top + stone.bottom) / 2), "column 1");
    EXPECT_EQ(choiceAt(KeyWait::column, middleX, stone.top), "column 1");
    EXPECT_EQ(choiceAt(KeyWait::column, middleX, stone.top - 1), "nothing");
    EXPECT_EQ(choiceAt(KeyWait::column, stone.left - 1, stone.top), "nothing");
}

}  // namespace
}  // namespace kolumbra
