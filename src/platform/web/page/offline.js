// The page as an app: its manifest, so that it can be installed on a phone's home screen or a
// desktop, and the service worker (service_worker.js) that keeps its files in the browser, so
// that opened again without a network it plays all the same. The worker is asked for once the
// page and the game's module have arrived, so that fetching the copy never holds up the
// greeting; where the browser offers no service worker (http from another machine, a private
// window) the page plays as it always did, and says nothing.
'use strict';

(function () {
  // Opened from disk there is nothing to install, and the browser would refuse the manifest.
  if (location.protocol === 'file:') return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.appendChild(manifest);
  if (!('serviceWorker' in navigator)) return;

  function register() {
    try {
      navigator.serviceWorker.register('service_worker.js').catch(function () {});
    } catch (refused) {
      // no worker for this page: it goes on without one
    }
  }

  // The module is the last and largest file: once it is in, the copy costs the game nothing.
  function afterTheModule() {
    const module = new URL('quintar.wasm', location.href).href;
    if (typeof PerformanceObserver === 'undefined' ||
        !(PerformanceObserver.supportedEntryTypes || []).includes('resource')) {
      register();
      return;
    }
    const observer = new PerformanceObserver(function (list) {
      if (!list.getEntries().some(function (entry) { return entry.name === module; })) return;
      observer.disconnect();
      register();
    });
    observer.observe({type: 'resource', buffered: true});
  }

  if (document.readyState === 'complete') {
    afterTheModule();
  } else {
    window.addEventListener('load', afterTheModule, {once: true});
  }
})();
