/*
 * Turns a melody string into notes and pauses timed in seconds. parseMusic hands the text and a
 * copy of the caller's settings to a parser, which reads from left to right with a single cursor.
 * A command either changes the copied settings, which then apply to the notes after it, or appends
 * an event to the list. The copy goes back to the caller once the whole text has been read; an
 * error leaves by exception before that, and the events collected so far are lost with the parser.
 */
#include "platform/music.h"

#include <array>
#include <optional>
#include <string>

#include "platform/failure.h"

namespace kolumbra {

namespace {

// The pitches of octave 6; lower octaves halve them.
constexpr std::array<int, 12> topOctavePitch_hz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                   5920, 6272, 6645, 7040, 7459, 7902};
// The pitch table belongs to this octave, so the two must change together.
constexpr int topOctave = 6;

// The semitone of each note letter A-G within its octave (C is 0).
constexpr std::array<int, 7> letterSemitone = {9, 11, 0, 2, 4, 5, 7};

constexpr int minLength = 1;
constexpr int maxLength = 64;
constexpr int minTempo = 32;
constexpr int maxTempo = 255;

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Walks a melody one command at a time.
class MusicParser {
  public:
    MusicParser(std::string_view text, MusicState state) : text_(text), state_(state) {}

    // Each command must leave the cursor just behind its last argument, because the loop takes the
    // next character that is not blank as a new command.
    std::vector<MusicEvent> run() {
        while (skipBlanks()) {
            command(upper(text_[at_++]));
        }
        // Moves the list out, so a parser serves for one melody; the settings stay readable
        // through state().
        return std::move(events_);
    }

    const MusicState& state() const { return state_; }

  private:
    void command(char c) {
        switch (c) {
            case 'A':
            case 'B':
            case 'C':
            case 'D':
            case 'E':
            case 'F':
            case 'G':
                note(c);
                break;
            case 'O':
                state_.octave = requiredNumber('O', 0, topOctave);
                break;
            case '>':
                // At either end of the octave range a step is ignored, whereas O with a number out
                // of range fails.
                if (state_.octave < topOctave) {
                    ++state_.octave;
                }
                break;
            case '<':
                if (state_.octave > 0) {
                    --state_.octave;
                }
                break;
            case 'L':
                state_.length = requiredNumber('L', minLength, maxLength);
                break;
            case 'T':
                state_.tempo = requiredNumber('T', minTempo, maxTempo);
                break;
            case 'P': {
                // The number must be read before duration_s looks for dots at the cursor. A pause
                // has no default length: P without a number fails.
                const int length = requiredNumber('P', minLength, maxLength);
                events_.push_back({0, 0, duration_s(length)});
                break;
            }
            case 'M':
                articulation();
                break;
            default:
                fail(std::string("unknown command '") + c + "'");
        }
    }

