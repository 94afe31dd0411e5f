// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A world's files as one archive: the ustar archive tools/build-web writes
// for the shipped world and a link carries, and the .zip a maker saves or
// drops on a page. Every archive comes from someone else: the readers refuse,
// before anything is written anywhere, whatever a world never holds (names
// that leave the folder or hold other bytes than a file name needs, links,
// devices, more or larger files than a world has, data that unpacks past its
// cap) with one sentence saying why, the same sentences kingsgate-world says.
// A world here is a list of files: { path, bytes }, '/' between folders.

// What a world archive may hold at most. A world has 22 files, 23 with the
// adventure's placements; its largest file is an area's 1,220 bytes.
export const MOST_ARCHIVE_BYTES = 1 << 20;
export const MOST_FILES = 64;
export const MOST_FOLDERS = 16;
export const MOST_FILE_BYTES = 64 * 1024;
export const MOST_PATH = 100;

// A refusal: its message is the one sentence to show.
export class WorldRefused extends Error {}

// A refusal's sentence as the page shows it: capitalised, with its stop.
export function asSentence(text) {
  return `${text.charAt(0).toUpperCase()}${text.slice(1)}.`;
}

function refuse(sentence) {
  throw new WorldRefused(sentence);
}

function hex(byte) {
  return `0x${byte.toString(16).toUpperCase().padStart(2, '0')}`;
}

// -------------------------------------------------------------------------
// Names
// -------------------------------------------------------------------------

// The bytes a world file's path may hold: those of the game's own names.
function nameByte(byte) {
  return (byte >= 0x41 && byte <= 0x5a) || (byte >= 0x61 && byte <= 0x7a) ||
    (byte >= 0x30 && byte <= 0x39) || byte === 0x2e || byte === 0x5f || byte === 0x2d;
}

// The path an entry names (bytes), made relative ("./" in front left out)
// and checked; '' for the world's folder itself. Refuses a path a world's
// file never has.
export function cleanPath(bytes, folder = false) {
  let start = 0;
  while (bytes[start] === 0x2e && bytes[start + 1] === 0x2f) start += 2;
  let end = bytes.length;
  if (folder && end > start && bytes[end - 1] === 0x2f) end -= 1;
  const path = bytes.subarray(start, end);
  if (path.length === 0 || (path.length === 1 && path[0] === 0x2e)) return '';
  if (path.length > MOST_PATH) {
    refuse(`the archive names a file with a path longer than ${MOST_PATH} bytes, ` +
      'which no world file has');
  }
  if (path[0] === 0x2f) {
    refuse("the archive names a file outside the world's folder (a path from the root)");
  }
  let text = '';
  let part = [];
  const parts = [];
  for (let i = 0; i <= path.length; ++i) {
    if (i < path.length && path[i] !== 0x2f) {
      part.push(path[i]);
      continue;
    }
    parts.push(part);
    part = [];
  }
  for (const step of parts) {
    const shown = String.fromCharCode(...step);
    if (shown === '..') {
      refuse("the archive names a file outside the world's folder (a path through ..)");
    }
    if (step.length === 0 || shown === '.') {
      refuse("the archive names a file by a path with an empty or '.' step, " +
        'which no world file has');
    }
    for (const byte of step) {
      if (!nameByte(byte)) {
        refuse(`the archive names a file with byte ${hex(byte)}, which no world file's name holds`);
      }
    }
    text += (text ? '/' : '') + shown;
  }
  return text;
}

// Refuses files a world could not be written from: more than it has, too
// large, one path twice, or a file where a folder of the same name stands.
function checkFiles(files, folders) {
  if (files.length > MOST_FILES) refuse(`the archive holds more than ${MOST_FILES} files; a world has 23`);
  const paths = new Set();
  for (const file of files) {
    if (file.bytes.length > MOST_FILE_BYTES) {
      refuse(`the archive holds a file of ${file.bytes.length} bytes; ` +
        'no world file is larger than 64 KiB');
    }
    if (paths.has(file.path)) refuse('the archive holds one file twice');
    paths.add(file.path);
  }
  for (const path of paths) {
    if (folders.has(path)) refuse('the archive holds a file and a folder of one name');
    for (let slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1)) {
      if (paths.has(path.slice(0, slash))) refuse('the archive holds a file and a folder of one name');
    }
  }
}

// -------------------------------------------------------------------------
// ustar
// -------------------------------------------------------------------------
//
// A series of 512-byte headers, each followed by its file's bytes padded to
// 512, ended by blocks of zeros. Numbers are octal text; the checksum is the
// sum of the header's bytes with its own field read as blanks.

