// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// A world as a link to the game's page: "index.html#world=" followed by the
// base64url (RFC 4648 section 5, no padding) of the raw DEFLATE (RFC 1951)
// of a ustar archive of the world's files; "&mode=adventure" asks for the
// adventure, "&name=" gives the world's name (UTF-8, percent-encoded). The
// world travels in the fragment, which no browser sends to any server.
// kingsgate-world link and open speak the same link.
import {
  MOST_ARCHIVE_BYTES, WorldRefused, deflateRaw, inflateRaw, readTar, writeTar,
} from './world_archive.js';

// The longest link read: more than any world packs to.
export const MOST_LINK_CHARACTERS = 2 * MOST_ARCHIVE_BYTES;
// The longest name shown for a world.
export const MOST_NAME_CHARACTERS = 60;

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
const SEXTETS = new Map([...ALPHABET].map((c, i) => [c, i]));

export function encodeBase64Url(bytes) {
  let text = '';
  let bits = 0;
  let count = 0;
  for (const byte of bytes) {
    bits = ((bits << 8) | byte) & 0xffffff;
    count += 8;
    while (count >= 6) {
      count -= 6;
      text += ALPHABET[(bits >> count) & 63];
    }
  }
  if (count > 0) text += ALPHABET[(bits << (6 - count)) & 63];
  return text;
}

// Decodes base64url, padding or not, blanks skipped; null for any other
// character. A last lone character holds no whole byte (a link cut there)
// and is left out, so a cut link reads as one cut at a byte.
export function decodeBase64Url(text) {
  const bytes = new Uint8Array(Math.floor((text.length * 3) / 4) + 3);
  let length = 0;
  let bits = 0;
  let count = 0;
  let padded = false;
  for (const c of text) {
    if (c === ' ' || c === '\t' || c === '\r' || c === '\n') continue;
    if (c === '=') {
      padded = true;
      continue;
    }
    const sextet = SEXTETS.get(c);
    if (sextet === undefined || padded) return null;
    bits = ((bits << 6) | sextet) & 0xffffff;
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes[length++] = (bits >> count) & 0xff;
    }
  }
  return bytes.slice(0, length);
}

// A world's name as it may be shown: at most MOST_NAME_CHARACTERS, control
// characters left out. Always shown as text, never as markup.
export function shownName(name) {
  return [...String(name || '')].filter((c) => c >= ' ' && c !== '\u007f')
    .slice(0, MOST_NAME_CHARACTERS).join('').trim();
}

// The link of the world `files` on the page `page` (relative or whole).
export async function makeWorldLink(files, { adventure = false, name = '', page = 'index.html' } = {}) {
  let link = `${page}#world=${encodeBase64Url(await deflateRaw(writeTar(files)))}`;
  if (adventure) link += '&mode=adventure';
  const shown = shownName(name);
  if (shown) link += `&name=${encodeURIComponent(shown)}`;
  return link;
}

// The parts of a link's fragment (the whole link, its fragment, or the
// fragment without its '#'), as { world, adventure, name }: world the
// base64url text, or null when there is no world= part.
export function linkParts(link) {
  const hash = link.indexOf('#');
  const fragment = hash < 0 ? link : link.slice(hash + 1);
  const parts = { world: null, adventure: false, name: '' };
  for (const part of fragment.split('&')) {
    if (part.startsWith('world=')) parts.world = part.slice(6);
    else if (part === 'mode=adventure') parts.adventure = true;
    else if (part.startsWith('name=')) {
      try {
        parts.name = shownName(decodeURIComponent(part.slice(5)));
      } catch {
        parts.name = '';  // a name that is no UTF-8 is left out
      }
    }
  }
  return parts;
}

// Reads the world a link holds: { files, adventure, name }. Refuses, with
// one sentence (WorldRefused), whatever is no world's link.
export async function readWorldLink(link) {
  if (link.length > MOST_LINK_CHARACTERS) {
    throw new WorldRefused("the link is longer than any world's: it is refused");
  }
  const parts = linkParts(link);
  if (parts.world === null) throw new WorldRefused('the link holds no world: it has no world= part');
  const packed = decodeBase64Url(parts.world);
  if (packed === null) throw new WorldRefused('the link is damaged: its world= part is not base64url');
  const files = readTar(await inflateRaw(packed, MOST_ARCHIVE_BYTES));
  return { files, adventure: parts.adventure, name: parts.name };
}
