// SPDX-License-Identifier: MIT
// The texts that the board window, the printed page and the command line
// show, UTF-8. The trailing full-width spaces
// (U+3000) are part of each message: they blank what a longer message left.
#pragma once

#include <cstdint>

#include "solver/solver.h"

namespace texts {

// Status line messages, indexed by g_status (STATUS_NONE .. STATUS_SOLVED).
inline constexpr const char* STATUS_MESSAGE[7] = {
    "　　　　　　　　　　　　　　　　　　　　　　　",     "同列または同枠内に同じ数字があります　　　　　",
    "このプログラムでは解けません　　　　　　　　　",     "問題が正常に読み込めません  　　　　　　　　　",
    "自動解析中！　しばらくお待ちください　　　　　",     "この問題には別解があります．○＝　　　　　　　　　",
    "解けました．　難易度＝　　　　　　　　　　　　　　",
};
inline constexpr int STATUS_MESSAGE_COUNT = 7;

// Star ratings, one to five stars.
inline constexpr const char* STARS[5] = {
    "★☆☆☆☆", "★★☆☆☆", "★★★☆☆", "★★★★☆", "★★★★★",
};

// The star string for a difficulty counter.
constexpr const char* starsFor(int32_t difficulty) { return STARS[starCount(difficulty) - 1]; }

// The application name, also the title banner's text.
inline constexpr const char* APP_NAME = "簡易ドルカミーネ";

// The main window's title and the document's name.
inline constexpr const char* WINDOW_TITLE = "解答ツール";
inline constexpr const char* DOCUMENT_NAME = "ドルカミーネ";

}  // namespace texts

// The aids of the hint menu: what the board window says after each command.
// The counts and cell names are put in by the caller at the marked places.
namespace texts {
inline constexpr const char* AID_CHECK_ALL_RIGHT = "間違った答えはありません。";
inline constexpr const char* AID_CHECK_WRONG = "間違った答えが%d個あります（印のマス）。";
inline constexpr const char* AID_NO_SOLUTION = "この問題には解がありません。";
inline constexpr const char* AID_SEVERAL = "この問題には解が複数あります（印の2マスは解によって数字が変わります）。";
inline constexpr const char* AID_SEVERAL_NO_CHECK = "この問題には解が複数あるため、答え合わせができません。";
inline constexpr const char* AID_UNKNOWN = "解の数を調べきれませんでした。";
// The setter's tools: %n a count, %s the stars, %t a technique, %c a cell, %d
// a digit, %m the solutions left.
inline constexpr const char* SETTER_ONE_SOLVED =
    "解は一つです。自動解答で%s（難度%n）。いちばん難しい手筋は「%t」です。";
inline constexpr const char* SETTER_ONE_UNSOLVED = "解は一つですが、自動解答では解けません。";
inline constexpr const char* SETTER_SPARE = "なくても解が一つのままのヒント数字が%n個あります（印のマス）。";
inline constexpr const char* SETTER_NO_SPARE = "どのヒント数字も解を一つにするのに必要です。";
inline constexpr const char* SETTER_SEVERAL =
    "解が%n通りあります（印のマスは二つの解で数字が変わります）。%cに%dを置くと解は%m通りになります。";
inline constexpr const char* SETTER_SEVERAL_MORE =
    "解が%n通り以上あります（印のマスは二つの解で数字が変わります）。%cに%dを置くと解は%m通りになります。";
inline constexpr const char* SETTER_NONE = "解がありません。印のヒント数字は同時には成り立ちません。";
inline constexpr const char* SETTER_TECHNIQUES[] = {
    "なし",           "入る数字が一つのマス", "一か所にしか入らない数字",
    "二つのマスの組", "行か列に限られる数字", "仮定による試行",
};
inline constexpr const char* SETTER_MINIMIZED = "ヒント数字を%n個取り除きました（Ctrl＋Zで戻せます）。";
inline constexpr const char* SETTER_MINIMAL = "取り除けるヒント数字はありません。";
inline constexpr const char* SETTER_NOT_UNIQUE = "解が一つでない問題は最小化できません。";
inline constexpr const char* AID_ONE_SOLUTION = "この問題の解は一つです。ヒントで次の一手を調べられます。";
inline constexpr const char* AID_BACK_NONE = "戻す手はありません。";
inline constexpr const char* AID_BACK_DONE = "%d手戻しました。";
inline constexpr const char* AID_BACK_STILL_WRONG = "%d手戻しましたが、記録にない間違った答えが残っています。";
inline constexpr const char* AID_CONTRADICTION = "矛盾の原因は印のマスです。";
inline constexpr const char* AID_NO_CONTRADICTION = "矛盾は見つかりません。";
// After a hint whose digit the next press enters; %s is the key's name.
inline constexpr const char* AID_HINT_AGAIN = "もう一度%sを押すとセットします。";
}  // namespace texts