const BLOCK = 512;
const CUT = "the world's archive is cut short: the link is not whole";

function checksum(header) {
  let sum = 0;
  for (let i = 0; i < BLOCK; ++i) sum += i >= 148 && i < 156 ? 0x20 : header[i];
  return sum;
}

// An octal number as tar writes it (blanks, digits, then NUL or blanks), or
// null for anything else.
function octal(header, at, size) {
  let i = at;
  const end = at + size;
  while (i < end && header[i] === 0x20) ++i;
  let value = 0;
  let digits = 0;
  for (; i < end && header[i] >= 0x30 && header[i] <= 0x37; ++i, ++digits) {
    value = value * 8 + header[i] - 0x30;
  }
  for (; i < end; ++i) if (header[i] !== 0 && header[i] !== 0x20) return null;
  return digits > 0 && value <= Number.MAX_SAFE_INTEGER ? value : null;
}

function field(header, at, size) {
  const bytes = header.subarray(at, at + size);
  const end = bytes.indexOf(0);
  return end < 0 ? bytes : bytes.subarray(0, end);
}

function allZero(bytes, from, to) {
  for (let i = from; i < to; ++i) if (bytes[i] !== 0) return false;
  return true;
}

const KINDS = { 0x31: 'a link', 0x32: 'a link', 0x33: 'a device', 0x34: 'a device', 0x36: 'a pipe' };

// The regular files of a ustar archive, in archive order.
export function readTar(tar) {
  const files = [];
  const folders = new Set();
  let folderCount = 0;
  let at = 0;
  for (;;) {
    if (at + BLOCK > tar.length) refuse(CUT);
    if (allZero(tar, at, at + BLOCK)) break;
    const header = tar.subarray(at, at + BLOCK);
    if (String.fromCharCode(...header.subarray(257, 262)) !== 'ustar') {
      refuse('the link holds no world archive: its data is no ustar archive');
    }
    if (octal(header, 148, 8) !== checksum(header)) {
      refuse("the world's archive is damaged: a header's checksum does not match");
    }
    const type = header[156];
    if (KINDS[type]) refuse(`the archive holds ${KINDS[type]}, which a world never has`);
    const folder = type === 0x35;
    if (!folder && type !== 0x30 && type !== 0) {
      refuse(`the archive holds an entry of a kind a world never has (type ${hex(type)})`);
    }
    const size = octal(header, 124, 12);
    if (size === null) refuse("the world's archive is damaged: a file's size is no number");
    const prefix = field(header, 345, 155);
    const name = field(header, 0, 100);
    const joined = prefix.length > 0 ? Uint8Array.from([...prefix, 0x2f, ...name]) : name;
    const path = cleanPath(joined, folder);
    if (folder) {
      if (++folderCount > MOST_FOLDERS) {
        refuse(`the archive holds more than ${MOST_FOLDERS} folders; a world has 6`);
      }
      if (path) folders.add(path);
      at += BLOCK;
      continue;
    }
    if (size > MOST_FILE_BYTES) {
      refuse(`the archive holds a file of ${size} bytes; no world file is larger than 64 KiB`);
    }
    if (at + BLOCK + size > tar.length) refuse(CUT);
    if (!path) {
      refuse("the archive names a file by a path with an empty or '.' step, " +
        'which no world file has');
    }
    if (files.length === MOST_FILES) {
      refuse(`the archive holds more than ${MOST_FILES} files; a world has 23`);
    }
    if (files.some((file) => file.path === path)) refuse('the archive holds one file twice');
    files.push({ path, bytes: tar.slice(at + BLOCK, at + BLOCK + size) });
    at += BLOCK + Math.ceil(size / BLOCK) * BLOCK;
  }
  if (!allZero(tar, at, tar.length)) refuse("the world's archive is damaged: it goes on after its end");
  checkFiles(files, folders);
  return files;
}

function putText(header, at, text) {
  for (let i = 0; i < text.length; ++i) header[at + i] = text.charCodeAt(i);
}

function putOctal(header, at, size, value) {
  putText(header, at, value.toString(8).padStart(size - 1, '0'));
}

