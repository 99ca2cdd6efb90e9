// Parses the ADIF export of the fixture contest with a third-party ADIF parser
// and compares every QSO with the contest file it came from.
// Usage: node adif_parse_check.js MODULE_DIR EXPORT.ADI CONTEST.ALL
'use strict';
const fs = require('fs');
const path = require('path');
const [moduleDir, adiPath, allPath] = process.argv.slice(2);
let AdifParser;
try {
  ({AdifParser} = require(path.join(moduleDir, 'node_modules', 'adif-parser-ts')));
} catch (e) {
  console.log('adif-parser-ts could not be installed: skipping the third-party ADIF check');
  process.exit(77);
}
const parsed = AdifParser.parseAdi(fs.readFileSync(adiPath, 'latin1'));
const lines = fs.readFileSync(allPath, 'latin1').split('\r\n').filter((l) => l.length > 0);
const qsos = lines.slice(12);
const failures = [];
const expect = (what, got, want) => {
  if (got !== want) failures.push(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
};
expect('records', parsed.records.length, qsos.length);
expect('header call', parsed.header.call, 'GB0ISL');
const bands = {1: '10M', 2: '15M', 3: '20M', 4: '40M', 5: '80M'};
qsos.forEach((r, i) => {
  const got = parsed.records[i] || {};
  const n = `QSO ${i + 1}`;
  const dupe = r[43] === 'D';
  expect(`${n} call`, got.call, r.substring(2, 14).trim());
  expect(`${n} mode`, got.mode, r[0] === '0' ? 'CW' : 'SSB');
  expect(`${n} band`, got.band, bands[r[1]]);
  const yy = r.substring(18, 20);
  expect(`${n} date`, got.qso_date, (Number(yy) >= 90 ? '19' : '20') + yy + r.substring(16, 18) + r.substring(14, 16));
  expect(`${n} time`, got.time_on, r.substring(20, 26));
  expect(`${n} srx`, Number(got.srx), Number(r.substring(32, 36)));
  expect(`${n} stx`, Number(got.stx), Number(r.substring(46, 50)));
  expect(`${n} points`, Number(got.qso_pts), dupe ? 0 : Number(r.substring(52, 54)));
  expect(`${n} dupe`, got.dupe, dupe ? 'Y' : undefined);
});
if (failures.length) {
  console.log(failures.join('\n'));
  process.exit(1);
}
console.log(`${qsos.length} QSOs read back by adif-parser-ts`);
