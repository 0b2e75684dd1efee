#!/usr/bin/env node
// Reference room server: the free ride rooms, the race lobby and the head-to-head race of the module on the
// socket.io server package (version 4).
//
//   node peer/room-server.js --port 0 [--ping-interval MS] [--ping-timeout MS] [--transform-interval MS]
//                            [--room-lifetime MS] [--max-payload BYTES] [--rejoin-grace MS]
//                            [--tls-cert FILE --tls-key FILE] [--bench]
//
// Listens on 127.0.0.1 (port 0 picks a free one) and prints "listening <port>" once ready. Clients open
// ws://127.0.0.1:<port>/socket.io/?EIO=4&transport=websocket (wss:// with --tls-cert and --tls-key) and join a
// namespace. See peer/README.md for the events of each namespace.
'use strict';

const fs = require('fs');
const http = require('http');
const https = require('https');
const { Server } = require('socket.io');
const { registerPkRoom } = require('./pk-room');
const { registerBench } = require('./bench-namespace');

const FREE_RIDE_NAMESPACES = ['/roadRaceRoom', '/boatRaceRoom'];
// The fields of a rider's state that "obtainPlayerTransform" lists carry, after its "socketId".
const RIDER_FIELDS = ['speed', 'distance', 'gameModel', 'currentPoint', 'playerPath', 'nickName', 'watchType', 'avator'];

const OPTIONS = {
  '--port': { key: 'port', min: 0, max: 65535 },
  '--ping-interval': { key: 'pingInterval', min: 1 },
  '--ping-timeout': { key: 'pingTimeout', min: 1 },
  '--transform-interval': { key: 'transformInterval', min: 1 },
  '--room-lifetime': { key: 'roomLifetime', min: 0 },
  '--max-payload': { key: 'maxPayload', min: 1 },
  '--rejoin-grace': { key: 'rejoinGrace', min: 0 },
};

function parseArgs(argv) {
  const options = {
    port: 0,
    pingInterval: 25000,
    pingTimeout: 20000,
    transformInterval: 1000,
    roomLifetime: 0,
    maxPayload: 1000000,
    rejoinGrace: 60000,
    tlsCert: null,
    tlsKey: null,
    bench: false,
  };
  for (let i = 0; i < argv.length; i += 1) {
    const name = argv[i];
    if (name === '--bench') {
      options.bench = true;
      continue;
    }
    const value = argv[i + 1];
    i += 1;
    if (value === undefined) throw new Error(`missing value for ${name}`);
    if (name === '--tls-cert') options.tlsCert = value;
    else if (name === '--tls-key') options.tlsKey = value;
    else if (OPTIONS[name]) {
      const { key, min, max } = OPTIONS[name];
      const number = Number(value);
      if (!Number.isInteger(number) || number < min || (max !== undefined && number > max)) {
        throw new Error(`${name} must be an integer from ${min}${max !== undefined ? ` to ${max}` : ''}`);
      }
      options[key] = number;
    } else throw new Error(`unknown option ${name}`);
  }
  if ((options.tlsCert === null) !== (options.tlsKey === null)) throw new Error('--tls-cert and --tls-key go together');
  return options;
}

function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function text(value) {
  return typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value);
}

// The free ride rooms of one namespace: riders by their id, each with its room and its last state. A rider's id is
// the socket id of its first connection; a rider whose connection dropped is held for --rejoin-grace ms (standing
// still in the lists), and a new connection that sends "rejoinRoom" with that id is that rider again (so is one
// the server does not know, after a restart).
class FreeRideRooms {
  constructor(nsp, options) {
    this.nsp = nsp;
    this.options = options;
    this.rooms = new Map(); // room name -> { riders: Map(id -> state), closeTimer }
    this.roomOf = new Map(); // rider id -> room name
    this.idOfSocket = new Map(); // socket id -> rider id, for rejoined riders
    this.held = new Map(); // rider id -> timer of a dropped rider's leave
    nsp.on('connection', (socket) => this.join(socket));
    this.broadcastTimer = setInterval(() => this.broadcastTransforms(), options.transformInterval);
  }

  idOf(socket) {
    return this.idOfSocket.get(socket.id) || socket.id;
  }

  join(socket) {
    socket.on('requstStart', () => socket.emit('mySocketId', { socketId: this.idOf(socket) }));
    socket.on('otherInRoomModel_0', (data) => {
      if (!isObject(data)) return;
      // The server knows who sent it: a rider cannot speak for another.
      const announced = { ...data, socketId: this.idOf(socket) };
      const room = this.enter(socket, text(data.room));
      this.remember(room, this.idOf(socket), announced);
      socket.to(room).emit('otherInRoomModel_0', announced);
    });
    socket.on('sendPlayerTransform', (data) => {
      if (!isObject(data)) return;
      const room = this.enter(socket, text(data.room));
      this.remember(room, this.idOf(socket), data);
    });
    socket.on('raceChat', (data) => {
      const room = this.roomOf.get(this.idOf(socket));
      if (room !== undefined && isObject(data)) socket.to(room).emit('raceChat', { ...data, socketId: this.idOf(socket) });
    });
    socket.on('rejoinRoom', (data) => this.rejoin(socket, data));
    socket.on('disconnect', (reason) => this.dropped(socket, reason));
  }

