#!/usr/bin/env node
// A free ride room server that floods its riders, for measuring the module's memory against a server that sends
// whatever it likes: the stock socket.io package on loopback, serving "/roadRaceRoom".
//
//   node bench/flood-room-server.js --port 0 [--seconds S] [--list N] [--chat BYTES]
//
// prints "listening <port>" once ready (127.0.0.1 only). A rider that asks to start ("requstStart") hears its
// "mySocketId"; from its first announcement on, every turn of the event loop sends it a rider list
// ("obtainPlayerTransform") of N riders never seen before (default 400), a newcomer ("otherInRoomModel_0") and a
// chat line ("raceChat") of BYTES bytes (default 2000), and the server never reads what the rider sends, so the
// rider's sending backs up too. The flood of each connection ends after S seconds (default 20): bounded in time,
// and so in count. With S 0 the room is quiet: the rider joins, and nothing more comes.
'use strict';

const http = require('http');
const path = require('path');
const { Server } = require(path.join(__dirname, '..', 'peer', 'node_modules', 'socket.io'));

function option(argv, name, fallback) {
  const at = argv.lastIndexOf(name);
  if (at < 0) return fallback;
  const value = Number(argv[at + 1]);
  if (!Number.isFinite(value) || value < 0) throw new Error(`${name} must be a number of at least 0`);
  return value;
}

let nextRider = 0;

function rider() {
  const k = nextRider++;
  return {
    socketId: `flood-${k}`,
    nickName: `flood rider ${k}`,
    avator: '',
    room: 'bikeRoom1',
    watchType: '0',
    gameModel: '0',
    playerPath: String(k % 4),
    currentPoint: String(k % 200),
    speed: String(15 + (k % 15)),
    distance: String((k % 1000) * 0.01),
  };
}

function flood(socket, options) {
  if (options.seconds === 0) return;  // a quiet room: the baseline
  const until = Date.now() + options.seconds * 1000;
  const chat = 'x'.repeat(options.chat);
  // Never read again: what the rider sends stays in the kernel's buffers, then in the rider's send queue.
  const raw = socket.conn.transport && socket.conn.transport.socket && socket.conn.transport.socket._socket;
  if (raw) raw.pause();
  const turn = () => {
    if (!socket.connected || Date.now() > until) return;
    const raceDataList = [];
    for (let i = 0; i < options.list; ++i) raceDataList.push(rider());
    socket.emit('obtainPlayerTransform', { raceDataList });
    socket.emit('otherInRoomModel_0', rider());
    socket.emit('raceChat', { socketId: 'flood-chat', nickName: 'flood', message: chat });
    setImmediate(turn);
  };
  turn();
}

function main() {
  const argv = process.argv.slice(2);
  let options;
  try {
    options = {
      port: option(argv, '--port', 0),
      seconds: option(argv, '--seconds', 20),
      list: option(argv, '--list', 400),
      chat: option(argv, '--chat', 2000),
    };
  } catch (e) {
    process.stderr.write(`flood-room-server: ${e.message}\n`);
    process.exit(2);
  }
  const server = http.createServer();
  const io = new Server(server);
  io.of('/roadRaceRoom').on('connection', (socket) => {
    let flooding = false;
    socket.on('requstStart', () => socket.emit('mySocketId', { socketId: socket.id }));
    socket.on('otherInRoomModel_0', () => {
      if (flooding) return;
      flooding = true;
      flood(socket, options);
    });
  });
  server.listen(options.port, '127.0.0.1', () => process.stdout.write(`listening ${server.address().port}\n`));
}

main();