// How a step and the hint are worded. Three wordings share one set of marks:
// the window's (Japanese), the hint's on the command line (English, cells
// rNcM) and the solver's path of solve --steps (English, cells (col, row)
// counted from 0). In a cell name %r is the row and %k the column, in a unit
// name %n its number, each counted from base.
namespace texts {
struct Names {
    const char* cell;
    const char* row;
    const char* column;
    const char* box;  // numbered row by row from the top-left
    const char* mainDiagonal;
    const char* antiDiagonal;
    int base;
};
inline constexpr Names WINDOW_NAMES = {"%r行%k列",         "%n行目",           "%n列目", "左上から%n番目の枠",
                                       "右下がりの対角線", "右上がりの対角線", 1};
inline constexpr Names HINT_NAMES = {
    "r%rc%k", "row %n", "column %n", "box %n", "the main diagonal", "the anti-diagonal", 1};
inline constexpr Names PATH_NAMES = {"(col %k, row %r)",  "row %n", "column %n", "box %n", "the main diagonal",
                                     "the anti-diagonal", 0};

// The hint's sentence, put together from these patterns: %c and %e cells, %u
// and %v units, %d and %f digits, %n a count. A single after an elimination
// starts with the lead of that elimination.
struct HintWords {
    const char* solved;
    const char* naked;
    const char* hidden;
    const char* pairLead;
    const char* boxLineLead;
    const char* end;
    const char* wrong;
    const char* repeat;
    const char* deadCell;
    const char* deadUnit;
    const char* assumption;
};
inline constexpr HintWords WINDOW_HINT = {
    "空いているマスはありません。",
    "%cに入る数字は%dだけです",
    "%uで%dが入るのは%cだけです",
    "%uの%cと%eには%dと%fしか入らないので、ほかのマスからこの二つを除くと、",
    "%uの%dは%vにしか入らないので、%vのほかのマスから%dを除くと、",
    "。",
    "%cの答えが正解と違います（違う答えは全部で%nか所）。",
    "%uの%cと%eに同じ数字%dがあります。",
    "%cに入る数字が残っていません。",
    "%uには%dの入るマスが残っていません。",
    "理詰めで決まるマスがありません。%cに%dを仮定して試す必要があります。",
};
inline constexpr HintWords ENGLISH_HINT = {
    "The board is complete.",
    "%c can only take %d",
    "%d has only one place in %u: %c",
    "The pair %c, %e in %u holds %d and %f, which leave the rest of that unit; then ",
    "In %u, %d lies only in %v, so it leaves the rest of that line; then ",
    ".",
    "The answer at %c differs from the solution (%n wrong in all).",
    "%c and %e both hold %d in %u.",
    "No digit is left for %c.",
    "No cell is left for %d in %u.",
    "No deduction applies; an assumption is needed, first %d at %c.",
};

// A hint told in stages (the window's, ours): the first stage names the
// technique and the unit it works in (%u), the second the cell as well (%c),
// the third is the whole sentence above. A single after an elimination is
// led, at both stages, by the elimination's own words (its %u, %c, %e, %v).
struct HintStageWords {
    const char* nakedUnit;  // %u: the box of the cell
    const char* hiddenUnit;
    const char* pairUnit;
    const char* boxLineUnit;
    const char* assumption;
    const char* nakedCell;
    const char* hiddenCell;
    const char* pairLead;
    const char* boxLineLead;
    const char* assumptionCell;
};
inline constexpr HintStageWords WINDOW_HINT_STAGES = {
    "%uに、入る数字が一つしかないマスがあります。",
    "%uに、一か所にしか入らない数字があります。",
    "%uに、二つの数字しか入らない二つのマスがあります。その二つの数字をほかのマスから除くと、決まるマスが出てきます。",
    "%uに、入る場所が一つの行か列に限られる数字があります。その行か列のほかのマスから除くと、決まるマスが出てきます。",
    "理詰めで決まるマスがありません。どこかに数字を仮定して試す必要があります。",
    "%cに入る数字は一つしかありません。",
    "%uで、%cにしか入らない数字があります。",
    "%uの%cと%eに入る二つの数字をほかのマスから除くと、",
    "%uで%vにしか入らない数字を%vのほかのマスから除くと、",
    "理詰めで決まるマスがありません。%cに数字を仮定して試す必要があります。",
};

// Each step of the solver's path as solve --steps words it, by step kind.
inline constexpr const char* PATH_STEP[] = {
    "%d stands twice in %u: %c and %e",
    "place %d at %c: its only candidate",
    "%c has no candidate left",
    "place %d at %c: the only place for it in %u",
    "%c and %e in %u hold only %d and %f",
    "exclude %d at %c",
    "exclude %d at %c: in %u it is open only in %v",
    "assume %d at %c: a contradiction; exclude %d there",
    "assume %d at %c: then every candidate of %e leads to a contradiction; exclude %d there",
    "assume %f, then %d at %c: both complete the board; a second solution",
    "no assumption leads to a contradiction or to a second solution",
};
static_assert(sizeof PATH_STEP / sizeof PATH_STEP[0] == SolveStep::TRIAL_NOTHING + 1);
}  // namespace texts

