// Recorded games on the page: the last run's record is kept in the browser's storage and offered
// for download; a record dropped on the page or opened with the button is watched, in a fresh
// start of the page (a run in play ends as a reload ends it, its scores saved).
'use strict';

(function () {
  const kLastRecord = 'quintar-last-record';
  // Carried over the reload that starts the replay, with the file's name; read once.
  const kOpenedRecord = 'quintar-opened-record';
  const kOpenedName = 'quintar-opened-record-name';

  const status = document.getElementById('status');
  const open = document.createElement('button');
  open.type = 'button';
  open.id = 'open-record';
  open.textContent = 'Open a record';
  open.title = 'Watch a recorded game (or drop its file on the page)';
  const chooser = document.createElement('input');
  chooser.type = 'file';
  chooser.id = 'record-file';
  chooser.accept = '.rec,text/plain';
  chooser.hidden = true;
  const download = document.createElement('a');
  download.id = 'download-record';
  download.textContent = 'Download the record';
  download.download = 'quintar.rec';
  download.hidden = true;
  // Before the page's own buttons, so that the one next to the game stays the full-screen one.
  document.getElementById('full-screen').before(open, chooser, download);

  function offer(text) {
    if (download.href) URL.revokeObjectURL(download.href);
    download.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    download.hidden = false;
  }

  // `storage`: the name of the page's storage, which a browser that keeps no site data refuses
  // even to name.
  function stored(storage, key) {
    try {
      return window[storage].getItem(key);
    } catch (e) {
      return null;  // no storage here: nothing was kept
    }
  }

  const last = stored('localStorage', kLastRecord);
  if (last !== null) offer(last);
  let lastText = null;  // this visit's run

  async function watch(file) {
    if (file === undefined) return;
    watchText(await file.text(), file.name);
  }

  // `name`: what the bar calls the record while it plays.
  function watchText(text, name) {
    try {
      // The name first: without its record it is never read.
      sessionStorage.setItem(kOpenedName, name);
      sessionStorage.setItem(kOpenedRecord, text);
    } catch (e) {
      status.textContent = 'This browser cannot hold the record to play it.';
      return;
    }
    location.reload();
  }

  open.addEventListener('click', function () { chooser.click(); });
  chooser.addEventListener('change', function () { watch(chooser.files[0]); });
  document.addEventListener('dragover', function (event) { event.preventDefault(); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    watch(event.dataTransfer.files[0]);
  });

  Module.quintarRecords = {
    takeOpened() {
      const text = stored('sessionStorage', kOpenedRecord);
      if (text === null) return null;
      Module.quintarPage.watching(stored('sessionStorage', kOpenedName) ?? 'a record');
      sessionStorage.removeItem(kOpenedRecord);
      sessionStorage.removeItem(kOpenedName);
      return new TextEncoder().encode(text);
    },
    keep(bytes) {
      const text = new TextDecoder().decode(bytes);
      try {
        localStorage.setItem(kLastRecord, text);
      } catch (e) {
        // Offered for download all the same, for as long as the page is open.
      }
      offer(text);
      lastText = text;
    },
    // The last run's record as text, once the run is over.
    last() {
      return lastText;
    },
    watchText: watchText,
  };
})();
