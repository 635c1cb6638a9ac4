// The profile and leaderboard endpoints as a Node developer would write them:
// Fastify on every core (node:cluster), better-sqlite3 on the same WAL database,
// HS256 tokens checked against the same key file. A bench tool only.
// Usage: node server.js PORT DB_FILE KEY_FILE [WORKERS]
'use strict';
const cluster = require('node:cluster');
const os = require('node:os');
const crypto = require('node:crypto');
const fs = require('node:fs');

const [port, dbFile, keyFile, workersArg] = process.argv.slice(2);
const workers = Number(workersArg) || os.availableParallelism();

if (cluster.isPrimary) {
  let ready = 0;
  for (let i = 0; i < workers; i++) cluster.fork();
  cluster.on('message', (_w, m) => {
    if (m === 'listening' && ++ready === workers) console.log('ready');
  });
  cluster.on('exit', (w, code) => { if (code) { console.error(`worker ${w.process.pid} failed`); process.exit(1); } });
  const stop = () => { for (const id in cluster.workers) cluster.workers[id].kill(); process.exit(0); };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
} else {
  const Database = require('better-sqlite3');
  const fastify = require('fastify')({ logger: false });
  const key = fs.readFileSync(keyFile);
  const db = new Database(dbFile, { fileMustExist: true });
  db.pragma('journal_mode = WAL');
  const byId = db.prepare(
    'SELECT id, userName, email, contactNo, firstName, lastName, coins, spinCount, gamePlayed, refCodeReward, ' +
    'version, isSpinActive, isActive, isConfigured, loginTime, refCode, created FROM accounts WHERE id = ?');
  const topCoins = db.prepare('SELECT userName, coins FROM accounts ORDER BY coins DESC, id LIMIT 20');
  const topGames = db.prepare('SELECT userName, gamePlayed FROM accounts ORDER BY gamePlayed DESC, id LIMIT 20');

  // The account id of a valid, unexpired HS256 token, or null.
  const verify = (token) => {
    if (typeof token !== 'string') return null;
    const parts = token.split('.');
    if (parts.length !== 3) return null;
    const mac = crypto.createHmac('sha256', key).update(parts[0] + '.' + parts[1]).digest();
    const sig = Buffer.from(parts[2], 'base64url');
    if (sig.length !== mac.length || !crypto.timingSafeEqual(sig, mac)) return null;
    let claims;
    try { claims = JSON.parse(Buffer.from(parts[1], 'base64url').toString()); } catch { return null; }
    if (!Number.isInteger(claims.id) || !(claims.exp > Date.now() / 1000)) return null;
    return claims.id;
  };
  const authed = (req, reply) => {
    const id = verify(req.headers['x-access-token']);
    if (id === null) reply.code(401).send({ auth: false, message: 'Failed to authenticate token.' });
    return id;
  };

  fastify.get('/api/auth/me', (req, reply) => {
    const id = authed(req, reply);
    if (id === null) return;
    const a = byId.get(id);
    if (!a) return reply.code(404).send({ auth: false, message: 'No user found.' });
    reply.send({
      auth: true, message: 'You get successfull user.',
      user: {
        userName: a.userName, email: a.email, contactNo: a.contactNo, firstName: a.firstName, lastName: a.lastName,
        coinId: a.coins, spinCount: a.spinCount, isSpinActive: !!a.isSpinActive, isActive: !!a.isActive,
        isConfigured: !!a.isConfigured, loginTime: a.loginTime, refCode: a.refCode,
        refCodeReward: String(a.refCodeReward), gamePlayed: a.gamePlayed, _id: String(a.id),
        Created_date: a.created, __v: a.version,
      },
    });
  });
  fastify.get('/api/auth/getT20Records', (req, reply) => {
    if (authed(req, reply) === null) return;
    reply.send({
      UserCoins: topCoins.all().map((r) => ({ UserName: r.userName, coins: r.coins, email: '' })),
      gamePlayed: topGames.all().map((r) => ({ UserName: r.userName, gamePlayed: r.gamePlayed, email: '' })),
    });
  });
  fastify.listen({ port: Number(port), host: '127.0.0.1' }).then(() => process.send('listening'), (e) => {
    console.error(e.message);
    process.exit(1);
  });
}
