#!/usr/bin/env node
// The official Node socket.io client on the same workloads as bench_room's own client, for a side-by-side run:
//
//   node bench/room-client-node.js URL receive COUNT   events the server sends on one connection
//   node bench/room-client-node.js URL send COUNT      events we send on one connection, the last one acknowledged
//   node bench/room-client-node.js URL ack COUNT       acknowledged round trips, one at a time
//
// URL is the server's "/bench" namespace (http://127.0.0.1:PORT/bench). Connecting is not measured. Prints one
// JSON line: {"seconds": S} for receive and send, {"seconds": S, "rtt_us": [..sorted..]} for ack.
'use strict';

const path = require('path');
const { io } = require(path.join(__dirname, '..', 'peer', 'node_modules', 'socket.io-client'));

const [url, mode, countText] = process.argv.slice(2);
const count = Number(countText);

function done(result) {
  process.stdout.write(JSON.stringify(result) + '\n');
  process.exit(0);
}

function receive(socket) {
  let received = 0;
  const start = process.hrtime.bigint();
  socket.on('blastEvent', () => {
    received += 1;
  });
  socket.on('blastDone', () => {
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    done({ seconds, received });
  });
  socket.emit('blast', { count, size: 200 });
}

function send(socket) {
  const payload = { socketId: 'bench', speed: '21.5', distance: '3.25', pad: 'x'.repeat(140) };
  const start = process.hrtime.bigint();
  for (let i = 0; i < count; i += 1) socket.emit('sink', payload);
  socket.emit('sinkCount', {}, (answer) => {
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    done({ seconds, received: Number(answer.count) });
  });
}

function ack(socket) {
  const rtt = [];
  const payload = { socketId: 'bench', speed: '21.5' };
  const next = () => {
    if (rtt.length === count) {
      rtt.sort((a, b) => a - b);
      done({ seconds: rtt.reduce((a, b) => a + b, 0) / 1e6, rtt_us: rtt });
      return;
    }
    const start = process.hrtime.bigint();
    socket.emit('echo', payload, () => {
      rtt.push(Number(process.hrtime.bigint() - start) / 1e3);
      next();
    });
  };
  next();
}

const socket = io(url, { transports: ['websocket'], reconnection: false });
socket.on('connect_error', (e) => {
  process.stderr.write(`room-client-node: ${e.message}\n`);
  process.exit(1);
});
socket.on('connect', () => {
  if (mode === 'receive') receive(socket);
  else if (mode === 'send') send(socket);
  else if (mode === 'ack') ack(socket);
  else {
    process.stderr.write(`room-client-node: unknown mode ${mode}\n`);
    process.exit(2);
  }
});
