// The page around the game: reads the command line from the address,
// starts the program on the canvas, keeps the canvas at the largest whole
// number of screen pixels per frame pixel that fits the window, shows the
// bytes the program writes and how it ended, and offers to start again.
'use strict';

(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const text = document.getElementById('text');
  const written = document.getElementById('console');
  const ending = document.getElementById('ending');
  const again = document.getElementById('again');

  // ?10+10+20: each word between the plus signs is one argument, with its
  // percent-escapes decoded (a plus sign itself is %2B, a space %20).
  function commandLine() {
    return location.search.slice(1).split('+').filter((word) => word !== '').map((word) => {
      try {
        return decodeURIComponent(word);
      } catch (malformed) {
        return word; // not valid escapes: taken as typed
      }
    });
  }

  // Whole device pixels per frame pixel keep every pixel the same size and
  // sharp, at any zoom; the frame is centred between black borders.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth * ratio;
    const height = document.documentElement.clientHeight * ratio;
    const scale = Math.max(1, Math.floor(Math.min(width / canvas.width, height / canvas.height)));
    const left = Math.max(0, Math.floor((width - canvas.width * scale) / 2));
    const top = Math.max(0, Math.floor((height - canvas.height * scale) / 2));
    canvas.style.width = canvas.width * scale / ratio + 'px';
    canvas.style.height = canvas.height * scale / ratio + 'px';
    canvas.style.left = left / ratio + 'px';
    canvas.style.top = top / ratio + 'px';
  }

  // Each byte is shown as the character with its code, CR and LF included,
  // so the text on the page is the program's bytes exactly.
  function write(bytes) {
    let chunk = '';
    for (const byte of bytes) {
      chunk += String.fromCharCode(byte);
    }
    written.textContent += chunk;
    text.hidden = false;
  }

  function ended(message) {
    stage.hidden = true;
    text.hidden = false;
    ending.textContent = message;
    again.hidden = false;
    again.focus();
  }

  again.addEventListener('click', () => location.reload());
  stage.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('resize', fit);
  // The program ends by unwinding out of itself; that is not an error.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') {
      event.preventDefault();
    }
  });

  if (typeof createMinehunt != 'function' || typeof WebAssembly != 'object') {
    ended('This browser cannot run minehunt: it needs WebAssembly.');
    return;
  }
  createMinehunt({
    arguments: commandLine(),
    thisProgram: 'minehunt',
    canvas: canvas,
    showScreen() {
      stage.hidden = false;
      fit();
      if (!performance.getEntriesByName('first-frame').length) {
        performance.mark('first-frame');
      }
    },
    hideScreen() {
      stage.hidden = true;
    },
    writeText: write,
    onExit(status) {
      ended('The program ended with exit status ' + status + '.');
    },
    onAbort(what) {
      ended('The program stopped: ' + what);
    },
  }).catch((error) => {
    // Browsers load no WebAssembly into a page opened straight from a file.
    const hint = location.protocol === 'file:' ? ' (serve the folder over HTTP, as make serve does)' : '';
    ended('The program could not start: ' + error + hint);
  });
})();
