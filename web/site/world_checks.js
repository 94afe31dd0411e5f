// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The world tool in the world editor's page: kingsgate-world's own checks,
// build, conversions and battles, built to WebAssembly from its sources
// (worldtool/world_page.h), run on the world being edited, which is written
// into the module's file system before each call. Nothing here checks a
// world itself: every message is the tool's.
import createWorldTool from './kingsgate-world.js';

// Where the world, sources and built worlds live in the module's file system.
const WORLD = '/world';
const SOURCES = '/sources';
const BUILT = '/built';

export async function loadWorldTool() {
  const module = await createWorldTool({
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
  const { FS } = module;
  const call = (name, types, args) => JSON.parse(module.ccall(name, 'string', types, args));

  const makeFolders = (path) => {
    let folder = '';
    for (const part of path.split('/').slice(1, -1)) {
      folder += `/${part}`;
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    }
  };
  const removeTree = (folder) => {
    if (!FS.analyzePath(folder).exists) return;
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = `${folder}/${name}`;
      if (FS.isDir(FS.stat(path).mode)) removeTree(path);
      else FS.unlink(path);
    }
    FS.rmdir(folder);
  };
  const writeTree = (folder, files) => {
    removeTree(folder);
    FS.mkdir(folder);
    for (const { path, bytes } of files) {
      makeFolders(`${folder}/${path}`);
      FS.writeFile(`${folder}/${path}`, bytes);
    }
  };
  const readTree = (folder, prefix = '') => {
    const files = [];
    if (!FS.analyzePath(folder).exists) return files;
    for (const name of FS.readdir(folder).sort()) {
      if (name === '.' || name === '..') continue;
      const path = `${folder}/${name}`;
      if (FS.isDir(FS.stat(path).mode)) files.push(...readTree(path, `${prefix}${name}/`));
      else files.push({ path: `${prefix}${name}`, bytes: FS.readFile(path) });
    }
    return files;
  };

  // The world's files as they stand in the module: only those that changed
  // since the last call are written again.
  const written = new Map();
  FS.mkdir(WORLD);
  const writeWorld = (files) => {
    const wanted = new Map(files.map((file) => [file.path, file.bytes]));
    for (const path of written.keys()) {
      if (!wanted.has(path)) {
        FS.unlink(`${WORLD}/${path}`);
        written.delete(path);
      }
    }
    for (const [path, bytes] of wanted) {
      if (written.get(path) === bytes) continue;
      makeFolders(`${WORLD}/${path}`);
      FS.writeFile(`${WORLD}/${path}`, bytes);
      written.set(path, bytes);
    }
  };

  const glyphs = new Uint16Array(module.HEAPU16.buffer, module.ccall('WorldPageGlyphs', 'number', [], []),
    65536).slice();

  return {
    glyphs,
    // The code page 932 code of a code point (its byte, or lead * 256 +
    // trail), 0 when it has none.
    encode: (codePoint) => module.ccall('WorldPageEncode', 'number', ['number'], [codePoint]),
    fields: () => call('WorldPageFields', [], []),
    // The check's answer (world_page.h), and how long it took in the page.
    check(files) {
      const start = performance.now();
      writeWorld(files);
      const answer = call('WorldPageCheck', ['string'], [WORLD]);
      answer.milliseconds = performance.now() - start;
      return answer;
    },
    // Sources to a world: { files, report, errors }, files null when the
    // sources do not build.
    build(sources) {
      writeTree(SOURCES, sources);
      removeTree(BUILT);
      const answer = call('WorldPageBuild', ['string', 'string'], [SOURCES, BUILT]);
      const report = answer.report.replaceAll(`${SOURCES}/`, '').replaceAll(`${BUILT}/`, '')
        .replaceAll(BUILT, 'the world');
      return { files: answer.built < 0 ? null : readTree(BUILT), report, errors: answer.errors };
    },
    // The world as UTF-8 sources: { files, report }.
    exportSources(files) {
      writeWorld(files);
      removeTree(SOURCES);
      const answer = call('WorldPageExport', ['string', 'string'], [WORLD, SOURCES]);
      return { files: readTree(SOURCES), report: answer.report.replaceAll(`${WORLD}/`, '') };
    },
    balance(files, battles) {
      writeWorld(files);
      return call('WorldPageBalance', ['string', 'number'], [WORLD, battles]).text
        .replaceAll(WORLD, 'the world');
    },
  };
}
