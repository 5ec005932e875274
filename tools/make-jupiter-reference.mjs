// Second half of the Jupiter reference fixture: reads the CSV of
// make-jupiter-reference.py on stdin and adds Jupiter's System III central
// meridian longitude and Io phase from the npm package astronomy-engine.
//   CML: the prime-meridian angle W of RotationAxis(Jupiter) less the angle
//   of the Jupiter-to-Earth direction along Jupiter's equator (measured from
//   the equator's ascending node on the J2000 equator), at the instant
//   corrected for light time.
//   Io phase: Io's angle from superior conjunction (Io beyond Jupiter) in
//   its direction of motion, from JupiterMoons at the same corrected instant.
import * as A from 'astronomy-engine';
import { readFileSync } from 'fs';

const lines = readFileSync(0, 'utf8').trim().split('\n');
const dot = (a, b) => a.x * b.x + a.y * b.y + a.z * b.z;
const cross = (a, b) => ({ x: a.y * b.z - a.z * b.y, y: a.z * b.x - a.x * b.z, z: a.x * b.y - a.y * b.x });
const norm = (a) => { const l = Math.sqrt(dot(a, a)); return { x: a.x / l, y: a.y / l, z: a.z / l }; };
const deg = (r) => ((r * 180 / Math.PI) % 360 + 360) % 360;

console.log(lines[0] + ',cml,io_phase');
for (const line of lines.slice(1)) {
  const t = A.MakeTime(new Date(line.split(',')[0]));
  const g = A.GeoVector(A.Body.Jupiter, t, false);           // Earth to Jupiter, light time applied
  const dist = Math.sqrt(dot(g, g));
  const tj = t.AddDays(-dist / A.C_AUDAY);
  const axis = A.RotationAxis(A.Body.Jupiter, tj);
  const toEarth = norm({ x: -g.x, y: -g.y, z: -g.z });
  const ra0 = axis.ra * 15 * Math.PI / 180;
  const node = { x: -Math.sin(ra0), y: Math.cos(ra0), z: 0 };
  const pole = norm(axis.north);
  const q = cross(pole, node);
  const earthAngle = Math.atan2(dot(toEarth, q), dot(toEarth, node)) * 180 / Math.PI;
  const cml = ((axis.spin - earthAngle) % 360 + 360) % 360;

  const io = A.JupiterMoons(tj).io;
  const r = { x: io.x, y: io.y, z: io.z };
  const h = norm(cross(r, { x: io.vx, y: io.vy, z: io.vz }));
  const away = { x: -toEarth.x, y: -toEarth.y, z: -toEarth.z };
  const k = dot(away, h);
  const b = norm({ x: away.x - k * h.x, y: away.y - k * h.y, z: away.z - k * h.z });
  const phase = deg(Math.atan2(dot(cross(b, r), h), dot(b, r)));
  console.log(`${line},${cml.toFixed(3)},${phase.toFixed(3)}`);
}
