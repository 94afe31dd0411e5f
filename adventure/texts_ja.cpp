// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// The adventure's texts in Japanese, written as text: the build makes each
// one's Shift_JIS bytes (console/cp932_text.h), and a character Shift_JIS has
// no form for stops it. Kana keep the screen's columns: a character is two of
// them.
#include "adventure/adventure_texts.h"
#include "console/cp932_text.h"

// Supplies the Japanese wording for the adventure's messages, menus, help pages and spoken
// descriptions as one constant table. Designated initializers must keep the order in which
// AdventureTexts declares its fields, while the nested lists go by position: directions and
// placeParts both run up, down, left, right, and helpCommands follows the order of commands.
// Placeholders carry numbers, so a sentence can use them out of order, as the attack-up help does
// with {2} turns before +{1}. Spaces align the help columns: two kana and 12 spaces fill 16
// columns, as do seven kana and 2 spaces. heroLevel and foeLine are plain literals because ASCII
// letters and digits keep their bytes in Shift_JIS.
const AdventureTexts kJapaneseTexts = {
    .code = "ja",

    .appears = ShiftJis<"{1}が あらわれた！">(),
    .blocksTheWay = ShiftJis<"{1}が たちはだかった！">(),
    .whatNow = ShiftJis<"{1}は どうする？">(),
    .strikes = ShiftJis<"{1}の {2}！">(),
    .damageDealt = ShiftJis<"{1}に {2} の ダメージ！">(),
    .heroMissed = ShiftJis<"ミス！ ダメージを あたえられない！">(),
    .damageTaken = ShiftJis<"{1}は {2} の ダメージを うけた！">(),
    .foeMissed = ShiftJis<"ミス！ ダメージを うけなかった！">(),
    .attackRose = ShiftJis<"{1}の こうげきりょくが あがった！">(),
    .defenseRose = ShiftJis<"{1}の ぼうぎょりょくが あがった！">(),
    .cannotRise = ShiftJis<"これいじょう あがらない！">(),
    .attackBack = ShiftJis<"こうげきりょくが もとに もどった。">(),
    .defenseBack = ShiftJis<"ぼうぎょりょくが もとに もどった。">(),
    .runsAway = ShiftJis<"{1}は にげだした！">(),
    .escaped = ShiftJis<"うまく にげきれた！">(),
    .cutOff = ShiftJis<"しかし まわりこまれた！">(),
    .noEscape = ShiftJis<"ボスからは にげられない！">(),

    .defeated = ShiftJis<"{1}を たおした！">(),
    .expGained = ShiftJis<"けいけんち {1} を かくとく！">(),
    .levelRose = ShiftJis<"レベルが {1} に あがった！">(),
    .learned = ShiftJis<"{1}を おぼえた！">(),
    .healed = ShiftJis<"HPが {1} かいふくした。">(),
    .falls = ShiftJis<"{1}は ちからつきた…">(),
    .gameOver = ShiftJis<"ゲームオーバー">(),
    .tryAgain = ShiftJis<"さいごの きろくから やりなおしますか？">(),
    .yes = ShiftJis<"はい">(),
    .no = ShiftJis<"いいえ">(),

    .peace = ShiftJis<"王国に 平和が もどった。">(),
    .theEnd = ShiftJis<"― おわり ―">(),
    .heroLevel = "{1}  Lv {2}",
    .pressAKey = ShiftJis<"なにか キーを おすと おわります。">(),

    .commands =
        {
            ShiftJis<"わざ">(),
            ShiftJis<"こうげきアップ">(),
            ShiftJis<"ぼうぎょアップ">(),
            ShiftJis<"にげる">(),
        },
    .abilities =
        {
            ShiftJis<"斬りつけ">(),
            ShiftJis<"炎">(),
            ShiftJis<"大回転斬り">(),
            ShiftJis<"獄炎">(),
            ShiftJis<"絶対服従">(),
        },
    .cursor = ShiftJis<"＞">(),

    .foeLine = "{1}  HP {2}/{3}",
    .statusRow = ShiftJis<"{1}  Lv {2}  HP {3}/{4}  つぎのレベルまで {5}">(),
    .walkHelp = ShiftJis<"矢印キー:いどう  Space:ポーズ  ?:ヘルプ  Q:やめる">(),
    .menuHelp = ShiftJis<"矢印キー:えらぶ  Enter/Z:けってい">(),
    .abilityHelp = ShiftJis<"矢印キー:えらぶ  Enter/Z:けってい  Esc/X:もどる">(),
    .choiceHelp = ShiftJis<"矢印キー:えらぶ  Enter/Z:けってい  Y:はい  N:いいえ">(),
    .yesNoHelp = ShiftJis<"Y:はい  N:いいえ">(),
    .start = ShiftJis<"クイーンを たおして 門を ひらき、キングを めざせ！">(),
    .gateOpened = ShiftJis<"門が ひらいた。">(),
    .saved = ShiftJis<"きろくしました。">(),
    .saveFailed = ShiftJis<"セーブに しっぱいしました。">(),
    .quitAsk = ShiftJis<"ぼうけんを やめますか？ (Y/N)">(),
    .quitUnsaved = ShiftJis<"セーブに しっぱいしました。セーブせずに やめますか？ (Y/N)">(),
    .missingData = ShiftJis<"ぼうけんに ひつような ファイルが よめません: {1}">(),
    .waitKey = ShiftJis<"なにか キーを おしてください。">(),

    .title = ShiftJis<"キ ン グ ス ゲ ー ト">(),
    .savedRun = ShiftJis<"きろく: {1}  Lv {2}  エリア {3}">(),
    .savedGateOpen = ShiftJis<"クイーンは たおれ、門は ひらいている。">(),
    .savedEnded = ShiftJis<"キングは たおれた。この ものがたりは おわった。">(),
    .continueGame = ShiftJis<"つづきから">(),
    .newGame = ShiftJis<"はじめから">(),
    .titleHelp = ShiftJis<"矢印キー:えらぶ  Enter/Z:けってい  Esc/X:やめる">(),
    .saveUnreadable = ShiftJis<"セーブファイルが よめません。">(),
    .saveDamaged = ShiftJis<"セーブファイルが こわれていて つかえません。">(),
    .saveNewer = ShiftJis<"セーブファイルは あたらしい バージョンの ものです。">(),
    .saveOtherWorld = ShiftJis<"セーブファイルは べつの せかいの ものです。">(),
    .saveDoesNotFit = ShiftJis<"セーブファイルが この せかいの マップに あいません。">(),
    .setAside = ShiftJis<"つぎの なまえで べつに のこしました:">(),
    .savesOff = ShiftJis<"うごかせないので、この ぼうけんは セーブしません:">(),

    .paused = ShiftJis<"ポーズちゅう">(),
    .pausedHelp = ShiftJis<"なにか キーを おすと つづきます。">(),
    .helpTitle = ShiftJis<"あそびかた">(),
    .helpGoal =
        {
            ShiftJis<"クイーン {1} を たおすと 門が ひらく。">(),
            ShiftJis<"門を ぬけて キング {2} を たおせ！">(),
        },
    .helpKeys =
        {
            ShiftJis<"矢印キー  いどう          ? か F1   この ヘルプ">(),
            ShiftJis<"Space, p  ポーズ          Q, Esc    セーブして やめる">(),
            ShiftJis<"Ctrl-L    がめんを かきなおす  Ctrl-C  すぐ やめる">(),
        },
    .helpBattle = ShiftJis<"せんとうでは 上下キーと Enter で えらぶ:">(),
    .helpCommands =
        {
            ShiftJis<"わざ            おぼえた わざで こうげき">(),
            ShiftJis<"こうげきアップ  {2}ターン こうげき +{1}: ながい たたかいに">(),
            ShiftJis<"ぼうぎょアップ  {2}ターン ぼうぎょ +{1}: つよい てきに">(),
            ShiftJis<"にげる          にげる。クイーンと キングからは むり">(),
        },
    .helpSave = ShiftJis<"かった ときと やめる ときに ここへ セーブする:">(),
    .helpNoSave = ShiftJis<"この ぼうけんは セーブできません。">(),
    .helpBack = ShiftJis<"なにか キーを おすと もどります。">(),

    .areaEntered = ShiftJis<"エリア {1}。">(),
    .directions = {ShiftJis<"うえ">(), ShiftJis<"した">(), ShiftJis<"ひだり">(),
                   ShiftJis<"みぎ">()},
    .wayWall = ShiftJis<"{1}: すぐ かべ。">(),
    .wayStepWall = ShiftJis<"{1}: 1ほ さきに かべ。">(),
    .wayStepsWall = ShiftJis<"{1}: {2}ほ さきに かべ。">(),
    .wayOut = ShiftJis<"{1}: すぐ エリア {2}。">(),
    .wayStepOut = ShiftJis<"{1}: 1ほ さきに エリア {2}。">(),
    .wayStepsOut = ShiftJis<"{1}: {2}ほ さきに エリア {3}。">(),
    .placeParts = {ShiftJis<"うえに {1}">(), ShiftJis<"したに {1}">(), ShiftJis<"ひだりに {1}">(),
                   ShiftJis<"みぎに {1}">()},
    .partJoin = ShiftJis<"、">(),
    .figureAt = ShiftJis<"{1}: {2}。">(),
    .figureHere = ShiftJis<"{1}: ここ。">(),
    .bossMark = ShiftJis<"{1}の しるし {2}">(),
    .enemiesHere = ShiftJis<"てき: {1}。">(),
    .noEnemies = ShiftJis<"てきは いない。">(),
};
