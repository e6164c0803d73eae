/*
 * Builds soak sessions, either from a seed or from a string of bytes that is decoded step by step.
 * Both ways go through ScriptWriter, which appends tokens to the session's script while counting
 * keys and adding up waits. Bursts stay outside the script and are tied to it by the number of
 * keys written so far. finish has to come last, because it turns those totals into the session's
 * time limit.
 */
#include "soak/session.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "soak/random.h"

namespace kolumbra::soak {

namespace {

// The keys the game reads somewhere: the title screen, the question, the move, the menu.
constexpr std::array<std::string_view, 19> gameKeys{
    "Left", "Right", "Up", "Down", "Enter", "Esc", "Space", "j", "J", "n",
    "N",    "4",     "6",  "8",    "2",     "H",   "P",     "K", "M"};
// Keys no screen of the game answers (the printable characters join them).
constexpr std::array<std::string_view, 12> otherKeys{"Tab", "Backspace", "F1", "F2", "F3", "F4",
                                                     "F5",  "F6",        "F7", "F8", "F9", "F10"};

// The printable characters but '#', which would start a comment.
constexpr int firstPrintable = 33;
// Codes 33 to 126 are 94 characters, less the '#'.
constexpr int printables = 93;
constexpr int lastSecondsBeforeMidnight = 60;
constexpr int secondsPerDay = 24 * 3600;
// Virtual time a session may spend per key (the longest effect lasts well under it) and in
// all before it counts as run away.
constexpr double busyAllowancePerKey_s = 30;
constexpr double busyAllowance_s = 120;

// Builds a session's script a token at a time.
class ScriptWriter {
  public:
    explicit ScriptWriter(Session& session) : session_(session) {}

    // The count must go up with each key token, since bursts are placed by it and the time limit
    // grows with it.
    void key(std::string_view token) {
        session_.script.append(token).push_back(' ');
        ++session_.scriptKeys;
    }
    void printable(int index) {
        const int character = firstPrintable + index;
        // Codes from '#' on move up by one to leave it out: index 1 gives '"', index 2 gives '$'
        // and index 92 gives '~'.
        key(std::string(1, static_cast<char>(character < '#' ? character : character + 1)));
    }
    void wait(double seconds) {
        char token[32];
        std::snprintf(token, sizeof token, "wait:%.2f ", seconds);
        session_.script += token;
        waited_s_ += seconds;
    }
    void finish() {
        // Ten keys and 5 s of waits allow 5 + 300 + 120 = 425 s. Burst keys add nothing to it.
        session_.maxSeconds =
            waited_s_ + busyAllowancePerKey_s * session_.scriptKeys + busyAllowance_s;
    }

