#pragma once

#include <cstdint>

// The page's side of the browser host, written in JavaScript (page_library.js).
extern "C" {

// Sleeps for the time given while the page goes on; with wakeOnKey a key ends the sleep early.
void kolumbra_page_sleep(double milliseconds, bool wakeOnKey);
// Ends a sleep that a key may end, once the key's event is over.
void kolumbra_page_wake_for_key();

// Draws the pixels in the rectangle (x, y, changedWidth, changedHeight) of a picture of
// width x height pixels, RGBA bytes, into the canvas.
void kolumbra_page_show_picture(const std::uint32_t* pixels, int width, int height, int x, int y,
                                int changedWidth, int changedHeight);
void kolumbra_page_toggle_full_screen();
// Shows a line of text above the canvas.
void kolumbra_page_show_message(const char* text);
// The value of the page address's query parameter `name`, allocated with malloc; null without.
char* kolumbra_page_query(const char* name);
// The name of the palette the page's setting chose, allocated with malloc.
char* kolumbra_page_palette();
// Has the page tell the host of a new palette, through kolumbra_web_palette_changed; null stops.
void kolumbra_page_listen_for_palette(void* host);
// Shows the page's button that plays again; kolumbra_page_play_again_chosen says once it has
// been pressed, which also ends a sleep that a key may end.
void kolumbra_page_offer_play_again();
bool kolumbra_page_play_again_chosen();

// Hands the page's pointer events on the picture and its gamepads to the host, through
// kolumbra_web_pointer and kolumbra_web_pad; null stops.
void kolumbra_page_listen_for_inputs(void* host);

// Makes the audio context, unless there is one; inside a key's event, as browsers ask.
void kolumbra_page_start_audio();
// The audio context's sample rate, 0 while there is none.
int kolumbra_page_audio_sample_rate();
// Plays mono samples (16-bit, at the context's rate) from host time start_s on; now_s is the
// host time of the call.
void kolumbra_page_play_sound(double now_s, double start_s, const std::int16_t* samples, int count);
// Stops at host time at_s whatever still sounds then.
void kolumbra_page_cut_sound(double at_s);
}
