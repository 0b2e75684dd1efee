#!/usr/bin/env node
// A crowd for bench_room's memory figure: COUNT riders in one free ride room, each announcing itself once and then
// broadcasting its state every 1.2 s, as the module does. Prints "riders COUNT" once all have joined, and leaves
// SECONDS later.
//
//   node bench/room-riders-node.js URL COUNT SECONDS      URL: the room namespace (http://127.0.0.1:PORT/roadRaceRoom)
'use strict';

const path = require('path');
const { io } = require(path.join(__dirname, '..', 'peer', 'node_modules', 'socket.io-client'));

const [url, countText, secondsText] = process.argv.slice(2);
const count = Number(countText);
let joined = 0;

for (let i = 0; i < count; i += 1) {
  const socket = io(url, { transports: ['websocket'], reconnection: false, forceNew: true });
  const rider = (extra) => ({
    currentPoint: String(i % 50),
    speed: '20.5',
    playerPath: String(i % 4),
    distance: '1.25',
    room: 'bikeRoom1',
    nickName: `rider-${i}`,
    avator: `http://127.0.0.1/avatars/rider-${i}.png`,
    gameModel: '0',
    watchType: '0',
    ...extra,
  });
  socket.on('connect', () => {
    socket.emit('otherInRoomModel_0', rider({ socketId: socket.id }));
    setInterval(() => socket.emit('sendPlayerTransform', rider({})), 1200);
    joined += 1;
    if (joined !== count) return;
    process.stdout.write(`riders ${count}\n`);
    setTimeout(() => process.exit(0), Number(secondsText) * 1000);
  });
}
