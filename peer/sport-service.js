#!/usr/bin/env node
// Reference sport-data service: takes workout records, serves avatar pictures, and can be told to misbehave.
//
//   node peer/sport-service.js --port 0 --records FILE [--tls-cert PEM --tls-key PEM]
//
// Listens on 127.0.0.1 (port 0 picks a free one) and prints "listening <port>" once ready; with a certificate and
// its key, it speaks HTTPS only.
//
//   POST /pedalix/new/api/saveUserSportData  bearer token required (401 without); appends one JSON line to FILE
//   ANY  /pedalix/new/api/elsewhere          a place the service never names: appends every request to FILE too
//   GET  /avatars/<name>                     pictures from peer/avatars/ (any query string is ignored)
//   POST /control                            {"mode": MODE, "count": N}; MODE is one of "normal", "error500", "stall",
//                                            "drop", "picture204", "redirect302" and "redirect307" (to elsewhere),
//                                            "notModified" (304)
//   GET  /records                            the JSON lines received so far
//   GET  /delay/<ms>                         answers "delayed" after <ms> milliseconds
//   GET  /redirect/<n>[?to=URL]              302 to /redirect/<n-1>; at 0 to URL when given, else 200 "arrived"
//   GET  /bytes/<n>                          <n> bytes, streamed in chunks without a Content-Length
'use strict';

const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');

const SAVE_PATH = '/pedalix/new/api/saveUserSportData';
const ELSEWHERE_PATH = '/pedalix/new/api/elsewhere';
const AVATAR_DIR = path.join(__dirname, 'avatars');
const STALL_MS = 15000;
const MODES = new Set([
  'normal', 'error500', 'stall', 'drop', 'picture204', 'redirect302', 'redirect307', 'notModified',
]);
const PICTURE_TYPES = { '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg' };

function parseArgs(argv) {
  const options = { port: 0, records: 'sport-records.jsonl', tlsCert: null, tlsKey: null };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i];
    const value = argv[i + 1];
    if (value === undefined) throw new Error(`missing value for ${name}`);
    if (name === '--port') options.port = Number(value);
    else if (name === '--records') options.records = value;
    else if (name === '--tls-cert') options.tlsCert = value;
    else if (name === '--tls-key') options.tlsKey = value;
    else throw new Error(`unknown option ${name}`);
  }
  if ((options.tlsCert === null) !== (options.tlsKey === null)) {
    throw new Error('--tls-cert and --tls-key go together');
  }
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    throw new Error('--port must be an integer from 0 to 65535');
  }
  return options;
}

// The fault mode and how many more requests it applies to (null: all of them).
const fault = { mode: 'normal', remaining: null };

function setFault(mode, count) {
  fault.mode = mode;
  fault.remaining = mode === 'normal' ? null : count;
}

// Returns the fault to apply to this request and uses up one of its count.
function takeFault(isPicture) {
  if (fault.mode === 'normal') return 'normal';
  if (fault.mode === 'picture204' && !isPicture) return 'normal';
  const mode = fault.mode;
  if (fault.remaining !== null) {
    fault.remaining -= 1;
    if (fault.remaining <= 0) setFault('normal', null);
  }
  return mode;
}

