// The race lobby and the head-to-head race of the reference room server: namespace "/PKRoom".
//
// Loaded by room-server.js through EXTRA_NAMESPACES. Rooms "raceRoom1" … "raceRoom4" each take five riders: real
// riders join from the lobby, and computer riders are added one per "giveOnePerson" until the room is full. At five
// riders "goPkScene" moves the room to the race ("goToPk"); the room is closed to newcomers until its last real
// rider has left, then it opens again, empty. A racing rider whose connection drops is held for the rejoin grace
// (standing still for the others); a new connection that sends "rejoinRoom" with its id is that rider again. See
// peer/README.md for every event and when it is sent.
'use strict';

const ROOM_NAMES = ['raceRoom1', 'raceRoom2', 'raceRoom3', 'raceRoom4'];
const ROOM_SIZE = 5;
const NPC_NAMES = ['骑行的小鱼', 'Tommy_Z', '风一样的少年', '晨跑达人', 'Luna骑士', '山路车神', 'Kevin_W', '踏浪者'];
const NPC_PICTURES = ['rider-red.png', 'rider-green.png', 'rider-gold.jpg', 'rider-blue.jpg'];
// The longest text field the lobby keeps of a rider; longer ones are cut.
const MAX_FIELD = 256;

function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function field(data, key) {
  const value = isObject(data) ? data[key] : undefined;
  const text = typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value);
  return text.slice(0, MAX_FIELD);
}

// A computer rider's picture from the same picture service as a real rider's, when that is a web address.
function npcPicture(avatar, n) {
  const match = /^(https?:\/\/[^/]+)\//.exec(avatar);
  return match ? `${match[1]}/avatars/${NPC_PICTURES[n % NPC_PICTURES.length]}` : '';
}

class PkRooms {
  constructor(nsp, options) {
    this.nsp = nsp;
    this.rejoinGrace = options && options.rejoinGrace !== undefined ? options.rejoinGrace : 60000;
    this.rooms = new Map(); // name -> { name, racing, begun, members: [member], npcCount }
    this.roomOf = new Map(); // rider id -> room name
    this.idOfSocket = new Map(); // socket id -> rider id, for rejoined riders
    this.held = new Map(); // rider id -> timer of a dropped racer's leave
    for (const name of ROOM_NAMES) this.rooms.set(name, this.emptyRoom(name));
    nsp.on('connection', (socket) => this.connect(socket));
  }

  emptyRoom(name) {
    return { name, racing: false, begun: false, members: [], npcCount: 0 };
  }

  connect(socket) {
    socket.emit('socketId', { socketId: socket.id });
    socket.emit('pkRoomInfo', this.roomInfo());
    const on = (event, handler) => socket.on(event, (data) => handler.call(this, socket, data));
    on('isCanjoinRoom', this.join);
    on('giveOnePerson', this.giveOnePerson);
    on('goPkScene', this.goPkScene);
    on('leaveTheRoom', (s) => this.leave(s));
    on('roomUsers', this.roomUsers);
    on('obtainPKRoomPlayersInfo', this.readyStates);
    on('imReady', this.imReady);
    on('PKBegin', this.pkBegin);
    on('npcSpeed', this.npcSpeed);
    on('rejoinRoom', this.rejoin);
    socket.on('disconnect', (reason) => this.dropped(socket, reason));
  }

  // A rider's id: the socket id of its first connection.
  idOf(socket) {
    return this.idOfSocket.get(socket.id) || socket.id;
  }

  // Only a racer held after a drop can be taken up again, by a connection that is nobody yet: a race's riders
  // and their ready states live on this server only, so one that restarted knows none to take up.
  rejoin(socket, data) {
    const id = field(data, 'socketId');
    const name = this.roomOf.get(id);
    if (!this.held.has(id) || name !== field(data, 'roomName') || this.roomOf.has(socket.id)) return;
    clearTimeout(this.held.get(id));
    this.held.delete(id);
    this.idOfSocket.set(socket.id, id);
    socket.join(name);
  }

  // A rider that left on purpose (its namespace disconnect) goes at once; a lost connection is held.
  dropped(socket, reason) {
    const id = this.idOf(socket);
    this.idOfSocket.delete(socket.id);
    const name = this.roomOf.get(id);
    const room = name === undefined ? undefined : this.rooms.get(name);
    if (!room || !room.racing || this.rejoinGrace === 0 || reason === 'client namespace disconnect') {
      return this.leaveId(id, socket);
    }
    // The others see the rider stop until it is back.
    this.nsp.to(name).emit('changeNpcSpeed', { socketId: id, accountId: '', speed: '0', roomName: name, isNpc: 'false' });
    this.held.set(id, setTimeout(() => {
      this.held.delete(id);
      this.leaveId(id);
    }, this.rejoinGrace));
  }

  roomInfo() {
    const rooms = [...this.rooms.values()].map((room) => ({
      roomName: room.name,
      playerCount: room.members.length,
      isAllowIn: !room.racing && room.members.length < ROOM_SIZE,
    }));
    return { data: JSON.stringify(rooms) };
  }

  tellRooms() {
    this.nsp.emit('pkRoomInfo', this.roomInfo());
  }