    // Reads what follows the letter in a fixed order: sharp or flat, length, dots. With the
    // initial settings "C#8." gives semitone 1 and a total of 0.25 + 0.125 = 0.375 s, of which
    // 7/8, about 0.328 s, sounds.
    void note(char letter) {
        int semitone = letterSemitone[static_cast<std::size_t>(letter - 'A')];
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '#')) {
            ++at_;
            // B sharp would be semitone 12 and C flat -1, both outside the pitch table. The other
            // letters stay within it: E sharp becomes 5, the same as F.
            if (letter == 'B') {
                fail("B cannot be sharpened");
            }
            ++semitone;
        } else if (at_ < text_.size() && text_[at_] == '-') {
            ++at_;
            if (letter == 'C') {
                fail("C cannot be flattened");
            }
            --semitone;
        }
        int length = state_.length;
        if (const std::optional<int> own = number()) {
            // The note's own length applies to this note alone and leaves the default as it was.
            // An explicit 0 fails here instead of dividing by zero in duration_s.
            length = checked(*own, letter, minLength, maxLength);
        }
        // duration_s consumes the dots, so it is called once and its result used twice.
        const double total_s = duration_s(length);
        events_.push_back(
            {notePitch_hz(semitone, state_.octave), total_s * soundingShare(), total_s});
    }

    void articulation() {
        // At the end of the text the NUL falls into the default case and fails. The L of "ML" is
        // consumed here and so is not taken for a length command.
        const char mode = at_ < text_.size() ? upper(text_[at_]) : '\0';
        switch (mode) {
            case 'N':
                state_.articulation = Articulation::normal;
                break;
            case 'S':
                state_.articulation = Articulation::staccato;
                break;
            case 'L':
                state_.articulation = Articulation::legato;
                break;
            default:
                fail("M must be followed by N, S or L");
        }
        ++at_;
    }

    // A note or pause of length n, stretched by the dots that follow it: each dot adds half of
    // what the one before it added.
    double duration_s(int length) {
        // A whole note is four quarter notes, hence 4 * 60 = 240 seconds divided by the tempo.
        // Length 4 at tempo 120 gives 240 / 480 = 0.5 s; two dots make it 0.5 + 0.25 + 0.125 =
        // 0.875 s.
        const double plain_s = 240.0 / (static_cast<double>(length) * state_.tempo);
        double total_s = plain_s;
        double addition_s = plain_s / 2;
        while (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            total_s += addition_s;
            addition_s /= 2;
        }
        return total_s;
    }

    // The rest of the note's total time is silence, which separates it from the next note; legato
    // leaves no gap.
    double soundingShare() const {
        switch (state_.articulation) {
            case Articulation::staccato:
                return 3.0 / 4.0;
            case Articulation::legato:
                return 1.0;
            case Articulation::normal:
                break;
        }
        return 7.0 / 8.0;
    }

    // The digits right after a command, if any.
    std::optional<int> number() {
        // No digits and the number 0 are different answers: a note without digits takes the
        // default length.
        if (at_ >= text_.size() || !isDigit(text_[at_])) {
            return std::nullopt;
        }
        int value = 0;
        // Digits are consumed even after the value has stopped growing, so the cursor does not
        // stop inside a number. The largest value reachable is 100000 * 10 + 9, which fits an int.
        while (at_ < text_.size() && isDigit(text_[at_])) {
            // Saturate: any value this large is out of every range anyway.
            value = value > 100000 ? value : value * 10 + (text_[at_] - '0');
            ++at_;
        }
        return value;
    }

    int requiredNumber(char command, int min, int max) {
        const std::optional<int> value = number();
        if (!value) {
            fail(std::string("a number must follow '") + command + "'");
        }
        return checked(*value, command, min, max);
    }

    // Both bounds are allowed values. For a note's own length the command named in the message is
    // the note letter.
    int checked(int value, char command, int min, int max) const {
        if (value < min || value > max) {
            fail(std::string("'") + command + "' takes " + std::to_string(min) + " to " +
                 std::to_string(max) + ", not " + std::to_string(value));
        }
        return value;
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw Failure("music \"" + std::string(text_) + "\": " + why);
    }

    // Moves past blanks; false at the end of the text.
    bool skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
            ++at_;
        }
        return at_ < text_.size();
    }

    // A view, not a copy: the caller's text must outlive the parser.
    std::string_view text_;
    // The next unread character; it may equal the text's size, so reads check it first.
    std::size_t at_ = 0;
    MusicState state_;
    std::vector<MusicEvent> events_;
};

}  // namespace

std::vector<MusicEvent> parseMusic(std::string_view text, MusicState& state) {
    // Work on a copy so that a melody with an error leaves the settings as they were.
    MusicParser parser(text, state);
    std::vector<MusicEvent> events = parser.run();
    state = parser.state();
    return events;
}

int notePitch_hz(int semitone, int octave) {
    if (semitone < 0 || semitone >= static_cast<int>(topOctavePitch_hz.size()) || octave < 0 ||
        octave > topOctave) {
        throw Failure("no note " + std::to_string(semitone) + " in octave " +
                      std::to_string(octave));
    }
    const int base_hz = topOctavePitch_hz[static_cast<std::size_t>(semitone)];
    const int shift = topOctave - octave;
    // Without this return the rounding term below would shift by -1, which is undefined.
    if (shift == 0) {
        return base_hz;
    }
    // Each octave down halves the pitch. Semitone 0 in octave 0 has shift 6: (4186 + 32) >> 6 =
    // 65.
    return (base_hz + (1 << (shift - 1))) >> shift;  // rounds half up
}

}  // namespace kolumbra
