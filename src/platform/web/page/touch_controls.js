// Controls for a player without a keyboard: buttons for the keys the game reads at this moment
// (the digits of a level, shift, turn, drop and ESC in play, yes and no, Enter) and a field that
// brings up the phone's own keyboard for a name. Shown on a device with a touch screen.
'use strict';

window.QuintarPage = window.QuintarPage || {};

(function () {
  // A shift held down goes on shifting, as a held key repeats.
  const kRepeatDelay = 300;
  const kRepeatInterval = 90;

  function hasTouch() {
    return navigator.maxTouchPoints > 0 ||
           (window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches);
  }

  // `game`: the element whose data-keys attribute says which buttons show; `pressKey(key)`: one
  // key, by the name a key-down event gives it; `refocus()`: the keys back to the game.
  QuintarPage.touchControls = function ({game, panels, nameField, pressKey, refocus}) {
    let repeat = 0;

    function stopRepeat() {
      clearTimeout(repeat);
      repeat = 0;
    }

    function show(touch) {
      game.classList.toggle('touch', touch);
      // The bar's controls take a thumb's size too (page.css).
      document.documentElement.classList.toggle('touch', touch);
      for (const panel of panels) panel.hidden = !touch;
    }
    show(hasTouch());
    // A touch screen that did not say so at the start shows itself at its first touch.
    window.addEventListener('touchstart', function () { show(true); }, {passive: true, once: true});

    // What the phone's keyboard typed into the field and the game has not had yet: a word it is
    // still composing. Given as it stands, and the field emptied, so the game's screen shows it.
    function giveTyped() {
      const typed = nameField.value;
      nameField.value = '';
      for (const character of typed) pressKey(character);
    }

    for (const button of game.querySelectorAll('button[data-key]')) {
      const key = button.dataset.key;
      button.addEventListener('pointerdown', function (event) {
        // The focus stays with the game and the phone's keyboard stays closed.
        event.preventDefault();
        stopRepeat();
        // A word the phone's keyboard is composing is part of the name before Enter ends it.
        giveTyped();
        pressKey(key);
        if (button.dataset.repeat !== undefined) {
          const again = function () {
            pressKey(key);
            repeat = setTimeout(again, kRepeatInterval);
          };
          repeat = setTimeout(again, kRepeatDelay);
        }
      });
      for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
        button.addEventListener(end, stopRepeat);
      }
      // A button pressed from the keyboard (Enter, Space) gives its key once.
      button.addEventListener('click', function (event) {
        if (event.detail === 0) pressKey(key);
      });
    }

    // The phone's keyboard types into the field; each character goes on to the game as typed
    // (a composed word once it is done), and the field stays empty.
    nameField.addEventListener('input', function (event) {
      if (!event.isComposing) giveTyped();
    });
    nameField.addEventListener('compositionend', giveTyped);
    nameField.addEventListener('keydown', function (event) {
      // Characters come as input; Enter, Backspace and the other named keys come only here.
      if (event.key.length > 1 && event.key !== 'Unidentified' && event.key !== 'Process' &&
          !event.isComposing && !event.ctrlKey && !event.metaKey && !event.altKey) {
        event.preventDefault();
        pressKey(event.key);
      }
    });

    return {
      // The moment's keys, from the game's moment.
      offer(keys) {
        stopRepeat();
        game.dataset.keys = keys;
        if (keys !== 'name' && document.activeElement === nameField) {
          nameField.blur();
          refocus();
        }
      },
    };
  };
})();