  // The room the socket is a member of, when it is the room named in `data`.
  memberRoom(socket, data) {
    const name = this.roomOf.get(this.idOf(socket));
    return name !== undefined && name === field(data, 'roomName') ? this.rooms.get(name) : undefined;
  }

  join(socket, data) {
    const room = this.rooms.get(field(data, 'roomName'));
    const already = room && this.roomOf.get(this.idOf(socket)) === room.name;
    if (!room || (!already && (room.racing || room.members.length >= ROOM_SIZE))) {
      socket.emit('pkCanJoin', { canJoin: false });
      return;
    }
    if (!already) {
      this.leave(socket);
      const member = {
        nickName: field(data, 'nickName'),
        socketId: socket.id,
        accountId: field(data, 'accountId'),
        avatar: field(data, 'avatar'),
        isNpc: false,
        ready: false,
      };
      socket.to(room.name).emit('playerJoinRoom', this.card(member));
      room.members.push(member);
      this.roomOf.set(socket.id, room.name);
      socket.join(room.name);
    }
    socket.emit('pkCanJoin', { canJoin: true });
    socket.emit('currentRoomPlayerInfo', { data: JSON.stringify(room.members.map((m) => this.card(m))) });
    this.tellRooms();
  }

  card(member) {
    return { nickName: member.nickName, socketId: member.socketId, accountId: member.accountId, avatar: member.avatar };
  }

  giveOnePerson(socket, data) {
    const room = this.memberRoom(socket, data);
    if (!room || room.racing || room.members.length >= ROOM_SIZE) return;
    const n = room.npcCount;
    room.npcCount += 1;
    const host = room.members.find((m) => !m.isNpc);
    const npc = {
      nickName: NPC_NAMES[n % NPC_NAMES.length],
      socketId: `npc-${room.name}-${n + 1}`,
      accountId: `npc${n + 1}`,
      avatar: npcPicture(host ? host.avatar : '', n),
      isNpc: true,
      ready: true,
    };
    room.members.push(npc);
    this.nsp.to(room.name).emit('joinNpc', this.card(npc));
    this.tellRooms();
  }

  goPkScene(socket, data) {
    const room = this.memberRoom(socket, data);
    if (!room || room.racing || room.members.length < ROOM_SIZE) return;
    room.racing = true;
    this.nsp.to(room.name).emit('goToPk', {});
    this.tellRooms();
  }

  roomUsers(socket, data) {
    const room = this.memberRoom(socket, data);
    if (!room) return;
    const users = room.members.map((m) => ({
      socketId: m.socketId,
      isNpc: m.isNpc ? 'true' : 'false',
      nickName: m.nickName,
      accountId: m.accountId,
      avatar: m.avatar,
    }));
    socket.emit('pkRoomUsersInfo', { data: JSON.stringify(users) });
  }

  // One element per rider still in the room: riders who left are no longer asked for.
  readyStates(socket, data) {
    const room = this.memberRoom(socket, data);
    if (!room) return;
    socket.emit('pkRoomPlayerUsersInfo', { data: JSON.stringify(room.members.map((m) => ({ isReady: m.ready }))) });
  }

  imReady(socket, data) {
    const room = this.memberRoom(socket, data);
    const member = room && room.members.find((m) => m.socketId === this.idOf(socket));
    if (member) member.ready = true;
  }

  // The race begins once, when a rider of the room says so and every rider is ready.
  pkBegin(socket, data) {
    const room = this.memberRoom(socket, data);
    if (!room || !room.racing || room.begun || !room.members.every((m) => m.ready)) return;
    room.begun = true;
    this.nsp.to(room.name).emit('gameBegin', {});
  }

  // A rider speaks for itself, and for the computer riders of its room; the others of the room hear it.
  npcSpeed(socket, data) {
    const room = this.memberRoom(socket, data);
    if (!room || !room.racing) return;
    const id = field(data, 'socketId');
    const rider = room.members.find((m) => m.socketId === id);
    if (!rider || (!rider.isNpc && id !== this.idOf(socket))) return;
    socket.to(room.name).emit('changeNpcSpeed', {
      socketId: id,
      accountId: field(data, 'accountId'),
      speed: field(data, 'speed'),
      roomName: room.name,
      isNpc: field(data, 'isNpc'),
    });
  }

  leave(socket) {
    this.leaveId(this.idOf(socket), socket);
  }

  leaveId(id, socket) {
    const name = this.roomOf.get(id);
    if (name === undefined) return;
    this.roomOf.delete(id);
    if (socket) socket.leave(name);
    const room = this.rooms.get(name);
    room.members = room.members.filter((m) => m.socketId !== id);
    this.nsp.to(name).emit('playerLeaveRoom', { socketId: id });
    // A room without real riders starts again: its computer riders go with the last of them.
    if (!room.members.some((m) => !m.isNpc)) this.rooms.set(name, this.emptyRoom(name));
    this.tellRooms();
  }
}

function registerPkRoom(nsp, options) {
  return new PkRooms(nsp, options);
}

module.exports = { registerPkRoom, ROOM_NAMES, ROOM_SIZE };
