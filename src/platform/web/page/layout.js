// The part that shows, the terminal's 80 x 25 or the screen's 640 x 480, as large as the window
// allows, centred, with nothing to scroll.
'use strict';

window.QuintarPage = window.QuintarPage || {};

(function () {
  const kWidth = 640;
  const kHeight = 480;
  const kSmallestFont = 4;

  // The screen's size in device pixels for an area of this many. A whole scale of at least 2
  // where one fits, sharp: every pixel of the game the same square of device pixels. Below that
  // no sharp scale fills the area (1.5 drew every other pixel wider, a wall 4 pixels wide beside
  // one of 5), so the picture takes the largest size that fits, of whole device pixels and the
  // screen's shape, drawn smoothly so that no line is lost or thickened.
  QuintarPage.screenFit = function (areaWidth, areaHeight) {
    const fits = Math.min(areaWidth / kWidth, areaHeight / kHeight);
    if (fits >= 2) {
      const scale = Math.floor(fits);
      return {width: kWidth * scale, height: kHeight * scale, scale, smooth: false};
    }
    // A multiple of 4 x 3 device pixels keeps the shape exact.
    const scale = Math.max(1, Math.floor(fits * kWidth / 4)) * 4 / kWidth;
    return {width: kWidth * scale, height: kHeight * scale, scale, smooth: scale !== 1};
  };

  // `area`: the element whose box the part fills.
  QuintarPage.fitToWindow = function ({area, canvas, terminal, terminalElement}) {
    let lastTerminalBox = '';

    function fitScreen(width, height, ratio) {
      const fit = QuintarPage.screenFit(Math.floor(width * ratio), Math.floor(height * ratio));
      canvas.style.width = fit.width / ratio + 'px';
      canvas.style.height = fit.height / ratio + 'px';
      canvas.style.imageRendering = fit.smooth ? 'auto' : 'pixelated';
    }

    // The terminal's font in whole pixels, at which all 80 x 25 cells fit: the size in proportion,
    // rounded down, then a pixel smaller while the cells, which do not grow quite in proportion,
    // still overflow. Each size costs the terminal a new measure of its glyphs, so few are tried.
    function fitTerminal(width, height) {
      const box = width + 'x' + height;
      const cells = terminalElement.querySelector('.xterm-screen');
      if (box === lastTerminalBox || !cells) return;
      const measure = () => cells.getBoundingClientRect();
      const fits = (shown) => shown.width <= width && shown.height <= height;
      const first = measure();
      if (first.width === 0 || first.height === 0) return;  // not shown now
      let size = Math.max(kSmallestFont, Math.floor(
          terminal.options.fontSize * Math.min(width / first.width, height / first.height)));
      if (size !== terminal.options.fontSize) terminal.options.fontSize = size;
      while (!fits(measure()) && size > kSmallestFont) terminal.options.fontSize = --size;
      lastTerminalBox = box;
    }

    function fit() {
      const box = area.getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      fitScreen(box.width, box.height, ratio);
      fitTerminal(Math.floor(box.width), Math.floor(box.height));
    }

    // A phone's keyboard that covers the page instead of making the window smaller (only the
    // visual viewport shrinks): the page takes the part still seen, so that the screen, with the
    // name being typed on it, stays above the keyboard. A pinch zoom changes nothing here.
    const visible = window.visualViewport;
    function fitToVisible() {
      const seen = visible.height * visible.scale;
      const covered = seen < innerHeight - 1;
      document.body.style.height = covered ? seen + 'px' : '';
      if (covered) window.scrollTo(0, 0);
    }

    window.addEventListener('resize', fit);
    if (window.ResizeObserver) new ResizeObserver(fit).observe(area);
    if (visible) visible.addEventListener('resize', fitToVisible);
    return {fit};
  };
})();
