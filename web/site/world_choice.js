// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Which world the game's page plays, when it is not the shipped one: the one
// its address carries (#world=..., a link kingsgate-world or the world editor
// made). A world a player drops on the page or
// chooses as a file (a .tar or .zip of a world folder, a folder, or a text
// file holding a link) becomes such an address, and the page starts again on
// it. Everything that comes from outside is read as hostile: refused with one
// sentence before anything is written, and every name shown as text.
import {
  WorldRefused, asSentence, readTar, readZip, worldFiles, worldId,
} from './world_archive.js';
import { linkParts, makeWorldLink, readWorldLink, shownName } from './world_link.js';

// Where a world from outside lives in the game's file system: in a folder
// named by its content, so the adventure (which tells worlds' saves apart by
// their folder) keeps their saves apart. The shipped world keeps its own.
const LINKED_FOLDERS = '/worlds';

// The world the address's fragment carries: null when it has no world= part;
// else { files, folder, name, id, adventure }, or { refusal } with the
// sentence that says why it cannot be played.
export async function worldFromAddress(hash) {
  if (linkParts(hash).world === null) return null;
  try {
    const link = await readWorldLink(hash);
    const files = worldFiles(link.files);
    const id = worldId(files);
    return { files, folder: `${LINKED_FOLDERS}/${id}`, name: link.name, id, adventure: link.adventure };
  } catch (error) {
    if (error instanceof WorldRefused) return { refusal: error.message };
    throw error;
  }
}

// -------------------------------------------------------------------------
// A world given by the player
// -------------------------------------------------------------------------

// Reads one chosen or dropped file into a world's files: a .tar, a .zip, or
// text that holds a link. Refuses what is none of them.
export async function filesOfOne(file) {
  if (file.size > 4 * 1024 * 1024) {
    throw new WorldRefused('the file is larger than any world, packed or not: it is refused');
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const text = () => new TextDecoder().decode(bytes.subarray(0, 8192));
  if (bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b) return worldFiles(await readZip(bytes));
  if (bytes.length >= 262 && String.fromCharCode(...bytes.subarray(257, 262)) === 'ustar') {
    return worldFiles(readTar(bytes));
  }
  if (/world=/.test(text())) {
    const link = await readWorldLink(new TextDecoder().decode(bytes).trim());
    return worldFiles(link.files);
  }
  throw new WorldRefused('the file holds no world: it is no .tar, .zip or link of one');
}

// The files of a folder the player chose or dropped, given as { path, file }:
// those below the folder that holds map_form/ and named as a world's files
// are read (a folder holds other things too: notes, a version control's).
// Names are checked as an archive's are: the folder is someone else's too.
async function filesOfFolder(entries) {
  const roots = entries.map(({ path }) => {
    const at = `/${path}`.indexOf('/map_form/');
    return at < 0 ? null : `/${path}`.slice(1, at);
  }).filter((root) => root !== null);
  if (roots.length === 0) throw new WorldRefused('no world here (no map_form/)');
  const root = roots.reduce((a, b) => (b.length < a.length ? b : a));
  const prefix = root ? `${root}/` : '';
  const files = [];
  for (const { path, file } of entries) {
    const relative = path.slice(prefix.length);
    const named = /^(map_form|map_info|Hero_Info|Enemy_Info|Abilities)\/[A-Za-z0-9._\-/]+\.txt$/;
    if (!path.startsWith(prefix) || !named.test(relative) || relative.includes('..')) continue;
    if (file.size > 64 * 1024 || files.length >= 64) continue;
    files.push({ path: relative, bytes: new Uint8Array(await file.arrayBuffer()) });
  }
  return worldFiles(files);
}

// The entries of a drop: files, and the files of dropped folders (walked to a
// fixed depth and count), as { path, file }.
export async function dropEntries(dataTransfer) {
  const found = [];
  const walk = async (entry, prefix, depth) => {
    if (found.length > 512 || depth > 6) return;
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      found.push({ path: prefix + entry.name, file });
      return;
    }
    if (!entry.isDirectory) return;
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) break;
      for (const child of batch) await walk(child, `${prefix}${entry.name}/`, depth + 1);
    }
  };
  const items = [...(dataTransfer.items || [])];
  const entries = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
  if (entries.length > 0) {
    for (const entry of entries) await walk(entry, '', 0);
  } else {
    for (const file of dataTransfer.files || []) found.push({ path: file.name, file });
  }
  return found;
}

// A world's files from what the player gave: one file, or a folder's files
// as { path, file } (webkitRelativePath for a chosen folder).
export async function filesOfGiven(entries) {
  if (entries.length === 1 && !entries[0].path.includes('/')) return filesOfOne(entries[0].file);
  return filesOfFolder(entries);
}

// Shows the player's choice of a world on the page: a file chooser and
// dropping on the page. A world given becomes the page's address; a
// refusal's sentence is shown in `say`.
export function offerWorldChoice({ chooser, dropTarget, say, adventure }) {
  const play = async (entries, name) => {
    try {
      const files = await filesOfGiven(entries);
      const link = await makeWorldLink(files, { adventure, name, page: '' });
      location.hash = link.slice(1);
    } catch (error) {
      say(error instanceof WorldRefused ? asSentence(error.message) : String(error));
    }
  };
  chooser.addEventListener('change', () => {
    const entries = [...chooser.files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));
    if (entries.length > 0) play(entries, nameOf(entries));
    chooser.value = '';
  });
  dropTarget.addEventListener('dragover', (event) => event.preventDefault());
  dropTarget.addEventListener('drop', async (event) => {
    event.preventDefault();
    const entries = await dropEntries(event.dataTransfer);
    if (entries.length > 0) play(entries, nameOf(entries));
  });
  // A new world or mode in the address is a new game: the page starts again.
  window.addEventListener('hashchange', () => location.reload());
}

// A world's name from what it came as: its file's or folder's name.
export function nameOf(entries) {
  const first = entries[0].path;
  const top = first.includes('/') ? first.split('/')[0] : first.replace(/\.(tar|zip|txt)$/i, '');
  return shownName(top);
}