function tarHeader(name, folder, size) {
  const header = new Uint8Array(BLOCK);
  putText(header, 0, name);
  putOctal(header, 100, 8, folder ? 0o755 : 0o644);
  putOctal(header, 108, 8, 0);
  putOctal(header, 116, 8, 0);
  putOctal(header, 124, 12, size);
  putOctal(header, 136, 12, 0);
  header[156] = folder ? 0x35 : 0x30;
  putText(header, 257, 'ustar\u000000');
  putText(header, 148, `${checksum(header).toString(8).padStart(6, '0')}\u0000 `);
  return header;
}

// The archive of `files` in the order given, a folder entry before the first
// file of each folder, as kingsgate-world writes it.
export function writeTar(files) {
  const parts = [];
  const folders = new Set();
  for (const file of files) {
    for (let slash = file.path.indexOf('/'); slash >= 0; slash = file.path.indexOf('/', slash + 1)) {
      const folder = file.path.slice(0, slash + 1);
      if (!folders.has(folder)) {
        folders.add(folder);
        parts.push(tarHeader(folder, true, 0));
      }
    }
    parts.push(tarHeader(file.path, false, file.bytes.length), file.bytes);
    parts.push(new Uint8Array((BLOCK - (file.bytes.length % BLOCK)) % BLOCK));
  }
  parts.push(new Uint8Array(2 * BLOCK));
  return concat(parts);
}

export function concat(parts) {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// -------------------------------------------------------------------------
// DEFLATE, by the browser's own streams
// -------------------------------------------------------------------------

// Raw DEFLATE (RFC 1951) of the bytes.
export async function deflateRaw(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Unpacks raw DEFLATE, refusing data that is damaged, cut short, followed by
// more, or unpacks past `most` bytes: unpacking stops there, and the page
// never holds more.
export async function inflateRaw(packed, most = MOST_ARCHIVE_BYTES) {
  const stream = new DecompressionStream('deflate-raw');
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  // Errors reach the reader too; the writer's own are not waited for.
  writer.write(packed).then(() => writer.close()).catch(() => {});
  const chunks = [];
  let total = 0;
  for (;;) {
    let step;
    try {
      step = await reader.read();
    } catch (error) {
      const why = String(error && error.message).toLowerCase();
      if (why.includes('junk')) refuse('the link is damaged: it goes on after its packed data ends');
      if (why.includes('truncat') || why.includes('end of')) {
        refuse('the link is cut short: its packed data ends early');
      }
      refuse('the link is damaged: its packed data does not unpack');
    }
    if (step.done) break;
    total += step.value.length;
    if (total > most) {
      reader.cancel().catch(() => {});
      refuse('the link unpacks to more than 1 MiB, more than any world: it is refused');
    }
    chunks.push(step.value);
  }
  return concat(chunks);
}

// -------------------------------------------------------------------------
// zip
// -------------------------------------------------------------------------
//
// A maker's saved world and a folder packed by any tool. The central
// directory at the end lists every entry; each is stored or deflated.

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// A .zip of `files`, stored (a world is small and the download compressed
// anyway), as any unzip reads it.
export function writeZip(files) {
  const parts = [];
  const central = [];
  let offset = 0;
  const encoder = new TextEncoder();
  for (const file of files) {
    const name = encoder.encode(file.path);
    const crc = crc32(file.bytes);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 10, true);
    local.setUint16(10, 0, true);
    local.setUint16(12, 0x21, true);  // 1980-01-01, for the same bytes on every save
    local.setUint32(14, crc, true);
    local.setUint32(18, file.bytes.length, true);
    local.setUint32(22, file.bytes.length, true);
    local.setUint16(26, name.length, true);
    parts.push(new Uint8Array(local.buffer), name, file.bytes);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, 0x031e, true);  // made on Unix, so the modes below are read
    entry.setUint16(6, 10, true);
    entry.setUint16(14, 0x21, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, file.bytes.length, true);
    entry.setUint32(24, file.bytes.length, true);
    entry.setUint16(28, name.length, true);
    entry.setUint32(38, (0o100644 << 16) >>> 0, true);
    entry.setUint32(42, offset, true);
    central.push(new Uint8Array(entry.buffer), name);
    offset += 30 + name.length + file.bytes.length;
  }
  const directory = concat(central);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, directory.length, true);
  end.setUint32(16, offset, true);
  return concat([...parts, directory, new Uint8Array(end.buffer)]);
}

const ZIP_CUT = 'the .zip is cut short or damaged: its list of files is missing';

