// Runs one scenario of a node:test file, or lists them all, so that CTest
// holds each scenario of page.test.js as a test of its own in each engine:
// a scenario the engine cannot play is then a skipped test in CTest's
// summary, by name, not a pass hidden inside one run of the whole file.
// The file's describe() and test() calls are caught as it loads: when
// listing, none is registered; when running, only the suites on the path to
// the one scenario and that scenario are, so the file's top-level before()
// (the browser's start) runs once and the report holds that one test.
//   node scenarios.js FILE --cmake       CMake calls, one a scenario
//   node --test-reporter=tap scenarios.js FILE 'SUITE / ... / SCENARIO'
// A scenario is named by its suites' names and its own, joined by ' / '.
// Listing prints minehunt_page_scenario(NAME) a scenario, the name a bracket
// argument, for tests/web/CMakeLists.txt; it fails on two scenarios of one
// name.
'use strict';

const Module = require('node:module');
const path = require('node:path');
const real = require('node:test');

const [file, wanted, ...extra] = process.argv.slice(2);
if (!file || !wanted || extra.length > 0) {
  console.error("usage: scenarios.js FILE --cmake | scenarios.js FILE 'SUITE / ... / SCENARIO'");
  process.exit(2);
}
const listing = wanted === '--cmake';
const SEPARATOR = ' / ';

const stack = []; // the names of the suites being declared, outermost first
const found = []; // when listing: every scenario's path
let registered = 0; // when running: the scenarios registered (one, or none if misnamed)

// node:test's (name, options, fn), any of them left out.
function parse(args) {
  const fn = args.find((arg) => typeof arg === 'function');
  const options = args.find((arg) => arg !== null && typeof arg === 'object') || {};
  const name = typeof args[0] === 'string' ? args[0] : (fn && fn.name) || '<anonymous>';
  return { name, options, fn };
}

function suite(realSuite, extra) {
  return (...args) => {
    const { name, options, fn } = parse(args);
    const at = [...stack, name];
    const declare = () => {
      stack.push(name);
      try {
        if (fn) fn();
      } finally {
        stack.pop();
      }
    };
    if (listing) return declare();
    if (!wanted.startsWith(at.join(SEPARATOR) + SEPARATOR)) return undefined;
    // The suite's function runs as the suite is made, so the stack holds
    // its name while its scenarios are declared.
    return realSuite(name, { ...options, ...extra }, declare);
  };
}

function scenario(realTest, extra) {
  return (...args) => {
    const { name, options, fn } = parse(args);
    const at = [...stack, name];
    if (listing) {
      found.push(at);
      return undefined;
    }
    if (at.join(SEPARATOR) !== wanted) return undefined;
    registered++;
    return realTest(name, { ...options, ...extra }, fn);
  };
}

// test.skip, describe.only and the like, as node:test has them.
function withVariants(make, realFn) {
  const plain = make(realFn, {});
  plain.skip = make(realFn, { skip: true });
  plain.todo = make(realFn, { todo: true });
  plain.only = make(realFn, { only: true });
  return plain;
}

const hook = (realHook) => (...args) => (listing ? undefined : realHook(...args));

const caught = {
  ...real,
  describe: withVariants(suite, real.describe),
  suite: withVariants(suite, real.describe),
  test: withVariants(scenario, real.test),
  it: withVariants(scenario, real.test),
  before: hook(real.before),
  after: hook(real.after),
  beforeEach: hook(real.beforeEach),
  afterEach: hook(real.afterEach),
};

const load = Module._load;
Module._load = function loadCaught(request, ...rest) {
  if (request === 'node:test' || request === 'test') return caught;
  return load.call(this, request, ...rest);
};

require(path.resolve(file));

if (listing) {
  const bracket = (text) => {
    let equals = '=';
    while (text.includes(`]${equals}]`)) equals += '=';
    return `[${equals}[${text}]${equals}]`;
  };
  const names = found.map((at) => at.join(SEPARATOR));
  const twice = names.find((name, i) => names.indexOf(name) !== i);
  if (twice) {
    console.error(`${file}: two scenarios are named '${twice}'`);
    process.exit(1);
  }
  for (const name of names) console.log(`minehunt_page_scenario(${bracket(name)})`);
} else if (registered !== 1) {
  console.error(`${file}: no scenario '${wanted}' (CTest's list is older than the file: configure again)`);
  process.exit(1);
}
