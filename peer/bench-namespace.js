// The measuring namespace "/bench" of the reference room server (with --bench) and of the stock socket.io server
// of bench/ (bench/stock-socketio-server.js), so that both serve the same workloads.
'use strict';

// A stream, not one burst: the events of a "blast" are emitted this many per turn of the event loop, so that the
// socket writes the first ones while the later ones are made, as a room broadcasting to its riders does.
const BLAST_EVENTS_PER_TURN = 100;

// Measuring aids on "/bench": "blast" {count, size} sends `count` "blastEvent" objects of
// about `size` bytes (BLAST_EVENTS_PER_TURN at a time) and then "blastDone"; "echo" acknowledges with its own
// payload; "sink" events are counted and "sinkCount" acknowledges with {count} and starts a new count.
function registerBench(io) {
  io.of('/bench').on('connection', (socket) => {
    let sunk = 0;
    socket.on('blast', (data) => {
      const count = Math.max(0, Math.min(Number(data && data.count) || 0, 10000000));
      const size = Math.max(0, Math.min(Number(data && data.size) || 200, 65536));
      const payload = { socketId: socket.id, speed: '21.5', distance: '3.25', pad: '' };
      payload.pad = 'x'.repeat(Math.max(0, size - JSON.stringify(['blastEvent', payload]).length - 2));
      let sent = 0;
      const next = () => {
        const end = Math.min(count, sent + BLAST_EVENTS_PER_TURN);
        for (; sent < end; sent += 1) socket.emit('blastEvent', payload);
        if (sent < count) return setImmediate(next);
        socket.emit('blastDone', { count: String(count) });
      };
      next();
    });
    socket.on('echo', (data, ack) => {
      if (typeof ack === 'function') ack(data);
    });
    socket.on('sink', () => {
      sunk += 1;
    });
    socket.on('sinkCount', (data, ack) => {
      if (typeof ack === 'function') ack({ count: String(sunk) });
      sunk = 0;
    });
  });
}

module.exports = { registerBench };
