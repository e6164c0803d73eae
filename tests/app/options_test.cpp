// The table of options against the manual page, which lists them by hand.
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/time_of_day.h"

namespace kolumbra {
namespace {

// The manual's headings of its option sections, and the runs each stands for.
const std::map<std::string, Runs> sections{
    {"In the window", Runs::window},
    {"In the window and in scripted runs", Runs::windowOrScripted},
    {"In scripted runs", Runs::scripted},
    {"Other", Runs::insteadOfARun},
};

using Listed = std::set<std::pair<std::string, Runs>>;

// Every option the manual describes (the names in the first line after each .TP), with the
// section it is in.
Listed listedInManual() {
    std::ifstream page(KOLUMBRA_MAN_PAGE);
    Listed listed;
    bool inOptions = false;
    const Runs* section = nullptr;
    bool term = false;
    const std::regex optionName(R"(\\-\\-[a-z]+(\\-[a-z]+)*|\\-h\b)");
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH ")) {
            inOptions = line == ".SH OPTIONS";
            section = nullptr;
        } else if (inOptions && line.starts_with(".SS ")) {
            const auto found = sections.find(line.substr(4));
            EXPECT_NE(found, sections.end()) << "a section of its own: " << line;
            section = found == sections.end() ? nullptr : &found->second;
        } else if (inOptions && line == ".TP") {
            term = true;
        } else if (term) {
            term = false;
            for (std::sregex_iterator at(line.begin(), line.end(), optionName), end; at != end;
                 ++at) {
                std::string name = (*at)[0].str();
                name.erase(std::remove(name.begin(), name.end(), '\\'), name.end());
                EXPECT_NE(section, nullptr) << name << " outside the option sections";
                listed.insert({name, section != nullptr ? *section : Runs::insteadOfARun});
            }
        }
    }
    return listed;
}

TEST(Options, TheManualListsEveryOptionOfTheTableWhereItApplies) {
    Listed inTable;
    for (const CommandLineOption& option : optionTable()) {
        inTable.insert({std::string(option.name), option.runs});
        if (!option.alias.empty()) {
            inTable.insert({std::string(option.alias), option.runs});
        }
    }
    const Listed inManual = listedInManual();
    for (const auto& [name, runs] : inTable) {
        EXPECT_TRUE(inManual.contains({name, runs}))
            << name << " is missing from the manual or in another section";
    }
    for (const auto& [name, runs] : inManual) {
        EXPECT_TRUE(inTable.contains({name, runs})) << name << " is in the manual only";
    }
}

std::string sizeText(int width_px, int height_px) {
    return std::to_string(width_px) + "x" + std::to_string(height_px);
}

// The window's sizes and a run's longest time, as the code checks them, in --help and in the
// manual, whose lines are joined here as a reader sees them.
TEST(Options, TheHelpAndTheManualStateTheLimitsTheCodeChecks) {
    std::ifstream page(KOLUMBRA_MAN_PAGE);
    std::stringstream read;
    read << page.rdbuf();
    std::string manual = read.str();
    std::replace(manual.begin(), manual.end(), '\n', ' ');
    std::string help = usage();
    help = std::regex_replace(help, std::regex("\n +"), " ");
    const std::string limits[] = {
        "from " + sizeText(WindowSettings::smallestWidth_px, WindowSettings::smallestHeight_px) +
            " to " + sizeText(WindowSettings::largestWidth_px, WindowSettings::largestHeight_px),
        "up to " + sizeText(WindowSettings::preferredWidth_px, WindowSettings::preferredHeight_px),
        "at most " + std::to_string(static_cast<int>(secondsPerDay)),
    };
    for (const std::string& limit : limits) {
        EXPECT_NE(manual.find(limit), std::string::npos) << "the manual does not say " << limit;
        EXPECT_NE(help.find(limit), std::string::npos) << "--help does not say " << limit;
    }
}

}  // namespace
}  // namespace kolumbra
