// The page around the game: reads the command line from the address,
// starts the program on the canvas and lays it out (the whole frame at the
// largest whole number of screen pixels per frame pixel on a large screen;
// on a small or touch screen the status lines and the board, large, as one
// block with a few lines on how to play), offers a choice of boards (the
// classic three, the default, numbers of one's own) before a game, during
// and between games and after the program has ended, and shows the bytes
// the program writes and how it ended. A board chosen is a command line:
// the program starts again with it. Until the first picture it says that
// the game is loading. For a screen reader it names the canvas with the
// board and the mines left to mark, and says the end of each game once,
// won or lost with its time, in a polite live region; the words for what
// to do next are the device's: taps on a touch screen, keys elsewhere.
'use strict';

(function () {
  const stage = document.getElementById('stage');
  const loading = document.getElementById('loading');
  const said = document.getElementById('said');
  const boardView = document.getElementById('board-view');
  const canvas = document.getElementById('screen');
  const statusView = document.getElementById('status');
  const controls = document.getElementById('controls');
  const text = document.getElementById('text');
  const written = document.getElementById('console');
  const ending = document.getElementById('ending');
  const again = document.getElementById('again');
  const chooser = document.getElementById('chooser');
  const dialog = document.getElementById('menu-dialog');
  const bar = document.getElementById('bar');
  const menu = document.getElementById('menu');
  const back = document.getElementById('back');
  const numbers = document.getElementById('numbers');
  const defaultBoard = document.getElementById('default-board');
  const fullscreen = document.getElementById('fullscreen');
  const viewport = document.querySelector('meta[name=viewport]');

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

  // The address that starts the program with these words, on the same
  // screen (the fragment kept).
  function addressFor(words) {
    const query = words.map((word) => encodeURIComponent(word)).join('+');
    return location.pathname + (query ? '?' + query : '') + location.hash;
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

  const BAR = 52; // CSS px kept free for the page's controls, along the top or the right
  // The CSS px the phone view keeps clear at every edge of the screen: 12 on
  // a phone, a little more on a tablet.
  const edgeOf = (width, height) => Math.max(12, Math.round(Math.min(width, height) * 0.03));
  const STATUS_SCALE = 2; // the status lines at least this large where it costs the board nothing
  const GAP = 16; // CSS px between the board and the lines on how to play
  const BESIDE = 8; // CSS px between the board and the status lines beside it, whose figures end at their edge

  let board = null; // the board's rectangle of the frame, once the program confined the pointer there
  let phone = false; // whether the board is shown on its own, large
  // 'before': the board is being chosen and the program waits to start;
  // 'playing': the program runs; 'ended': it has ended.
  let mode = 'playing';
  let started = false;

  function touchFirst() {
    return window.matchMedia && matchMedia('(pointer: coarse)').matches;
  }

  function touchAtHand() {
    return (window.matchMedia && matchMedia('(any-pointer: coarse)').matches) || navigator.maxTouchPoints > 0;
  }

  function mouseAtHand() {
    return !window.matchMedia || matchMedia('(any-pointer: fine)').matches || !touchAtHand();
  }

  // The element at (left, top) with this size, all in CSS pixels.
  function place(element, left, top, width, height) {
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    element.style.width = width + 'px';
    if (height !== undefined) element.style.height = height + 'px';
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
    bar.dataset.place = 'top';
  }

  // The board's rectangle scaled to fill the room's width or height,
  // whichever binds, and the status lines' rectangle above it or beside it
  // (a little way off its edge), whichever lets the board be larger: at the
  // board's scale, or larger (up to STATUS_SCALE) where that costs the board
  // nothing. The room is the screen less a strip for the page's controls,
  // along the top or the right, whichever costs the board less.
  function phoneLayout(width, height) {
    const s = statusRect();
    const bw = board.x1 - board.x0 + 1;
    const bh = board.y1 - board.y0 + 1;
    const sw = s.x1 - s.x0;
    const sh = s.y1 - s.y0;
    let best = null;
    const EDGE = edgeOf(width, height);
    const rooms = [
      { left: EDGE, top: BAR, width: width - 2 * EDGE, height: height - BAR - EDGE, bar: 'top' },
      { left: EDGE, top: EDGE, width: width - BAR - EDGE, height: height - 2 * EDGE, bar: 'side' },
    ];
    for (const room of rooms) {
      for (const above of [true, false]) {
        const scale = above ? Math.min(room.width / Math.max(bw, sw), room.height / (bh + sh))
                            : Math.min((room.width - BESIDE) / (bw + sw), room.height / Math.max(bh, sh));
        if (best === null || scale > best.scale) best = { scale, above, room };
      }
    }
    const { scale, above, room } = best;
    const roomForStatus = above ? Math.min(room.width / sw, (room.height - bh * scale) / sh)
                                : Math.min((room.width - BESIDE - bw * scale) / sw, room.height / sh);
    const statusScale = Math.max(scale, Math.min(STATUS_SCALE, roomForStatus));
    const lines = { width: sw * statusScale, height: sh * statusScale };
    const shown = { width: bw * scale, height: bh * scale };
    const groupW = above ? Math.max(shown.width, lines.width) : shown.width + BESIDE + lines.width;
    const groupH = above ? shown.height + lines.height : Math.max(shown.height, lines.height);
    return { room, above, scale, status: lines, board: shown, groupW, groupH };
  }

  // The lines on how to play at this width; their height.
  function controlsHeight(width) {
    place(controls, 0, 0, width);
    controls.style.height = '';
    return controls.getBoundingClientRect().height;
  }

  // The status lines and the board as one block, centred in the room, with
  // the lines on how to play below it where they fit, else below the status
  // lines beside the board where they fit there, else left out (the board
  // choice has them too).
  function fitPhone(width, height) {
    const l = phoneLayout(width, height);
    const { room } = l;
    bar.dataset.place = room.bar;
    controls.hidden = false;
    const belowWidth = Math.min(room.width, Math.max(l.groupW, 300));
    const belowHeight = controlsHeight(belowWidth);
    let blockH = l.groupH;
    let controlsAt = null;
    if (l.groupH + GAP + belowHeight <= room.height) {
      blockH = l.groupH + GAP + belowHeight;
      controlsAt = 'below';
    }
    // Centred across the room, and along it between the page's controls and
    // the far edge of the screen, as the eye judges it; never outside the room.
    const strip = bar.getBoundingClientRect();
    const between = (from, to, size, first, last) =>
      Math.min(Math.max(from + (to - from - size) / 2, first), last - size);
    let left = room.left + (room.width - l.groupW) / 2;
    let top = room.top + (room.height - blockH) / 2;
    if (room.bar === 'top' && strip.height > 0) {
      top = between(strip.bottom, height, blockH, room.top, room.top + room.height);
    } else if (room.bar === 'side' && strip.width > 0) {
      left = between(0, strip.left, l.groupW, room.left, room.left + room.width);
    }
    let statusAt;
    let boardAt;
    if (l.above) {
      statusAt = [left + (l.groupW - l.status.width) / 2, top];
      boardAt = [left + (l.groupW - l.board.width) / 2, top + l.status.height];
    } else {
      let statusTop = top + (l.groupH - l.status.height) / 2;
      if (controlsAt === null) {
        const besideWidth = l.status.width - GAP;
        const besideHeight = controlsHeight(besideWidth);
        const column = l.status.height + GAP + besideHeight;
        if (besideWidth > 0 && column <= l.groupH) {
          statusTop = top + (l.groupH - column) / 2;
          controlsAt = 'beside';
          place(controls, left, statusTop + l.status.height + GAP, besideWidth);
        }
      }
      statusAt = [left, statusTop];
      boardAt = [left + l.status.width + BESIDE, top + (l.groupH - l.board.height) / 2];
    }
    if (controlsAt === 'below') {
      const under = Math.min(Math.max(left + (l.groupW - belowWidth) / 2, room.left), room.left + room.width - belowWidth);
      place(controls, under, top + l.groupH + GAP, belowWidth);
    }
    controls.hidden = controlsAt === null;
    place(boardView, boardAt[0], boardAt[1], l.board.width, l.board.height);
    place(canvas, -board.x0 * l.scale, -board.y0 * l.scale, canvas.width * l.scale, canvas.height * l.scale);
    place(statusView, statusAt[0], statusAt[1], l.status.width, l.status.height);
  }

  function fit() {
    if (mode === 'ended') {
      fitConsole();
      return;
    }
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    // The whole frame while it fits at a pixel per pixel and a mouse aims.
    phone = board !== null && (touchFirst() || width < canvas.width || height < canvas.height);
    statusView.hidden = !phone;
    controls.hidden = true;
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

  // The program's text is fixed: its lines are never wrapped (they are a
  // table, aligned in columns), so on a narrow screen the font is made
  // smaller until the longest line fits, but never below READABLE: past
  // that the text scrolls sideways in its own block, the page itself not.
  const READABLE = 12;
  function fitConsole() {
    written.style.fontSize = '';
    const room = written.clientWidth;
    if (room > 0 && written.scrollWidth > room) {
      let size = (parseFloat(getComputedStyle(written).fontSize) * room) / written.scrollWidth;
      size = Math.max(size, READABLE);
      written.style.fontSize = size + 'px';
      // Glyph widths need not scale exactly with the size: a few small steps more.
      for (let tries = 0; tries < 20 && written.scrollWidth > written.clientWidth && size * 0.98 >= READABLE; tries++) {
        size *= 0.98;
        written.style.fontSize = size + 'px';
      }
    }
    showMoreText();
  }

  // Where the lines go on past an edge of their block, they fade out there,
  // so a cut line reads as one that scrolls on.
  const FADE = '2em';
  function showMoreText() {
    const hidden = written.scrollWidth - written.clientWidth;
    written.style.setProperty('--more-left', written.scrollLeft > 0.5 ? FADE : '0px');
    written.style.setProperty('--more-right', written.scrollLeft < hidden - 0.5 ? FADE : '0px');
  }
  written.addEventListener('scroll', showMoreText, { passive: true });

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

  // The board choice: the classic boards and the default as links to their
  // addresses, named as the desktop menu and the installed page's shortcuts
  // name them ("9 × 9 board, 10 mines", on two lines), the one in play
  // marked; the three numbers as they stand in the address, for a board of
  // one's own; the default named for the screen.
  function prepareChooser() {
    // The 640 x 350 screen (#ega, #ega-square) has the shorter default board.
    const short = /^ega(-square)?$/i.test(decodedFragment());
    defaultBoard.querySelector('.size').firstChild.textContent = short ? '30 × 20 board' : '30 × 28 board';
    defaultBoard.querySelector('.mines').textContent = (short ? '96' : '134') + ' mines, the default';
    numbers.elements.height.placeholder = short ? '20' : '28';
    const current = queryWords().join(' ');
    for (const link of document.querySelectorAll('#boards a')) {
      const words = link.dataset.words === '' ? [] : link.dataset.words.split(' ');
      link.href = addressFor(words);
      if (words.join(' ') === current) {
        link.setAttribute('aria-current', 'true');
      } else {
        link.removeAttribute('aria-current');
      }
    }
    const words = queryWords();
    for (const [i, name] of ['width', 'height', 'mines'].entries()) {
      const word = words[i] || '';
      numbers.elements[name].value = /^-?[0-9]{1,6}$/.test(word) ? word : '';
    }
    document.getElementById('touch-help').hidden = !touchAtHand();
    document.getElementById('mouse-help').hidden = !mouseAtHand();
    back.hidden = mode !== 'playing';
    chooser.hidden = false;
  }

  function decodedFragment() {
    try {
      return decodeURIComponent(location.hash.slice(1));
    } catch (malformed) {
      return location.hash.slice(1);
    }
  }

  // Starts the program with these words as its command line: at once when
  // it is waiting for the choice and they are the address's own, else by
  // loading the page again at their address. The history entry remembers
  // that a choice was made, so the page does not ask again.
  function choose(words) {
    const address = addressFor(words);
    const same = address === location.pathname + location.search + location.hash;
    if (same) {
      history.replaceState({ chosen: true }, '');
      if (mode === 'before') {
        dialog.close();
        return;
      }
    } else {
      history.pushState({ chosen: true }, '', address);
    }
    location.reload();
  }

  function openMenu() {
    if (mode === 'ended' || dialog.open) return;
    prepareChooser();
    dialog.appendChild(chooser);
    dialog.showModal();
  }

  // What the canvas shows, as its name: the board and the mines left to
  // mark (the status line's count; below zero when more are marked).
  const plural = (count, one, many) => `${count} ${count === 1 || count === -1 ? one : many}`;
  function nameBoard(columns, rows, mines, left) {
    canvas.setAttribute('aria-label', `${columns} × ${rows} board, ${plural(mines, 'mine', 'mines')}, ${left} left to mark`);
  }

  // A game's end, said once in the live region, with what to do next as
  // the title says it; null when the next game begins, which empties it.
  function sayEnd(end) {
    if (end === null) {
      said.textContent = '';
      return;
    }
    const time = plural(end.seconds, 'second', 'seconds');
    const next = touchFirst() ? 'Tap the board for a new game.' : 'Press a key for a new game, Esc to quit.';
    said.textContent = (end.won ? `Won in ${time}. ` : `Lost: a mine, after ${time}. `) + next;
  }

  function ended(message) {
    mode = 'ended';
    loading.hidden = true;
    said.textContent = '';
    if (dialog.open) dialog.close();
    stage.hidden = true;
    text.hidden = false;
    ending.textContent = message;
    again.hidden = false;
    // The text is the program's, to read: zooming in is allowed again.
    viewport.content = 'width=device-width, initial-scale=1, viewport-fit=cover';
    prepareChooser();
    text.appendChild(chooser);
    fitConsole();
    // The first line written stays in sight: the button takes the focus
    // without scrolling the page to it.
    again.focus({ preventScroll: true });
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  again.addEventListener('click', () => location.reload());
  for (const link of document.querySelectorAll('#boards a')) {
    link.addEventListener('click', (event) => {
      event.preventDefault();
      choose(link.dataset.words === '' ? [] : link.dataset.words.split(' '));
    });
  }
  numbers.addEventListener('submit', (event) => {
    event.preventDefault();
    const words = ['width', 'height', 'mines'].map((name) => numbers.elements[name].value.trim());
    while (words.length > 0 && words[words.length - 1] === '') words.pop();
    choose(words.map((word) => (word === '' ? '0' : word)));
  });
  menu.addEventListener('click', openMenu);
  back.addEventListener('click', () => dialog.close());
  // Keys typed in the board choice are its own: none reaches the game,
  // whose every key would end the game in progress.
  for (const name of ['keydown', 'keyup', 'keypress']) {
    dialog.addEventListener(name, (event) => event.stopPropagation());
  }
  // A tap or click beside the dialog closes it, as Esc does.
  dialog.addEventListener('click', (event) => {
    if (event.target !== dialog) return;
    const r = dialog.getBoundingClientRect();
    if (event.clientX < r.left || event.clientX > r.right || event.clientY < r.top || event.clientY > r.bottom) {
      dialog.close();
    }
  });
  dialog.addEventListener('close', () => {
    if (mode === 'before') {
      // The board as the address gives it (the default): the program starts.
      history.replaceState({ chosen: true }, '');
      mode = 'playing';
      start();
    }
    // No control keeps the focus, so the next key is the game's alone.
    if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
  });
  fullscreen.hidden = !document.fullscreenEnabled;
  fullscreen.addEventListener('click', toggleFullscreen);
  stage.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('resize', fit);
  // The screen is chosen when the program starts: a new fragment starts it
  // again, and so does going back or forward to another board's address.
  window.addEventListener('hashchange', () => location.reload());
  window.addEventListener('popstate', () => location.reload());
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }

  // How to play, beside the board in the phone view: by touch where there
  // is a touch screen, else with the mouse.
  controls.appendChild(document.getElementById(touchAtHand() ? 'touch-help' : 'mouse-help').cloneNode(true))
    .removeAttribute('id');

  function start() {
    if (started) return;
    started = true;
    loading.hidden = false;
    createMinehunt({
      arguments: commandLine(),
      thisProgram: 'minehunt',
      canvas: canvas,
      showScreen() {
        stage.hidden = false;
        loading.hidden = true;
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
      boardWords: nameBoard,
      endWords: sayEnd,
      toggleFullscreen,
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
  }

  if (typeof createMinehunt != 'function' || typeof WebAssembly != 'object') {
    ended('This browser cannot run minehunt: it needs WebAssembly.');
    return;
  }
  // On a touch screen, a page opened with no command line (as an installed
  // page starts) first asks which board to play; the program starts once
  // the choice is made. Loaded again after that, it starts at once.
  if (touchFirst() && queryWords().length === 0 && !(history.state && history.state.chosen)) {
    mode = 'before';
    loading.hidden = true;
    prepareChooser();
    dialog.appendChild(chooser);
    dialog.showModal();
  } else {
    start();
  }
})();