// The key help, a line a row of the board window's key table (view/keys.h):
// the keys' names, padded with full-width spaces so that the "：" after them
// stands in one column, and what they do.
namespace texts {
inline constexpr const char* KEY_HELP_SEPARATOR = "：";
inline constexpr const char* KEYS_ARROWS = "矢印キー　　　　　";
inline constexpr const char* KEYS_ARROWS_MEANING = "カーソルを上下左右に動かします（端から反対側へ）．";
inline constexpr const char* KEYS_CTRL_ARROWS = "Ctrl＋矢印キー　　";
inline constexpr const char* KEYS_CTRL_ARROWS_MEANING = "カーソルを盤の端まで動かします．";
inline constexpr const char* KEYS_HOME_END = "Home／End　　　　 ";
inline constexpr const char* KEYS_HOME_END_MEANING = "カーソルを行の左端／右端へ動かします．";
inline constexpr const char* KEYS_CTRL_HOME_END = "Ctrl＋Home／End 　";
inline constexpr const char* KEYS_CTRL_HOME_END_MEANING = "カーソルを盤の左上／右下へ動かします．";
inline constexpr const char* KEYS_DIGITS = "1～9，A～G　　　　";
inline constexpr const char* KEYS_DIGITS_MEANING = "その数字を選んで，カーソルのマスにセットします（A～Gは10～16）．";
inline constexpr const char* KEYS_CLEAR = "Delete，BackSpace，0，．";
inline constexpr const char* KEYS_CLEAR_MEANING = "カーソルのマスの数字をクリアします（右クリックと同じ）．";
inline constexpr const char* KEYS_DIGIT_BAR = "PageUp／PageDown，－／＋";
inline constexpr const char* KEYS_DIGIT_BAR_MEANING = "数字バーの選択を一つ上／下へ動かします．";
inline constexpr const char* KEYS_F2 = "F2　　　　　　　　";
inline constexpr const char* KEYS_F2_MEANING = "上のボタン（全クリア／自動解答／1つ戻る）を押します．";
inline constexpr const char* KEYS_F3 = "F3　　　　　　　　";
inline constexpr const char* KEYS_F3_MEANING = "下のボタン（解答モードへ／作成モードへ／最初に戻る）を押します．";
inline constexpr const char* KEYS_NEW = "Ctrl＋N　　　　　 ";
inline constexpr const char* KEYS_NEW_MEANING = "新しい問題を作ります（難易度と数字の配置を選びます）．";
inline constexpr const char* KEYS_DAILY = "Ctrl＋T　　　　　 ";
inline constexpr const char* KEYS_DAILY_MEANING = "今日の問題を作ります（難易度は曜日で決まります）．";
inline constexpr const char* KEYS_RESUME = "Ctrl＋R　　　　　 ";
inline constexpr const char* KEYS_RESUME_MEANING = "前回の続きを盤に戻します（閉じたときや止まったときのゲーム）．";
inline constexpr const char* KEYS_UNDO = "Ctrl＋Z，Alt＋BackSpace";
inline constexpr const char* KEYS_UNDO_MEANING = "1つ戻します．";
inline constexpr const char* KEYS_REDO = "Ctrl＋Y，Ctrl＋Shift＋Z";
inline constexpr const char* KEYS_REDO_MEANING = "戻した数字をやり直します．";
inline constexpr const char* KEYS_COPY = "Ctrl＋C　　　　　 ";
inline constexpr const char* KEYS_COPY_MEANING = "問題をテキストでコピーします．";
inline constexpr const char* KEYS_PASTE = "Ctrl＋V　　　　　 ";
inline constexpr const char* KEYS_PASTE_MEANING = "テキストの問題を貼り付けて解答モードにします．";
inline constexpr const char* KEYS_TAB = "Tab　　　　　　　 ";
inline constexpr const char* KEYS_TAB_MEANING = "カーソルを表示します（キーで盤に来たときも表示します）．";
inline constexpr const char* KEYS_ESC = "Esc　　　　　　　 ";
inline constexpr const char* KEYS_ESC_MEANING =
    "自動解答を中止して押す前に戻します．解の数の調査を中止します．ヒントの印を消します．";
inline constexpr const char* KEYS_HINT = "H　　　　　　　　 ";
inline constexpr const char* KEYS_HINT_MEANING =
    "ヒント（次に決まるマスとその理由）を示します．もう一度押すとセットします．";
inline constexpr const char* KEYS_HINT_STAGED = "Shift＋H　　　　　";
inline constexpr const char* KEYS_HINT_STAGED_MEANING =
    "ヒントを段階的に示します（手筋と場所，マス，数字と理由の順）．4回目でセットします．";
inline constexpr const char* KEYS_CHECK = "F4　　　　　　　　";
inline constexpr const char* KEYS_CHECK_MEANING = "答え合わせをします．";
inline constexpr const char* KEYS_BACK_TO_MISTAKE = "F5　　　　　　　　";
inline constexpr const char* KEYS_BACK_TO_MISTAKE_MEANING = "間違える前まで戻します．";
inline constexpr const char* KEYS_COUNT = "F7　　　　　　　　";
inline constexpr const char* KEYS_COUNT_MEANING = "解の数を調べます．";
inline constexpr const char* KEYS_CLOCK_PAUSE = "Pause，Ctrl＋Shift＋P";
inline constexpr const char* KEYS_CLOCK_PAUSE_MEANING = "経過時間の時計を止めます．もう一度押すと再開します．";
inline constexpr const char* KEYS_NOTES_MODE = "N　　　　　　　　 ";
inline constexpr const char* KEYS_NOTES_MODE_MEANING =
    "メモモードを切り替えます．メモモードでは数字キーと左クリックが空きマスのメモを書いたり消したりします．";
inline constexpr const char* KEYS_NOTE_DIGITS = "Ctrl＋1～9，Ctrl＋A～G";
inline constexpr const char* KEYS_NOTE_DIGITS_MEANING =
    "カーソルのマスにその数字のメモを書く／消します（12はCtrl＋Shift＋C）．";
inline constexpr const char* KEYS_FILL_NOTES = "M　　　　　　　　 ";
inline constexpr const char* KEYS_FILL_NOTES_MEANING = "候補を全部書きます（空きマスすべてに入りうる数字のメモ）．";
inline constexpr const char* KEYS_SPEAK_UNIT = "R／L／W　　　　　 ";
inline constexpr const char* KEYS_SPEAK_UNIT_MEANING =
    "カーソルの行／列／枠の数字を順に読み上げます（スクリーンリーダーと点字ディスプレイ向け）．";
inline constexpr const char* KEYS_SPEAK_MISSING = "Shift＋R／L／W　　";
inline constexpr const char* KEYS_SPEAK_MISSING_MEANING = "カーソルの行／列／枠にない数字を読み上げます．";
inline constexpr const char* KEYS_SPEAK_COUNTS = "I　　　　　　　　 ";
inline constexpr const char* KEYS_SPEAK_COUNTS_MEANING = "数字ごとの個数と残りの空きマスの数を読み上げます．";
}  // namespace texts

