// The speaker: one square-wave oscillator behind a gain that fades each change in and out over a
// millisecond, as the desktop's speaker does. Tones play a little later than the game made them,
// each at its own moment, so that each keeps its length. A running audio context keeps the
// browser's audio threads busy even when silent, so it rests after a short silence and wakes for
// the next tone, which the delay leaves room for; when the run is over it is closed.
'use strict';

window.QuintarPage = window.QuintarPage || {};

(function () {
  // `clock.now()`: the game's clock, in milliseconds.
  QuintarPage.speaker = function ({clock}) {
    const kDelay = 0.05;
    // The silence, in milliseconds, after which the audio context rests.
    const kRestAfter = 1000;
    // Changes made while the context wakes are played once it runs; a context that takes longer
    // than this (the browser refuses sound) loses them, and the game plays on silent meanwhile.
    const kLongestWake = 1000;
    // The audio clock less the page's is taken again in a silence only when it has moved more
    // than this, in seconds, so that no tone is cut or stretched by the clocks' slow drift; and
    // only once the tones scheduled have played: a tone that follows another at once (the closing
    // jingle's) taken earlier would start before the tone before it fades out, which then
    // silences it.
    const kResync = 0.02;

    let level = 0;
    let ramp = 0;
    let context = null;
    let oscillator = null;
    let gain = null;
    let sounding = 0;
    let offset = null;
    // The audio clock's time of the last change scheduled.
    let scheduledUntil = 0;
    let resting = false;
    let wakingSince = null;
    let waiting = [];
    let restTimer = 0;
    let hidden = false;
    let finished = false;

    // The audio clock's time for a moment of the game's clock, `kDelay` later. The clocks'
    // difference is taken once and kept while a tone sounds.
    function audioTime(atMilliseconds) {
      const now = context.currentTime - clock.now() / 1000;
      const silent = sounding === 0 && context.currentTime >= scheduledUntil;
      if (offset === null || (silent && Math.abs(now - offset) > kResync)) offset = now;
      return atMilliseconds / 1000 + offset + kDelay;
    }

    function play(hertz, atMilliseconds) {
      if (hertz === sounding) return;
      let when = audioTime(atMilliseconds);
      // A tone that would start in the past (the context woke late) starts now, and everything
      // up to the next silence moves with it, so that it keeps its length.
      const late = context.currentTime - when;
      if (late > 0 && sounding === 0) offset += late;
      when = Math.max(when, context.currentTime);
      const gainValue = gain.gain;
      if (sounding !== 0) {
        gainValue.setValueAtTime(level, when);
        when += ramp;
        gainValue.linearRampToValueAtTime(0, when);
      }
      sounding = hertz;
      scheduledUntil = when;
      if (hertz === 0) {
        restSoon();
        return;
      }
      clearTimeout(restTimer);
      oscillator.frequency.setValueAtTime(Math.min(hertz, context.sampleRate / 2), when);
      gainValue.setValueAtTime(0, when);
      gainValue.linearRampToValueAtTime(level, when + ramp);
      scheduledUntil = when + ramp;
    }

    function restSoon() {
      clearTimeout(restTimer);
      restTimer = setTimeout(rest, kRestAfter);
    }

    function rest() {
      clearTimeout(restTimer);
      if (context === null || resting || wakingSince !== null) return;
      resting = true;
      context.suspend().catch(function () {});
    }

    // `later`: the context is resumed once the game gives the thread back, not within the tone
    // that wakes it: the audio threads starting up take a core, while the game spins the tone's
    // pause (a thump's is that short) and would be put aside.
    function wake(later) {
      if (context === null || wakingSince !== null) return;
      resting = false;
      wakingSince = clock.now();
      if (later) {
        queueMicrotask(resumeContext);
      } else {
        resumeContext();
      }
    }

    function resumeContext() {
      if (context === null) return;
      context.resume().then(function () {
        const late = clock.now() - wakingSince > kLongestWake;
        wakingSince = null;
        const changes = waiting;
        waiting = [];
        if (context === null) return;
        if (!late) for (const [hertz, at] of changes) play(hertz, at);
        if (hidden) {
          rest();
        } else if (sounding === 0) {
          restSoon();
        }
      }, function () {
        wakingSince = null;
        waiting = [];
      });
    }

    return {
      // The desktop's loudness and fades, from the game's module once it runs.
      shape(gainLevel, rampSeconds) {
        level = gainLevel;
        ramp = rampSeconds;
      },
      // Browsers allow sound only after a key: the first one makes the context.
      start() {
        if (context !== null || finished || typeof AudioContext === 'undefined') return;
        try {
          context = new AudioContext();
          oscillator = context.createOscillator();
          oscillator.type = 'square';
          gain = context.createGain();
          gain.gain.value = 0;
          oscillator.connect(gain).connect(context.destination);
          oscillator.start();
        } catch (e) {
          context = null;  // no sound at all: the game plays silent
          return;
        }
        wake();
      },
      change(hertz, atMilliseconds) {
        if (context === null) return;
        if (!resting && wakingSince === null) {
          play(hertz, atMilliseconds);
          return;
        }
        wake(true);
        if (clock.now() - wakingSince <= kLongestWake) waiting.push([hertz, atMilliseconds]);
      },
      // Hidden, the audio clock stands still with the game's, and a tone goes on when shown.
      pause() {
        hidden = true;
        rest();
      },
      resume() {
        hidden = false;
        if (sounding !== 0) wake();
      },
      // The run is over: no tone comes any more.
      finish() {
        finished = true;
        clearTimeout(restTimer);
        waiting = [];
        if (context !== null) context.close().catch(function () {});
        context = null;
      },
    };
  };
})();