function send(res, status, type, body) {
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

function sendJson(res, status, value) {
  send(res, status, 'application/json', JSON.stringify(value));
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function hasBearerToken(req) {
  return /^Bearer \S+/.test(req.headers.authorization || '');
}

function appendRecord(req, route, body, recordsFile) {
  const rawBody = body.toString('utf8');
  const record = {
    time: new Date().toISOString(),
    route,
    method: req.method,
    headers: req.headers,
    rawBody,
    form: [...new URLSearchParams(rawBody)],
  };
  fs.appendFileSync(recordsFile, JSON.stringify(record) + '\n');
}

function saveSportData(req, res, body, recordsFile) {
  if (!hasBearerToken(req)) {
    sendJson(res, 401, { code: 401, msg: 'missing bearer token' });
    return;
  }
  appendRecord(req, SAVE_PATH, body, recordsFile);
  sendJson(res, 200, { code: 200, msg: 'ok' });
}

function serveAvatar(res, name) {
  const type = PICTURE_TYPES[path.extname(name).toLowerCase()];
  if (!/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name) || !type) {
    sendJson(res, 404, { code: 404, msg: 'no such picture' });
    return;
  }
  fs.readFile(path.join(AVATAR_DIR, name), (err, data) => {
    if (err) {
      sendJson(res, 404, { code: 404, msg: 'no such picture' });
      return;
    }
    res.writeHead(200, { 'Content-Type': type, 'Content-Length': data.length });
    res.end(data);
  });
}

function control(res, body) {
  let command;
  try {
    command = JSON.parse(body.toString('utf8'));
  } catch (e) {
    sendJson(res, 400, { code: 400, msg: 'body is not JSON' });
    return;
  }
  const count = command.count === undefined ? null : command.count;
  if (!MODES.has(command.mode) || (count !== null && !(Number.isInteger(count) && count > 0))) {
    sendJson(res, 400, { code: 400, msg: 'expected {"mode": one of ' + [...MODES].join(', ') + ', "count": N > 0}' });
    return;
  }
  setFault(command.mode, count);
  sendJson(res, 200, { code: 200, mode: fault.mode, count: fault.remaining });
}

function records(res, recordsFile) {
  fs.readFile(recordsFile, (err, data) => send(res, 200, 'application/x-ndjson', err ? '' : data));
}

function redirect(res, hops, target) {
  if (hops > 0) {
    const query = target ? '?to=' + encodeURIComponent(target) : '';
    res.writeHead(302, { Location: `/redirect/${hops - 1}${query}`, 'Content-Length': 0 });
    res.end();
  } else if (target) {
    res.writeHead(302, { Location: target, 'Content-Length': 0 });
    res.end();
  } else {
    send(res, 200, 'text/plain', 'arrived');
  }
}

function streamBytes(res, total) {
  res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
  const chunk = Buffer.alloc(4096, 0x61);
  let left = total;
  while (left > 0) {
    const n = Math.min(left, chunk.length);
    res.write(chunk.subarray(0, n));
    left -= n;
  }
  res.end();
}

// Applies a fault mode; returns true when the request has been dealt with.
function applyFault(mode, req, res) {
  if (mode === 'error500') {
    sendJson(res, 500, { code: 500, msg: 'internal error' });
    return true;
  }
  if (mode === 'stall') {
    setTimeout(() => req.socket.destroy(), STALL_MS);
    return true;
  }
  if (mode === 'drop') {
    req.socket.destroy();
    return true;
  }
  if (mode === 'picture204') {
    res.writeHead(204);
    res.end();
    return true;
  }
  if (mode === 'redirect302' || mode === 'redirect307') {
    res.writeHead(mode === 'redirect302' ? 302 : 307, { Location: ELSEWHERE_PATH, 'Content-Length': 0 });
    res.end();
    return true;
  }
  if (mode === 'notModified') {
    res.writeHead(304);
    res.end();
    return true;
  }
  return false;
}

async function handle(req, res, recordsFile) {
  const url = new URL(req.url, 'http://127.0.0.1');
  const route = url.pathname;
  const body = await readBody(req);

  if (req.method === 'POST' && route === '/control') return control(res, body);
  if (req.method === 'GET' && route === '/records') return records(res, recordsFile);
  if (route === ELSEWHERE_PATH) {
    appendRecord(req, ELSEWHERE_PATH, body, recordsFile);
    return sendJson(res, 200, { code: 200, msg: 'ok' });
  }

  const isPicture = req.method === 'GET' && route.startsWith('/avatars/');
  if (applyFault(takeFault(isPicture), req, res)) return;

  if (req.method === 'POST' && route === SAVE_PATH) return saveSportData(req, res, body, recordsFile);
  if (isPicture) return serveAvatar(res, decodeURIComponent(route.slice('/avatars/'.length)));

  const number = Number(route.split('/')[2]);
  const numbered = req.method === 'GET' && Number.isInteger(number) && number >= 0;
  if (numbered && route === `/delay/${number}`) {
    setTimeout(() => send(res, 200, 'text/plain', 'delayed'), number);
    return;
  }
  if (numbered && route === `/redirect/${number}`) return redirect(res, number, url.searchParams.get('to'));
  if (numbered && route === `/bytes/${number}`) return streamBytes(res, number);
  sendJson(res, 404, { code: 404, msg: 'not found' });
}

function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`sport-service: ${e.message}\n`);
    process.exit(2);
  }
  const serve = (req, res) => {
    handle(req, res, options.records).catch((e) => {
      process.stderr.write(`sport-service: ${e.stack || e}\n`);
      if (!res.headersSent) sendJson(res, 500, { code: 500, msg: 'internal error' });
      else res.destroy();
    });
  };
  const server = options.tlsCert
    ? https.createServer({ cert: fs.readFileSync(options.tlsCert), key: fs.readFileSync(options.tlsKey) }, serve)
    : http.createServer(serve);
  server.listen(options.port, '127.0.0.1', () => {
    process.stdout.write(`listening ${server.address().port}\n`);
  });
  process.on('SIGTERM', () => process.exit(0));
}

main();
