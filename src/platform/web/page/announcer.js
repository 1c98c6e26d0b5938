// What a screen reader says of the game: the questions the game puts and the score, in a live
// region, since the screen itself is only pixels.
'use strict';

window.QuintarPage = window.QuintarPage || {};

QuintarPage.announcer = function (region) {
  // The score seen since the last question: a game's end is heard as its score, then the question.
  let newScore = null;
  return {
    question(text) {
      region.textContent = (newScore === null ? '' : 'Score ' + newScore + '. ') + text;
      newScore = null;
    },
    score(text) {
      newScore = text;
      region.textContent = 'Score ' + text;
    },
  };
};
