// The page around the game: reads the command line from the address,
// starts the program on the canvas and lays it out (the whole frame at the
// largest whole number of screen pixels per frame pixel on a large screen,
// the board large with the status lines beside or above it on a small or
// touch screen), shows the bytes the program writes and how it ended, and
// offers to start again or to change the three numbers.
'use strict';

(function () {
  const stage = document.getElementById('stage');
  const boardView = document.getElementById('board-view');
  const canvas = document.getElementById('screen');
  const statusView = document.getElementById('status');
  const text = document.getElementById('text');
  const written = document.getElementById('console');
  const ending = document.getElementById('ending');
  const again = document.getElementById('again');
  const numbers = document.getElementById('numbers');
  const fullscreen = document.getElementById('fullscreen');

  // ?10+10+20: each word between the plus signs is one argument, with its
  // percent-escapes decoded (a plus sign itself is %2B, a space %20).
  function queryWords() {
    return location.search.slice(1).split('+').filter((word) => word !== '').map((word) => {
      try {
        return decodeURIComponent(word);
      } catch (malformed) {
        return word; // not valid escapes: taken as typed
      }
    });
  }

  // The runtime copies every argument onto the program's stack, so the
  // words handed to it are bounded, in number and in length, in a way that
  // cannot change what the program makes of them:
  // - with four words or more the program reads none of their numbers and
  //   looks only at the first character of the first, so four words stand
  //   for any number of them;
  // - a word is read as spaces (any of the six of C's isspace), a sign, then
  //   digits up to the first other character, the value kept modulo 65536.
  //   10^16 is a multiple of 65536, so only the last 16 of the digits count;
  //   the spaces count only as the word's first character (not a digit).
  //   A long word therefore becomes its first space (if any), its sign (if
  //   any), the last 16 of its digits and the first character after them,
  //   which reads the same number and begins with the same character (or,
  //   where it began with a digit, still with a digit), all the program asks
  //   of the first word's first character.
  const MOST_WORDS = 4;
  const LONGEST_WORD = 64;

  function shortened(word) {
    if (word.length <= LONGEST_WORD) return word;
    const [, spaces, sign, digits] = /^([ \t\n\v\f\r]*)([+-]?)([0-9]*)/.exec(word);
    const rest = word.slice(spaces.length + sign.length + digits.length);
    return spaces.slice(0, 1) + sign + digits.slice(-16) + rest.slice(0, 1);
  }

  function commandLine() {
    return queryWords().slice(0, MOST_WORDS).map(shortened);
  }

  // The status lines' rectangle of the canvas, as the program reports it
  // (the 640 x 350 screen's rows may be shown repeated); until it does, 11
  // text cells from x 0, centred 10 rows above and below the middle row,
  // with a row of black round them.
  let status = null;
  function statusRect() {
    if (status !== null) return status;
    const middle = Math.floor((canvas.height - 1) / 2);
    return { x0: 0, y0: middle - 15, x1: 88, y1: middle + 15 };
  }

  const CONTROL_STRIP = 48; // CSS px kept free for the fullscreen control in the phone view

  let board = null; // the board's rectangle of the frame, once the program confined the pointer there
  let phone = false; // whether the board is shown on its own, large

  function touchFirst() {
    return window.matchMedia && matchMedia('(pointer: coarse)').matches;
  }

  // The element at (left, top) with this size, all in CSS pixels.
  function place(element, left, top, width, height) {
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
  }

  // Whole device pixels per frame pixel keep every pixel the same size and
  // sharp, at any zoom; the frame is centred between black borders.
  function fitWhole(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const deviceWidth = width * ratio;
    const deviceHeight = height * ratio;
    const scale = Math.max(1, Math.floor(Math.min(deviceWidth / canvas.width, deviceHeight / canvas.height)));
    const left = Math.max(0, Math.floor((deviceWidth - canvas.width * scale) / 2));
    const top = Math.max(0, Math.floor((deviceHeight - canvas.height * scale) / 2));
    place(boardView, 0, 0, width, height);
    place(canvas, left / ratio, top / ratio, (canvas.width * scale) / ratio, (canvas.height * scale) / ratio);
  }

  // The board's rectangle scaled to fill the screen's width or height,
  // whichever binds, and the status lines' rectangle at the same scale above
  // it or beside it, whichever lets the board be larger. The canvas itself
  // is moved so its board lies in the board's place, the rest clipped away.
  // Room is kept for the fullscreen control, in a strip along the top or
  // the right edge, whichever costs the board less.
  function phoneLayout(width, height) {
    const s = statusRect();
    const bw = board.x1 - board.x0 + 1;
    const bh = board.y1 - board.y0 + 1;
    const sw = s.x1 - s.x0;
    const sh = s.y1 - s.y0;
    const strip = fullscreen.hidden ? 0 : CONTROL_STRIP;
    let best = null;
    for (const room of [{ left: 0, top: strip, width, height: height - strip }, { left: 0, top: 0, width: width - strip, height }]) {
      for (const above of [true, false]) {
        const groupW = above ? Math.max(bw, sw) : bw + sw;
        const groupH = above ? bh + sh : Math.max(bh, sh);
        const scale = Math.min(room.width / groupW, room.height / groupH);
        if (best === null || scale > best.scale) best = { scale, above, room, groupW, groupH };
      }
    }
    const { scale, above, room } = best;
    const left = room.left + (room.width - best.groupW * scale) / 2;
    const top = room.top + (room.height - best.groupH * scale) / 2;
    const result = { scale, bw, bh, sw, sh };
    if (above) {
      result.status = [left + ((best.groupW - sw) * scale) / 2, top];
      result.board = [left + ((best.groupW - bw) * scale) / 2, top + sh * scale];
    } else {
      result.status = [left, top + ((best.groupH - sh) * scale) / 2];
      result.board = [left + sw * scale, top + ((best.groupH - bh) * scale) / 2];
    }
    return result;
  }

  function fitPhone(width, height) {
    const { scale, bw, bh, sw, sh, status, board: at } = phoneLayout(width, height);
    place(boardView, at[0], at[1], bw * scale, bh * scale);
    place(canvas, -board.x0 * scale, -board.y0 * scale, canvas.width * scale, canvas.height * scale);
    place(statusView, status[0], status[1], sw * scale, sh * scale);
  }

  function fit() {
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    // The whole frame while it fits at a pixel per pixel and a mouse aims.
    phone = board !== null && (touchFirst() || width < canvas.width || height < canvas.height);
    statusView.hidden = !phone;
    if (phone) {
      fitPhone(width, height);
      copyStatus();
    } else {
      fitWhole(width, height);
    }
  }

  function copyStatus() {
    if (!phone) return;
    const s = statusRect();
    if (statusView.width !== s.x1 - s.x0 || statusView.height !== s.y1 - s.y0) {
      statusView.width = s.x1 - s.x0;
      statusView.height = s.y1 - s.y0;
    }
    const context = statusView.getContext('2d', { alpha: false });
    context.imageSmoothingEnabled = false;
    context.drawImage(canvas, s.x0, s.y0, statusView.width, statusView.height, 0, 0, statusView.width, statusView.height);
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

  // The three numbers as they stand in the address, for the form.
  function fillNumbers() {
    const words = queryWords();
    for (const [i, name] of ['width', 'height', 'mines'].entries()) {
      const word = words[i] || '';
      numbers.elements[name].value = /^-?[0-9]{1,6}$/.test(word) ? word : '';
    }
  }

  function ended(message, status) {
    stage.hidden = true;
    text.hidden = false;
    ending.textContent = message;
    again.hidden = false;
    // After the usage text or a missing mouse the same command line would
    // end the same way: the numbers can be changed here.
    numbers.hidden = !(status === 1 || status === 2);
    if (!numbers.hidden) fillNumbers();
    again.focus();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  again.addEventListener('click', () => location.reload());
  numbers.addEventListener('submit', (event) => {
    event.preventDefault();
    const words = ['width', 'height', 'mines'].map((name) => numbers.elements[name].value.trim());
    while (words.length > 0 && words[words.length - 1] === '') words.pop();
    const query = words.map((word) => (word === '' ? '0' : encodeURIComponent(word))).join('+');
    location.assign(location.pathname + (query ? '?' + query : '') + location.hash);
  });
  fullscreen.hidden = !document.fullscreenEnabled;
  fullscreen.addEventListener('click', toggleFullscreen);
  stage.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('resize', fit);
  // The screen is chosen when the program starts: a new fragment starts it again.
  window.addEventListener('hashchange', () => location.reload());
  // The program ends by unwinding out of itself; that is not an error.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') {
      event.preventDefault();
    }
  });
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }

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
    boardRect(x0, y0, x1, y1) {
      board = { x0, y0, x1, y1 };
      if (!stage.hidden) fit();
    },
    statusRect(x0, y0, x1, y1) {
      status = { x0, y0, x1, y1 };
    },
    presented: copyStatus,
    toggleFullscreen,
    writeText: write,
    onExit(status) {
      ended('The program ended with exit status ' + status + '.', status);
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
