// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The page's own sentences in each language it speaks, and the settings it
// remembers for the player (the language, the screen-reader mode). The texts
// shown before the game starts are in index.html, both languages side by
// side, so the page's first paint already has them; these are the ones the
// page adds later, and the names of its controls.

export const TEXTS = {
  en: {
    noWebAssembly: 'Kingsgate cannot run in this browser: it has no WebAssembly, or WebAssembly ' +
      'is switched off. Switch it on, or play in another browser.',
    programMissing: 'The game itself (kingsgate.wasm) could not be loaded. Check the connection ' +
      'and reload the page.',
    worldMissing: 'The game\'s world (world.tar) could not be loaded. Check the connection and ' +
      'reload the page.',
    worldDamaged: 'The game\'s world (world.tar) is damaged, so the game cannot start. Reload the ' +
      'page; if this stays, the site needs a fresh copy of the world.',
    storageBlocked: 'This browser does not keep saves here: its storage (IndexedDB) is not ' +
      'available. You can play, but the run is gone when the page closes.',
    ended: (status) => `The game has ended${status ? ` (status ${status})` : ''}. `,
    worldShipped: 'Playing the world shipped with the game',
    worldLinked: (name, id) => `Playing ${name ? `«${name}»` : 'a world'} from its link (world ${id})`,
    worldRefused: 'No world: its link cannot be played',
    playShipped: 'Play the shipped world',
    playAgain: 'Play again',
    newVersion: 'A new version of the game is ready: it starts when you reload the page.',
    gameModes: 'Game',
    settings: 'Settings',
    screen: 'The game\'s screen',
    announcements: 'What the game says',
    touchKeys: 'Keys',
    keyNames: {
      left: 'Left', up: 'Up', down: 'Down', right: 'Right', enter: 'Enter', escape: 'Escape',
      y: 'Y, yes', n: 'N, no', space: 'Space, pause', help: 'Question mark, help',
      messages: 'M, the messages', wait: 'Full stop, wait a turn',
      q: 'Q, stop and save', look: 'L, what lies around', redraw: 'Control L, redraw',
    },
  },
  ja: {
    noWebAssembly: 'このブラウザーでは Kingsgate を動かせません。WebAssembly がないか、' +
      'オフになっています。オンにするか、別のブラウザーで遊んでください。',
    programMissing: 'ゲーム本体 (kingsgate.wasm) を読み込めませんでした。接続を確かめて、' +
      'ページを読み込み直してください。',
    worldMissing: 'ゲームの世界 (world.tar) を読み込めませんでした。接続を確かめて、' +
      'ページを読み込み直してください。',
    worldDamaged: 'ゲームの世界 (world.tar) が壊れているため、ゲームを始められません。' +
      'ページを読み込み直してください。直らないときは、サイトに世界の新しいコピーが必要です。',
    storageBlocked: 'このブラウザーはここにセーブを残しません。ストレージ (IndexedDB) が' +
      '使えません。遊ぶことはできますが、ページを閉じると進み具合は消えます。',
    ended: (status) => `ゲームが終わりました${status ? `（終了コード ${status}）` : ''}。`,
    worldShipped: 'ゲームに付いてくる世界で遊んでいます',
    worldLinked: (name, id) => `${name ? `«${name}»` : '世界'}をリンクから遊んでいます（世界 ${id}）`,
    worldRefused: '世界なし: このリンクでは遊べません',
    playShipped: 'ゲームに付いてくる世界で遊ぶ',
    playAgain: 'もう一度遊ぶ',
    newVersion: 'ゲームの新しい版が届きました。ページを読み込み直すと始まります。',
    gameModes: 'ゲーム',
    settings: '設定',
    screen: 'ゲーム画面',
    announcements: 'ゲームのお知らせ',
    touchKeys: 'キー',
    keyNames: {
      left: '左', up: '上', down: '下', right: '右', enter: 'Enter', escape: 'Esc',
      y: 'Y、はい', n: 'N、いいえ', space: 'スペース、一時停止', help: 'はてな、ヘルプ',
      messages: 'M、きろく', wait: 'ピリオド、ターンを待つ',
      q: 'Q、セーブしてやめる', look: 'L、まわりを知らせる', redraw: 'Ctrl L、描き直し',
    },
  },
};

// ---------------------------------------------------------------------------
// What the page remembers
// ---------------------------------------------------------------------------
//
// In the browser's local storage, under these names; where the browser keeps
// nothing (storage blocked) the settings last as long as the page.

const LANGUAGE_KEY = 'kingsgate-language';
const SCREEN_READER_KEY = 'kingsgate-screen-reader';

function remember(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // storage refused: the setting holds for this page only
  }
}

function recall(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

// The page's language, as index.html chose it before the first paint: the
// one remembered, else the browser's.
export function pageLanguage() {
  return document.documentElement.lang === 'ja' ? 'ja' : 'en';
}

export function rememberLanguage(language) {
  remember(LANGUAGE_KEY, language);
}

export function screenReaderRemembered() {
  return recall(SCREEN_READER_KEY) === 'on';
}

export function rememberScreenReader(on) {
  remember(SCREEN_READER_KEY, on ? 'on' : 'off');
}
