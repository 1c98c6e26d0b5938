// One focus for the whole page: wherever the player clicks, the keys go to the game, to the part
// that shows (the terminal or the screen); no game key scrolls the page. The browser keeps its own
// keys (Tab moves on, the function keys, Ctrl and Alt shortcuts), and Alt+Enter, anywhere, puts
// the whole game in full screen or takes it out.
'use strict';

window.QuintarPage = window.QuintarPage || {};

(function () {
  // Keys the browser or the player's system acts on, never the game's.
  function isBrowserKey(event) {
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) return true;
    if (/^F([1-9]|1[0-9]|2[0-4])$/.test(event.key)) return true;
    // AltGr types characters on many keyboards, and the browser reports it as Ctrl+Alt.
    if (event.getModifierState && event.getModifierState('AltGraph')) return false;
    return event.ctrlKey || event.metaKey || event.altKey;
  }

  // Elements that take clicks and keys of their own.
  function isControl(element) {
    return element instanceof Element && element.closest('button, input, a, select, textarea') !== null;
  }

  // `game`: the element that goes full screen; `bar`: the one that holds the page's controls;
  // `target()`: the element that should have the keys now; `pressKey(event)`: gives a key-down to
  // the game, true when the game took it; `togglesFullScreen(event)`: true for the key that
  // switches the full screen.
  QuintarPage.oneFocus = function ({game, bar, target, ownKeys, pressKey, togglesFullScreen,
                                    onFullScreenChange}) {
    function refocus() {
      const element = target();
      if (element && document.activeElement !== element) element.focus({preventScroll: true});
    }

    function toggleFullScreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function () {});
      } else if (game.requestFullscreen) {
        game.requestFullscreen().catch(function () {});
      }
      refocus();
    }

    document.addEventListener('keydown', function (event) {
      if (togglesFullScreen(event)) {
        event.preventDefault();
        event.stopImmediatePropagation();
        if (!event.repeat) toggleFullScreen();
        return;
      }
      if (isBrowserKey(event)) {
        // Nothing below sees it, so the terminal sends no code and the canvas takes nothing.
        event.stopImmediatePropagation();
        return;
      }
      // The terminal, the canvas and the name field read their keys themselves.
      if (ownKeys(event.target)) return;
      // A button or a link keeps Enter and Space; every other key goes on to the game.
      if (isControl(event.target) && (event.key === 'Enter' || event.key === ' ')) return;
      if (pressKey(event)) {
        event.preventDefault();
        refocus();
      }
    }, true);

    // A click beside the game leaves the focus where the keys go; the terminal's own clicks
    // (selecting text) and the page's buttons stay theirs.
    document.addEventListener('mousedown', function (event) {
      if (isControl(event.target) || ownKeys(event.target)) return;
      if (event.target instanceof Element && event.target.closest('.xterm')) return;
      event.preventDefault();
      refocus();
    }, true);

    // A control of the bar, once used (clicked, or pressed with Enter or Space), gives the keys
    // back: it would keep Enter and Space, the drop among them, and a file dialog cancelled
    // leaves the focus on the button that opened it.
    bar.addEventListener('click', function (event) {
      if (isControl(event.target)) refocus();
    });

    document.addEventListener('fullscreenchange', function () {
      onFullScreenChange();
      refocus();
    });

    return {toggleFullScreen, refocus};
  };
})();