  private:
    Session& session_;
    double waited_s_ = 0;
};

KeyEvent anyKey(Random& random) {
    // Only key value 0 carries a character code, any byte from 0 to 255; the others carry zero.
    const int key = random.below(static_cast<int>(Key::f10) + 1);
    return KeyEvent{static_cast<Key>(key),
                    key == 0 ? static_cast<std::uint8_t>(random.below(256)) : std::uint8_t{0}};
}

void addNoise(ScriptWriter& script, Random& random) {
    for (int count = 1 + random.below(6); count > 0; --count) {
        if (random.chance(60)) {
            script.key(gameKeys[static_cast<std::size_t>(random.below(gameKeys.size()))]);
        } else if (random.chance(50)) {
            script.key(otherKeys[static_cast<std::size_t>(random.below(otherKeys.size()))]);
        } else {
            script.printable(random.below(printables));
        }
    }
}

// Moves and menu choices as a player makes them, so that games are played to their end, the
// settings are changed and the program is seldom left at once.
void addPhrase(ScriptWriter& script, Session& session, Random& random, bool scriptOnly) {
    // The shares are 32 moves, 10 answers, 12 menu choices, 5 sideways choices, 15 noise, 18 waits
    // and 8 bursts in 100. With scriptOnly the bursts become waits, so that the script text holds
    // all the input.
    const int phrase = random.below(100);
    if (phrase < 32) {
        const char* direction = random.chance(50) ? "Left" : "Right";
        for (int steps = random.below(8); steps > 0; --steps) {
            script.key(direction);
        }
        if (random.chance(90)) {
            script.key("Down");
        }
    } else if (phrase < 42) {
        static constexpr std::array<std::string_view, 4> answers{"j", "J", "n", "N"};
        script.key(answers[static_cast<std::size_t>(random.below(answers.size()))]);
    } else if (phrase < 54) {
        if (random.chance(50)) {
            script.key("Esc");
        }
        const char* down = random.chance(80) ? "Down" : "2";
        for (int steps = random.below(9); steps > 0; --steps) {
            script.key(down);
        }
        script.key(random.chance(80) ? "Enter" : "Space");
    } else if (phrase < 59) {
        static constexpr std::array<std::string_view, 4> sideways{"Left", "Right", "4", "6"};
        for (int steps = random.below(4); steps > 0; --steps) {
            script.key(sideways[static_cast<std::size_t>(random.below(sideways.size()))]);
        }
        script.key("Enter");
    } else if (phrase < 74) {
        addNoise(script, random);
    } else if (phrase < 92 || scriptOnly) {
        // Half the waits last up to a second, three in ten up to 5 s and two in ten up to 17 s.
        const int length = random.below(10);
        script.wait(length < 5   ? random.between(0.05, 1)
                    : length < 8 ? random.between(1, 5)
                                 : random.between(5, 17));
    } else {
        // The burst's delay starts once as many keys have been typed as the script holds now; 0
        // means from the start of the session.
        Burst burst{session.scriptKeys, random.between(0, 1.5), {}};
        for (int count = 2 + random.below(24); count > 0; --count) {
            burst.keys.push_back(anyKey(random));
        }
        session.bursts.push_back(std::move(burst));
    }
}

}  // namespace

Session randomSession(std::uint64_t seed, int keys, bool scriptOnly) {
    Session session;
    session.seed = seed;
    Random random(seed);
    // One session in four starts at 86340 to 86399 s, within the last minute of the day, so that
    // midnight can pass while it runs.
    session.startOfDay_s = random.chance(25)
                               ? secondsPerDay - 1 - random.below(lastSecondsBeforeMidnight)
                               : random.below(secondsPerDay);
    ScriptWriter script(session);
    // A phrase may add several keys or none, so the session can end up with a few more than asked
    // for. As the loop stops once the count is reached, no wait or burst follows the last phrase
    // with keys.
    while (session.scriptKeys < keys) {
        addPhrase(script, session, random, scriptOnly);
    }
    script.finish();
    return session;
}

Session sessionFromBytes(std::span<const std::uint8_t> bytes) {
    Session session;
    ScriptWriter script(session);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const int step = bytes[at];
        if (step < 120) {
            // Byte 42, for example, is 42 % 19 = 4, Enter.
            script.key(gameKeys[static_cast<std::size_t>(step) % gameKeys.size()]);
        } else if (step < 200) {
            const int other = step - 120;
            if (other < static_cast<int>(otherKeys.size())) {
                script.key(otherKeys[static_cast<std::size_t>(other)]);
            } else {
                // Byte 132 is the first to get here, with index 0, and 199 the last, with index
                // 67.
                script.printable(other - static_cast<int>(otherKeys.size()));
            }
        } else if (step < 240) {
            // Bytes 200 to 239 wait from 0.4 to 16 s.
            script.wait(0.4 * (step - 199));
        } else {
            // A burst of the bytes that follow, read as any key at all.
            Burst burst{session.scriptKeys, 0.05 * (step - 240), {}};
            // Byte 243 asks for 5 keys after 0.15 s. If the input ends sooner the burst is
            // shorter, even empty.
            for (int count = 2 + step - 240; count > 0 && at + 1 < bytes.size(); --count) {
                // Moving at forward here uses the byte up, so the outer loop does not read it
                // again as a step.
                const std::uint8_t key = bytes[++at];
                burst.keys.push_back(key < 128 ? KeyEvent{Key::character, key}
                                               : KeyEvent{static_cast<Key>(1 + (key - 128) % 20)});
            }
            session.bursts.push_back(std::move(burst));
        }
    }
    script.finish();
    return session;
}

}  // namespace kolumbra::soak
