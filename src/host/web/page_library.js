// The page's side of the browser host (declared in page.h): sleeping, the canvas and the speaker
// through Web Audio. The page gives Module.canvas, Module.showMessage, Module.palette (the name
// of the colours it shows the game in) and Module.offerPlayAgain(playAgain), and may give
// Module.soundStarted, called once when the browser first plays sound; while the program waits
// for a key, Module.awaitingKey is true. The page calls Module.paletteChanged, while the program
// runs, when Module.palette has changed.
mergeInto(LibraryManager.library, {
    $kolumbraPage: {
        endSleepForKey: null,
        turns: null,    // a channel to wait for a turn of the event loop with
        picture: null,  // the canvas's 2d context
        playAgain: false,
    },

    // Browsers hold a timer set from a timer's callback back to at least 4 ms. A sleep that
    // must end on time (an animation's next step) takes its last 4 ms in turns of the event
    // loop instead, which the page's drawing and input go on between; a wait for a key may
    // end a millisecond late, which nobody sees.
    kolumbra_page_sleep__deps: ['$kolumbraPage', '$Asyncify'],
    kolumbra_page_sleep: function (milliseconds, wakeOnKey) {
        var timerHoldBack_ms = 4;
        var page = kolumbraPage;
        return Asyncify.handleSleep(function (wakeUp) {
            var deadline_ms = performance.now() + milliseconds;
            var done = false;
            var timer = null;
            function end() {
                if (done) return;
                done = true;
                clearTimeout(timer);
                page.endSleepForKey = null;
                Module['awaitingKey'] = false;
                wakeUp();
            }
            function untilDeadline() {
                if (performance.now() >= deadline_ms) {
                    end();
                } else {
                    if (!page.turns) {
                        page.turns = new MessageChannel();
                    }
                    page.turns.port1.onmessage = untilDeadline;
                    page.turns.port2.postMessage(null);
                }
            }
            if (wakeOnKey) {
                timer = setTimeout(end, Math.ceil(milliseconds));
                page.endSleepForKey = end;
                Module['awaitingKey'] = true;
            } else if (milliseconds > timerHoldBack_ms) {
                timer = setTimeout(untilDeadline, milliseconds - timerHoldBack_ms);
            } else {
                untilDeadline();
            }
        });
    },

    kolumbra_page_wake_for_key__deps: ['$kolumbraPage'],
    kolumbra_page_wake_for_key: function () {
        var end = kolumbraPage.endSleepForKey;
        if (end) {
            kolumbraPage.endSleepForKey = null;
            Module['awaitingKey'] = false;
            // The program goes on after the key's event, not inside it.
            Promise.resolve().then(end);
        }
    },

    // The mouse, fingers and gamepads, handed to the host as they come: pointer events on the
    // canvas, in the picture's pixels; and while a gamepad is connected, a look at it at each
    // frame the browser draws (none while there is none).
    $kolumbraInputs: {
        host: 0,
        listening: false,
        heldTimer: null,
        lookingAtPads: false,
    },

    kolumbra_page_listen_for_inputs__deps: ['$kolumbraInputs', 'kolumbra_web_pointer',
                                            'kolumbra_web_pad'],
    kolumbra_page_listen_for_inputs: function (host) {
        var inputs = kolumbraInputs;
        inputs.host = host;
        if (!host || inputs.listening) return;
        inputs.listening = true;
        var canvas = Module['canvas'];
        // The host's PointerPhase.
        var phases = {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3};
        var held = 4;
        function give(phase, touch, button, clientX, clientY, time_ms) {
            var area = canvas.getBoundingClientRect();
            var x = Math.floor((clientX - area.left) * canvas.width / area.width);
            var y = Math.floor((clientY - area.top) * canvas.height / area.height);
            return inputs.host ? _kolumbra_web_pointer(inputs.host, phase, touch, button, x, y,
                                                       time_ms) : 0;
        }
        function onPointer(event) {
            if (!event.isPrimary) return;
            var phase = phases[event.type];
            var touch = event.pointerType === 'touch' ? 1 : 0;
            if (phase !== phases.pointermove) {
                clearTimeout(inputs.heldTimer);
                inputs.heldTimer = null;
            }
            var heldAfter_ms = give(phase, touch, event.button, event.clientX, event.clientY,
                                    event.timeStamp);
            if (heldAfter_ms > 0) {
                var clientX = event.clientX;
                var clientY = event.clientY;
                inputs.heldTimer = setTimeout(function () {
                    inputs.heldTimer = null;
                    give(held, touch, 0, clientX, clientY, performance.now());
                }, heldAfter_ms);
            }
            if (phase !== phases.pointermove) event.preventDefault();
        }
        Object.keys(phases).forEach(function (type) {
            canvas.addEventListener(type, onPointer);
        });
        canvas.addEventListener('contextmenu', function (event) {
            event.preventDefault();
        });

        function connectedPad() {
            var pads = navigator.getGamepads ? navigator.getGamepads() : [];
            for (var i = 0; i < pads.length; ++i) {
                if (pads[i] && pads[i].connected) return pads[i];
            }
            return null;
        }
        function lookAtPad() {
            var pad = connectedPad();
            var pressed = 0;
            if (pad) {
                for (var b = 0; b < Math.min(pad.buttons.length, 32); ++b) {
                    if (pad.buttons[b].pressed) pressed |= 1 << b;
                }
            }
            if (inputs.host) {
                _kolumbra_web_pad(inputs.host, pressed, pad && pad.axes[0] || 0,
                                  pad && pad.axes[1] || 0, performance.now());
            }
            inputs.lookingAtPads = pad !== null;
            if (pad) requestAnimationFrame(lookAtPad);
        }
        function startLookingAtPads() {
            if (!inputs.lookingAtPads) lookAtPad();
        }
        window.addEventListener('gamepadconnected', startLookingAtPads);
        startLookingAtPads();
    },

    kolumbra_page_palette: function () {
        return allocateUTF8(Module['palette'] || 'ega');
    },

    kolumbra_page_listen_for_palette__deps: ['kolumbra_web_palette_changed'],
    kolumbra_page_listen_for_palette: function (host) {
        Module['paletteChanged'] = host ? function () {
            _kolumbra_web_palette_changed(host);
        } : null;
    },

    kolumbra_page_offer_play_again__deps: ['$kolumbraPage', 'kolumbra_page_wake_for_key'],
    kolumbra_page_offer_play_again: function () {
        kolumbraPage.playAgain = false;
        Module['offerPlayAgain'](function () {
            kolumbraPage.playAgain = true;
            _kolumbra_page_wake_for_key();
        });
    },

    kolumbra_page_play_again_chosen__deps: ['$kolumbraPage'],
    kolumbra_page_play_again_chosen: function () {
        return kolumbraPage.playAgain;
    },

    kolumbra_page_show_picture__deps: ['$kolumbraPage'],
    kolumbra_page_show_picture: function (pixels, width, height, x, y, changedWidth,
                                          changedHeight) {
        if (!kolumbraPage.picture) {
            kolumbraPage.picture = Module['canvas'].getContext('2d', {alpha: false});
        }
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
        kolumbraPage.picture.putImageData(new ImageData(bytes, width, height), 0, 0, x, y,
                                          changedWidth, changedHeight);
    },

    kolumbra_page_toggle_full_screen: function () {
        var request = document.fullscreenElement ? document.exitFullscreen()
                                                 : document.documentElement.requestFullscreen();
        request.catch(function (error) {
            Module['showMessage']('No full screen: ' + error.message);
        });
    },

    kolumbra_page_show_message: function (text) {
        Module['showMessage'](UTF8ToString(text));
    },

    kolumbra_page_query: function (name) {
        var value = new URLSearchParams(location.search).get(UTF8ToString(name));
        return value === null ? 0 : allocateUTF8(value);
    },

    // The speaker. The audio context is suspended after two seconds of silence, so that an idle
    // page costs nothing here, and resumed for the next tone; tones made while it resumes wait
    // for it.
    $kolumbraSpeaker: {
        audio: null,
        refused: false,
        suspended: false,
        sounds: [],      // scheduled or sounding: {samples, start_s, stop_s, node, end_s}
        waiting: [],     // made while the context resumes
        offset_s: null,  // audio context time less host time
        hostFromPerformance_s: 0,
        restTimer: null,

        schedule: function (sound) {
            var speaker = kolumbraSpeaker;
            var audio = speaker.audio;
            // A sound started now must still lie ahead of what the browser renders.
            var lead_s = 0.03;
            // The two clocks part slowly; the sound is put back in place only while nothing
            // sounds, and only when it is off by more than the jitter of reading the audio clock.
            // The first sound after a silence is heard whole, even when the context took its time
            // to resume: the tones after it keep their distance to it.
            if (speaker.sounds.length === 0) {
                var now_s = performance.now() / 1000 + speaker.hostFromPerformance_s;
                var wanted_s = audio.currentTime + lead_s - Math.min(now_s, sound.start_s);
                if (speaker.offset_s === null || Math.abs(wanted_s - speaker.offset_s) > 0.005) {
                    speaker.offset_s = wanted_s;
                }
            }
            var duration_s = sound.samples.length / audio.sampleRate;
            // Come too late, a sound starts part-way in, so that it stays in time with the picture.
            var late_s = audio.currentTime - (sound.start_s + speaker.offset_s);
            if (late_s >= Math.min(duration_s, sound.stop_s - sound.start_s)) return;
            var buffer = audio.createBuffer(1, sound.samples.length, audio.sampleRate);
            buffer.copyToChannel(sound.samples, 0);
            var node = audio.createBufferSource();
            node.buffer = buffer;
            node.connect(audio.destination);
            if (late_s > 0) {
                node.start(0, late_s);
            } else {
                node.start(sound.start_s + speaker.offset_s);
            }
            if (sound.stop_s < Infinity) node.stop(Math.max(0, sound.stop_s + speaker.offset_s));
            sound.node = node;
            sound.end_s = sound.start_s + duration_s;
            speaker.sounds.push(sound);
            node.onended = function () {
                speaker.sounds.splice(speaker.sounds.indexOf(sound), 1);
                if (speaker.sounds.length === 0 && speaker.waiting.length === 0) {
                    speaker.restTimer = setTimeout(speaker.rest, 2000);
                }
            };
        },

        rest: function () {
            kolumbraSpeaker.restTimer = null;
            kolumbraSpeaker.suspended = true;
            kolumbraSpeaker.audio.suspend();
        },
    },

    kolumbra_page_start_audio__deps: ['$kolumbraSpeaker'],
    kolumbra_page_start_audio: function () {
        var speaker = kolumbraSpeaker;
        if (speaker.audio || speaker.refused) return;
        var AudioContextType = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextType) {
            speaker.refused = true;  // the page has said so
            return;
        }
        try {
            speaker.audio = new AudioContextType({latencyHint: 'interactive'});
            speaker.suspended = speaker.audio.state !== 'running';
            speaker.restTimer = setTimeout(speaker.rest, 2000);
            // The page says once when the browser first plays its sound.
            var audio = speaker.audio;
            audio.onstatechange = function () {
                if (audio.state !== 'running') return;
                audio.onstatechange = null;
                if (Module['soundStarted']) Module['soundStarted']();
            };
            audio.onstatechange();
        } catch (error) {
            speaker.refused = true;
            Module['showMessage']('No sound: the browser refused to play audio (' + error.message + ').');
        }
    },

    kolumbra_page_audio_sample_rate__deps: ['$kolumbraSpeaker'],
    kolumbra_page_audio_sample_rate: function () {
        return kolumbraSpeaker.audio ? kolumbraSpeaker.audio.sampleRate : 0;
    },

    kolumbra_page_play_sound__deps: ['$kolumbraSpeaker'],
    kolumbra_page_play_sound: function (now_s, start_s, samples, count) {
        var speaker = kolumbraSpeaker;
        speaker.hostFromPerformance_s = now_s - performance.now() / 1000;
        clearTimeout(speaker.restTimer);
        speaker.restTimer = null;
        var sound = {samples: new Float32Array(count), start_s: start_s, stop_s: Infinity};
        var first = samples >> 1;
        for (var i = 0; i < count; ++i) sound.samples[i] = HEAP16[first + i] / 32768;
        if (!speaker.suspended) {
            speaker.schedule(sound);
            return;
        }
        speaker.waiting.push(sound);
        if (speaker.waiting.length === 1) {
            speaker.audio.resume().then(function () {
                speaker.suspended = false;
                speaker.waiting.splice(0).forEach(speaker.schedule);
            });
        }
    },

    kolumbra_page_cut_sound__deps: ['$kolumbraSpeaker'],
    kolumbra_page_cut_sound: function (at_s) {
        var speaker = kolumbraSpeaker;
        speaker.sounds.forEach(function (sound) {
            if (sound.end_s > at_s) sound.node.stop(Math.max(0, at_s + speaker.offset_s));
        });
        speaker.waiting.forEach(function (sound) {
            sound.stop_s = Math.min(sound.stop_s, at_s);
        });
    },
});