  // A connection that is nobody yet becomes the rider it names: one held after a drop, or, after a restart of
  // the server, one it does not know. A live rider's id is never lent.
  rejoin(socket, data) {
    const id = isObject(data) ? text(data.socketId) : '';
    if (id === '' || this.roomOf.has(socket.id) || this.idOfSocket.has(socket.id)) return;
    const held = this.held.has(id);
    if (!held && (this.roomOf.has(id) || this.nsp.sockets.has(id))) return;
    this.idOfSocket.set(socket.id, id);
    if (held) {
      clearTimeout(this.held.get(id));
      this.held.delete(id);
      socket.join(this.roomOf.get(id));
    } else {
      this.enter(socket, text(data.room));
    }
    socket.emit('mySocketId', { socketId: id });
  }

  // A rider that left on purpose (its namespace disconnect) goes at once; a lost connection is held.
  dropped(socket, reason) {
    const id = this.idOf(socket);
    this.idOfSocket.delete(socket.id);
    const name = this.roomOf.get(id);
    if (name === undefined) return;
    if (this.options.rejoinGrace === 0 || reason === 'client namespace disconnect') return this.leaveId(id);
    const rider = this.rooms.get(name) && this.rooms.get(name).riders.get(id);
    if (rider) rider.speed = '0';
    this.held.set(id, setTimeout(() => {
      this.held.delete(id);
      this.leaveId(id);
    }, this.options.rejoinGrace));
  }

  // Puts the socket in `name` (leaving the room it was in, if another) and returns the room name.
  enter(socket, name) {
    const id = this.idOf(socket);
    const previous = this.roomOf.get(id);
    if (previous === name) return name;
    if (previous !== undefined) {
      socket.leave(previous);
      this.leaveId(id);
    }
    if (!this.rooms.has(name)) this.open(name);
    this.roomOf.set(id, name);
    socket.join(name);
    return name;
  }

  open(name) {
    const room = { riders: new Map(), closeTimer: null };
    if (this.options.roomLifetime > 0) {
      room.closeTimer = setTimeout(() => this.close(name), this.options.roomLifetime);
    }
    this.rooms.set(name, room);
  }

  remember(name, id, data) {
    const room = this.rooms.get(name);
    if (!room) return;
    const state = { socketId: id };
    for (const field of RIDER_FIELDS) state[field] = text(data[field]);
    room.riders.set(id, state);
  }

  leaveId(id) {
    const name = this.roomOf.get(id);
    if (name === undefined) return;
    this.roomOf.delete(id);
    const room = this.rooms.get(name);
    if (!room) return;
    room.riders.delete(id);
    this.nsp.to(name).emit('whoLeaveRace', { socketId: id });
  }

  // The room ends: its riders hear "raceWillClose" and the server forgets them.
  close(name) {
    const room = this.rooms.get(name);
    if (!room) return;
    clearTimeout(room.closeTimer);
    this.nsp.to(name).emit('raceWillClose', {});
    for (const id of [...this.roomOf.keys()]) {
      if (this.roomOf.get(id) !== name) continue;
      this.roomOf.delete(id);
      clearTimeout(this.held.get(id));
      this.held.delete(id);
    }
    this.nsp.socketsLeave(name);
    this.rooms.delete(name);
  }

  closeAll() {
    clearInterval(this.broadcastTimer);
    for (const name of [...this.rooms.keys()]) this.close(name);
  }

  broadcastTransforms() {
    for (const [name, room] of this.rooms) {
      if (room.riders.size === 0) continue;
      this.nsp.to(name).emit('obtainPlayerTransform', { raceDataList: [...room.riders.values()] });
    }
  }
}

// Namespaces served beside the free ride rooms: the race lobby and the head-to-head race (pk-room.js). The server
// refuses every namespace it does not know.
const EXTRA_NAMESPACES = { '/PKRoom': registerPkRoom };

// Engine.IO hands a connection's waiting packets to the WebSocket one frame at a time, and the WebSocket library
// writes each frame with its own system call while the socket takes them: a client that keeps up got one call and
// one TCP segment per packet. Corked until the end of the tick, the packets of one flush leave in one write.
function writeEachFlushAtOnce(io) {
  io.engine.on('connection', (conn) => {
    conn.on('flush', () => {
      const raw = conn.transport && conn.transport.socket && conn.transport.socket._socket;
      if (!raw || typeof raw.cork !== 'function' || raw.writableCorked > 0) return;
      raw.cork();
      process.nextTick(() => raw.uncork());
    });
  });
}

function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`room-server: ${e.message}\n`);
    process.exit(2);
  }
  const server = options.tlsCert
    ? https.createServer({ cert: fs.readFileSync(options.tlsCert), key: fs.readFileSync(options.tlsKey) })
    : http.createServer();
  const io = new Server(server, {
    serveClient: false,
    pingInterval: options.pingInterval,
    pingTimeout: options.pingTimeout,
    maxHttpBufferSize: options.maxPayload,
  });
  const rooms = FREE_RIDE_NAMESPACES.map((name) => new FreeRideRooms(io.of(name), options));
  for (const [name, register] of Object.entries(EXTRA_NAMESPACES)) register(io.of(name), options);
  if (options.bench) registerBench(io);
  writeEachFlushAtOnce(io);

  server.listen(options.port, '127.0.0.1', () => {
    process.stdout.write(`listening ${server.address().port}\n`);
  });
  // Every open room hears that it closes before the server goes.
  process.on('SIGTERM', () => {
    for (const nsp of rooms) nsp.closeAll();
    setTimeout(() => process.exit(0), 100);
  });
}

main();
