#!/usr/bin/env node
// A socket.io server as the npm package ships it, for measuring the room client against a server that is not ours:
// no corking, no batching, every option at its default. It serves only the measuring namespace "/bench" with the
// same events as the reference room server's (peer/bench-namespace.js):
//
//   node bench/stock-socketio-server.js --port 0      prints "listening <port>" once ready (127.0.0.1 only)
//
// "blast" {count, size} emits `count` "blastEvent" objects of about `size` bytes, 100 per turn of the event loop as
// a room broadcasting to its riders does, then "blastDone" {count}; "echo" acknowledges with its own payload;
// "sink" events are counted and "sinkCount" acknowledges with {count} and starts a new count.
'use strict';

const http = require('http');
const path = require('path');
const { Server } = require(path.join(__dirname, '..', 'peer', 'node_modules', 'socket.io'));
const { version } = require(path.join(__dirname, '..', 'peer', 'node_modules', 'socket.io', 'package.json'));
const { registerBench } = require(path.join(__dirname, '..', 'peer', 'bench-namespace'));

function portOf(argv) {
  const at = argv.lastIndexOf('--port');
  const port = at >= 0 ? Number(argv[at + 1]) : 0;
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error('--port must be an integer from 0 to 65535');
  return port;
}

function main() {
  let port;
  try {
    port = portOf(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`stock-socketio-server: ${e.message}\n`);
    process.exit(2);
  }
  const server = http.createServer();
  const io = new Server(server);
  registerBench(io);
  server.listen(port, '127.0.0.1', () => {
    process.stdout.write(`listening ${server.address().port}\n`);
    process.stderr.write(`stock-socketio-server: socket.io ${version}\n`);
  });
  process.on('SIGTERM', () => process.exit(0));
}

main();