// The regular files of a .zip, in its list's order.
export async function readZip(zip) {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  let end = -1;
  for (let i = zip.length - 22; i >= 0 && i >= zip.length - 22 - 0xffff; --i) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) refuse(ZIP_CUT);
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  if (count > MOST_FILES + MOST_FOLDERS) refuse(`the archive holds more than ${MOST_FILES} files; a world has 23`);
  const files = [];
  const folders = new Set();
  let unpacked = 0;
  for (let n = 0; n < count; ++n) {
    if (at + 46 > zip.length || view.getUint32(at, true) !== 0x02014b50) refuse(ZIP_CUT);
    const method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true);
    const packedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const madeOn = view.getUint16(at + 4, true) >> 8;
    const mode = view.getUint32(at + 38, true) >>> 16;
    const local = view.getUint32(at + 42, true);
    if (at + 46 + nameLength > zip.length) refuse(ZIP_CUT);
    const name = zip.subarray(at + 46, at + 46 + nameLength);
    at += 46 + nameLength + extraLength + commentLength;
    const kind = madeOn === 3 ? mode & 0o170000 : 0;
    if (kind === 0o120000) refuse('the archive holds a link, which a world never has');
    if (kind !== 0 && kind !== 0o100000 && kind !== 0o040000) {
      refuse('the archive holds a device, which a world never has');
    }
    const folder = kind === 0o040000 || name[name.length - 1] === 0x2f;
    const path = cleanPath(name, folder);
    if (folder) {
      if (path) folders.add(path);
      continue;
    }
    if (size > MOST_FILE_BYTES) {
      refuse(`the archive holds a file of ${size} bytes; no world file is larger than 64 KiB`);
    }
    if (local + 30 > zip.length || view.getUint32(local, true) !== 0x04034b50) refuse(ZIP_CUT);
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + packedSize > zip.length) refuse(ZIP_CUT);
    const packed = zip.subarray(start, start + packedSize);
    let bytes;
    if (method === 0) {
      bytes = packed.slice();
    } else if (method === 8) {
      bytes = await inflateRaw(packed, MOST_FILE_BYTES);
    } else {
      refuse(`the .zip packs a file in a way this page cannot unpack (method ${method})`);
    }
    unpacked += bytes.length;
    if (unpacked > MOST_ARCHIVE_BYTES) {
      refuse('the link unpacks to more than 1 MiB, more than any world: it is refused');
    }
    if (bytes.length !== size || crc32(bytes) !== crc) {
      refuse("the .zip is damaged: a file's check sum does not match");
    }
    files.push({ path, bytes });
  }
  checkFiles(files, folders);
  return files;
}

// -------------------------------------------------------------------------
// Worlds
// -------------------------------------------------------------------------

// The files of a world below the folder that holds its map_form/, whatever
// folder it was packed in (an archive of "myworld/" holds "myworld/map_form/");
// a world's own files only. Refuses files that hold no world.
export function worldFiles(files) {
  const roots = files.map((file) => {
    const path = `/${file.path}`;
    const at = path.indexOf('/map_form/');
    return at < 0 ? null : path.slice(1, at);
  }).filter((root) => root !== null);
  if (roots.length === 0) refuse('no world here (no map_form/)');
  const root = roots.reduce((a, b) => (b.length < a.length ? b : a));
  const prefix = root ? `${root}/` : '';
  const world = files
    .filter((file) => file.path.startsWith(prefix))
    .map((file) => ({ path: file.path.slice(prefix.length), bytes: file.bytes }))
    .filter((file) => /^(map_form|map_info|Hero_Info|Enemy_Info|Abilities)\//.test(file.path));
  world.sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  return world;
}

// A short name of a world's content: two worlds with the same files have the
// same, whatever they came from (64-bit FNV-1a over the sorted paths and
// bytes, in hexadecimal). The page keeps a world's saves apart by it.
export function worldId(files) {
  let low = 0x84222325;
  let high = 0xcbf29ce4;
  const feed = (byte) => {
    low ^= byte;
    // Multiplying by the FNV prime, 2^40 + 0x1b3, in two 32-bit halves.
    const lowProduct = low * 0x1b3;
    const carry = Math.floor(lowProduct / 0x100000000);
    high = (high * 0x1b3 + (low << 8) + carry) >>> 0;
    low = lowProduct >>> 0;
  };
  const encoder = new TextEncoder();
  for (const file of [...files].sort((a, b) => (a.path < b.path ? -1 : 1))) {
    for (const byte of encoder.encode(file.path)) feed(byte);
    feed(0);
    for (const byte of encoder.encode(String(file.bytes.length))) feed(byte);
    feed(0);
    for (const byte of file.bytes) feed(byte);
  }
  return high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0');
}
