#pragma once

#include <string_view>
#include <vector>

namespace kolumbra {

enum class Articulation { normal, staccato, legato };

// The settings of the music notation; they carry over from one melody to the next.
struct MusicState {
    int octave = 4;   // 0-6
    int length = 4;   // default note length 1-64
    int tempo = 120;  // quarter notes per minute, 32-255
    Articulation articulation = Articulation::normal;
};

// One note or pause of a melody: it sounds for sound_s (a pause: frequency 0, sound_s 0) and the
// next one starts total_s after it started.
struct MusicEvent {
    int frequency_hz = 0;
    double sound_s = 0;
    double total_s = 0;
};

// Translates a melody in the music notation into its notes and pauses, updating the state as the
// string's commands say. Throws Failure on anything the notation does not allow; the state is
// left unchanged then.
std::vector<MusicEvent> parseMusic(std::string_view text, MusicState& state);

// The pitch of a note: semitone 0 (C) to 11 (B) in octave 0-6.
int notePitch_hz(int semitone, int octave);

}  // namespace kolumbra