// The player's notes and the keys that ask first (ours).
namespace texts {
inline constexpr const char* NOTES_MODE_LABEL = "メモ入力中";
inline constexpr const char* ASK_BACK_TO_START = "答えとメモをすべて消して最初に戻りますか？（Ctrl＋Zで元に戻せます）";
inline constexpr const char* ASK_TO_SETUP = "メモをすべて消して作成モードへ移りますか？（Ctrl＋Zで元に戻せます）";
inline constexpr const char* ASK_AUTO_ANSWER = "自動解答で答えを表示しますか？（Ctrl＋Zで元に戻せます）";
}  // namespace texts

// What the board says to a screen reader or a braille display (ours): the
// names of its parts, what a cell holds, and the phrases announced after a
// change. %r/%k and the box come from WINDOW_NAMES.
namespace texts {
inline constexpr const char* ACC_BOARD = "盤";
inline constexpr const char* ACC_DIGIT_BAR = "数字バー";
inline constexpr const char* ACC_MODE_LABEL = "モード";
inline constexpr const char* ACC_STATUS_LINE = "状態";
inline constexpr const char* ACC_ANNOUNCER = "お知らせ";
inline constexpr const char* ACC_EMPTY = "空き";
inline constexpr const char* ACC_GIVEN = "問題の数字";
inline constexpr const char* ACC_ANSWER = "答え";
inline constexpr const char* ACC_NOTES = "メモ";
inline constexpr const char* ACC_CANDIDATES = "候補";
inline constexpr const char* ACC_BUSY = "自動解析中です";
inline constexpr const char* ACC_SEPARATOR = "，";
// The marks of the hint menu, by AidMark kind.
inline constexpr const char* ACC_MARKS[6] = {
    "ヒントのマス", "ヒントの根拠", "間違った答え", "解によって変わるマス", "矛盾の原因", "入れられない数字のマス",
};
// The keys that speak: %u the unit, %s its digits in order or the missing
// ones, %d a digit and %n a count.
inline constexpr const char* ACC_READ = "%u：%s";
inline constexpr const char* ACC_MISSING = "%uにない数字：%s";
inline constexpr const char* ACC_NONE_MISSING = "%uにない数字はありません";
inline constexpr const char* ACC_COUNT = "%dが%n個";
inline constexpr const char* ACC_LEFT = "残り%nマス";
// A player's change: %c the cell, %d the digit.
inline constexpr const char* ACC_ENTERED = "%cに%d";
inline constexpr const char* ACC_EMPTIED = "%cを空きに";
inline constexpr const char* ACC_NOTE_ON = "%cのメモに%d";
inline constexpr const char* ACC_NOTE_OFF = "%cのメモから%d";
// The mode label's texts by mode (setup, answer).
inline constexpr const char* ACC_MODE_SETUP = "作成モード";
inline constexpr const char* ACC_MODE_ANSWER = "解答モード";
// The buttons' captions by mode (setup, answer, answering, solved).
inline constexpr const char* ACC_UPPER_BUTTON[4] = {"全クリア", "自動解答", "1つ戻る", "全クリア"};
inline constexpr const char* ACC_LOWER_BUTTON[4] = {"解答モードへ", "作成モードへ", "最初に戻る", "最初に戻る"};
}  // namespace texts
