// SPDX-License-Identifier: MIT
// The texts of the application shell, UTF-8: menus, dialogs, file filters and
// the messages of failed writes. Half-width katakana and full-width spaces
// (U+3000) are part of the texts as written here.
#pragma once

namespace apptexts {

// Menu titles.
inline constexpr const char* MENU_FILE = "ﾌｧｲﾙ(&F)";
inline constexpr const char* MENU_SETTINGS = "設定(&S)";
inline constexpr const char* MENU_HELP = "ﾍﾙﾌﾟ(&H)";
// Ours, after the File menu.
inline constexpr const char* MENU_EDIT = "編集(&E)";

// File menu. The new-puzzle item is ours, at the top.
inline constexpr const char* ITEM_NEW_PUZZLE = "新しい問題(&N)...";
// Ours, after it.
inline constexpr const char* ITEM_DAILY_PUZZLE = "今日の問題(&D)...";
// Ours, after it: the game of the last sitting.
inline constexpr const char* ITEM_RESUME = "前回の続き(&C)";
inline constexpr const char* ITEM_OPEN = "ﾃﾞｰﾀを読み込む(&O)";
inline constexpr const char* ITEM_SAVE_AS = "ﾃﾞｰﾀを保存する(&A)";
inline constexpr const char* ITEM_SAVE_TEXT = "ﾃｷｽﾄ形式で保存(&T)";
inline constexpr const char* ITEM_PRINT = "印刷(&P)";
inline constexpr const char* ITEM_PRINT_PREVIEW = "印刷ﾌﾟﾚﾋﾞｭｰ(&V)";
inline constexpr const char* ITEM_PRINT_SETUP = "ﾌﾟﾘﾝﾀの設定(&R)";
inline constexpr const char* ITEM_EXIT = "終了(&X)";

// Settings menu: a blank before each 9 and two before the mnemonic.
inline constexpr const char* ITEM_SIZE_9 = " 9* 9  (&M)";
inline constexpr const char* ITEM_SIZE_16 = "16*16  (&L)";
inline constexpr const char* ITEM_DIAGONAL_OFF = "対角線なし(&F)";
inline constexpr const char* ITEM_DIAGONAL_ON = "対角線あり(&N)";
// Ours, after the diagonal items: the display scale.
inline constexpr const char* ITEM_SCALE_100 = "表示倍率 100%(&1)";
inline constexpr const char* ITEM_SCALE_150 = "表示倍率 150%(&5)";
inline constexpr const char* ITEM_SCALE_200 = "表示倍率 200%(&2)";
inline constexpr const char* ITEM_SCALE_300 = "表示倍率 300%(&3)";
// The tip of a display scale that is greyed out.
inline constexpr const char* SCALE_DOES_NOT_FIT = "この倍率ではウィンドウが画面に収まりません";
// Ours, last: the two diagonals lightly shaded while the diagonal rule is on.
inline constexpr const char* ITEM_SHADE_DIAGONALS = "対角線に薄く色を付ける(&T)";
inline constexpr const char* ITEM_SAME_DIGIT_TINT = "同じ数字に色を付ける(&D)";
inline constexpr const char* ITEM_SHOW_CLASHES = "重なった数字をすぐに示す(&K)";
// Ours: the play clock in the window's title, after the time "%1"; the
// pause key's mark after it while paused.
inline constexpr const char* ITEM_SHOW_CLOCK = "経過時間をタイトルに表示(&C)";
// Ours, last: the high-contrast board, off, on, or light or dark as the
// desktop is.
inline constexpr const char* ITEM_CONTRAST_OFF = "高コントラスト表示：使わない(&O)";
inline constexpr const char* ITEM_CONTRAST_ON = "高コントラスト表示：使う(&H)";
inline constexpr const char* ITEM_CONTRAST_FOLLOW = "高コントラスト表示：デスクトップに合わせる(&W)";
inline constexpr const char* CLOCK_IN_TITLE = " — %1";
inline constexpr const char* CLOCK_PAUSED = "（一時停止中）";

// The end of a game (ours): the board full and right, with the time (%1) and
// the stars (%2); or full with a digit twice in a row, column, box or
// diagonal.
inline constexpr const char* GAME_DONE_TITLE = "完成";
inline constexpr const char* GAME_DONE = "完成しました！\n\n時間：%1\n難易度：%2";
inline constexpr const char* GAME_DONE_STARS_PENDING = "まだ調べています";
inline constexpr const char* GAME_DONE_STARS_NONE = "付けられません（解が一つに決まりません）";
inline constexpr const char* GAME_DONE_NEW_PUZZLE = "新しい問題(&N)...";
inline constexpr const char* GAME_WRONG_TITLE = "答えが違います";
inline constexpr const char* GAME_WRONG = "全部のマスが埋まりましたが，同じ列・行・枠（対角線）に同じ数字があります．";
inline constexpr const char* GAME_WRONG_CHECK = "答え合わせ(&C)";
inline constexpr const char* GAME_END_CLOSE = "閉じる";

// Help menu: the blank before (&R), (&Q) and (&A) is a full-width space.
inline constexpr const char* ITEM_HELP_RULES = "ドルカミーネ　ルール説明(&R)";
inline constexpr const char* ITEM_HELP_SETUP = "操作説明(作成時)　(&Q)";
inline constexpr const char* ITEM_HELP_ANSWER = "操作説明(解答時)　(&A)";
inline constexpr const char* ITEM_ABOUT = "ﾊﾞｰｼﾞｮﾝ情報(&V)";

// The hint menu (ours, after Settings). The items show their keys beside
// them (app/menus.cpp).
inline constexpr const char* MENU_AIDS = "ヒント(&K)";
inline constexpr const char* ITEM_AID_HINT = "ヒント(&H)";
inline constexpr const char* ITEM_AID_HINT_STAGED = "段階的なヒント(&S)";
inline constexpr const char* ITEM_AID_CHECK = "答え合わせ(&C)";
inline constexpr const char* ITEM_AID_BACK_TO_MISTAKE = "間違える前まで戻す(&B)";
inline constexpr const char* ITEM_AID_COUNT = "解の数を調べる(&N)";
inline constexpr const char* ITEM_AID_CONTRADICTION = "矛盾の原因を示す(&X)";
inline constexpr const char* ITEM_SETUP_CHECK = "問題を調べる(&P)";
inline constexpr const char* ITEM_SETUP_MINIMIZE = "最小化(&M)";
inline constexpr const char* ITEM_AID_REFUSAL_BLINK = "入力できない理由を点滅で示す(&R)";
inline constexpr const char* ITEM_AID_STAGED_HINTS = "ヒントをいつも段階的に示す(&T)";

// Edit menu (ours): the items show their keys beside them.
inline constexpr const char* ITEM_UNDO = "元に戻す(&U)";
inline constexpr const char* ITEM_REDO = "やり直し(&R)";
inline constexpr const char* ITEM_COPY = "問題をコピー(&C)";
inline constexpr const char* ITEM_PASTE = "問題を貼り付け(&P)";
inline constexpr const char* ITEM_NOTES_MODE = "メモモード(&N)";
inline constexpr const char* ITEM_FILL_NOTES = "候補を全部書く(&M)";
inline constexpr const char* ITEM_PRUNE_NOTES = "答えを入れたら同じ列・行・ブロックのメモを消す(&E)";

// A paste that found no puzzle.
inline constexpr const char* PASTE_TITLE = "貼り付け";
inline constexpr const char* PASTE_EMPTY = "クリップボードに文字がありません．";
inline constexpr const char* PASTE_NO_PUZZLE =
    "クリップボードの文字から問題を読み取れませんでした．\n"
    "81文字（16*16は256文字）の問題の行か，9行または16行の盤面をコピーしてください．\n"
    "空白のマスは「.」「0」「_」「*」で表します．";
// A paste without the diagonal line whose puzzle cannot be a diagonal one:
// the rule went off.
inline constexpr const char* PASTE_DIAGONAL_CLASH =
    "貼り付けた問題は対角線上に同じ数字があるので，「対角線なし」にしました．";
inline constexpr const char* PASTE_DIAGONAL_NO_SOLUTION =
    "貼り付けた問題は対角線ありでは解がないので，「対角線なし」にしました．";

// Help item and dialog of ours: every key of the board window (its lines are
// made from the key table, view/keys.h).
inline constexpr const char* ITEM_HELP_KEYS = "キー操作(&K)";
inline constexpr const char* KEYS_TITLE = "キー操作";
// Ours: the record of finished games (Help menu).
inline constexpr const char* ITEM_HELP_STATS = "成績(&G)...";
inline constexpr const char* STATS_TITLE = "成績";
inline constexpr const char* STATS_HEADERS[7] = {"盤", "対角線", "難易度", "完成", "ヒントなし", "最短", "中央値"};
inline constexpr const char* STATS_SIZE_9 = "9×9";
inline constexpr const char* STATS_SIZE_16 = "16×16";
inline constexpr const char* STATS_DIAGONAL_ON = "あり";
inline constexpr const char* STATS_DIAGONAL_OFF = "なし";
inline constexpr const char* STATS_STARS_UNKNOWN = "不明";
inline constexpr const char* STATS_NONE = "まだ完成した問題はありません．";
// %1 the days in a row up to today, %2 the longest run, %3 the days finished.
inline constexpr const char* STATS_DAILY = "今日の問題：%1日連続（最長 %2日，全部で %3日）";

// The size question, before a size change (template 131).
inline constexpr const char* SIZE_TITLE = "サイズ変更確認";
inline constexpr const char* SIZE_QUESTION = "サイズを変更しますか？";
inline constexpr const char* OK = "OK";
inline constexpr const char* CANCEL = "ｷｬﾝｾﾙ";

// The About box (template 100).
inline constexpr const char* ABOUT_TITLE = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr const char* ABOUT_LINE = "簡易ドルカミーネ Ver 2.8";

// The rules (template 132; 16*16 half-width, the digits around it full-width;
// the fourth line ends in both "．" and "。").
inline constexpr const char* RULES_TITLE = "ドルカミーネ　ルール説明";
inline constexpr const char* RULES_LINES[6] = {
    "白マスのすべてに数字を入れることが目的です．",
    "ただし，以下の条件を満たさないといけません．",
    "・白マスには，１～９の数字が入ります．（16*16の場合は１～１６）",
    "・タテ列には、それぞれの列に１～９がひとつずつ入ります．。",
    "・ヨコ列にも、それぞれの列に１～９がひとつずつ入ります．",
    "・太線で囲まれたブロックにも、それぞれ１～９がひとつずつ入ります．",
};

// The setup-mode help (template 133). The blanks before "：" are full-width.
inline constexpr const char* SETUP_HELP_TITLE = "操作説明（作成時）";
inline constexpr const char* SETUP_HELP_LINES[5] = {
    "マウス左クリック：マスの中に数字をセットします．", "マウス右クリック：マスの中の数字をクリアします．",
    "数字バークリック：セットする数字を選択します．",   "「全クリア」　　：全ての数字をクリアします．",
    "「解答モードへ」：解答モードへ移行します．",
};

// The answer-mode help (template 134).
inline constexpr const char* ANSWER_HELP_TITLE = "操作説明（解答時）";
inline constexpr const char* ANSWER_HELP_LINES[6] = {
    "マウス左クリック：マスの中に数字をセットします．", "数字バークリック：セットする数字を選択します．",
    "「一つ戻る」　　：セットした数字を一つ戻します．", "「最初に戻る」　：解答モードの初期状態に戻ります．",
    "「自動解答」　　：自動解答を行います．",           "「作製モードへ」：作製モードへ移行します．",
};

// File dialogs: one filter each.
inline constexpr const char* FILTER_DATA = "Data Files (*.dlk)";
inline constexpr const char* SUFFIX_DATA = "dlk";
inline constexpr const char* FILTER_TEXT = "TXTﾌｧｲﾙ (*.txt)";
inline constexpr const char* SUFFIX_TEXT = "txt";

// A save or export that could not be written (the old file is still whole).
inline constexpr const char* SAVE_FAILED = "データを保存できませんでした．";
inline constexpr const char* EXPORT_FAILED = "テキストファイルを保存できませんでした．";
// A print whose printer (or PDF file) could not be opened.
inline constexpr const char* PRINT_FAILED = "印刷できませんでした．";

// The question before a changed board is closed or replaced.
inline constexpr const char* SAVE_QUESTION = "変更を保存しますか？";
inline constexpr const char* SAVE_QUESTION_SAVE = "保存する(&S)";
inline constexpr const char* SAVE_QUESTION_DISCARD = "保存しない(&N)";
inline constexpr const char* SAVE_QUESTION_CANCEL = "キャンセル";

// The new-puzzle dialog (ours): the star level and the symmetry of the
// givens are chosen; the size and the diagonal rule are the current settings.
inline constexpr const char* NEW_PUZZLE_TITLE = "新しい問題";
inline constexpr const char* NEW_PUZZLE_BOARD = "盤：";
inline constexpr const char* NEW_PUZZLE_SIZE_9 = " 9* 9";
inline constexpr const char* NEW_PUZZLE_SIZE_16 = "16*16";
inline constexpr const char* NEW_PUZZLE_DIAGONAL_OFF = "対角線なし";
inline constexpr const char* NEW_PUZZLE_DIAGONAL_ON = "対角線あり";
inline constexpr const char* NEW_PUZZLE_SETTINGS_HINT = "（大きさと対角線は設定メニューで変えられます）";
inline constexpr const char* NEW_PUZZLE_STARS = "難易度(&D)：";
inline constexpr const char* NEW_PUZZLE_SYMMETRY = "数字の配置(&Y)：";
// The symmetries in the order of the generator's Symmetry values.
inline constexpr const char* NEW_PUZZLE_SYMMETRIES[5] = {
    "対称なし", "点対称（180度回転）", "90度回転対称", "左右対称", "対角線対称",
};
inline constexpr const char* NEW_PUZZLE_MAKE = "作成";
// While the puzzle is made: %1 is the seconds gone, %2 the number of grids
// tried so far.
inline constexpr const char* NEW_PUZZLE_WORKING =
    "問題を作っています．しばらくお待ちください．\n経過：%1秒　試した盤面：%2";
// The time allowed ran out: %1 is the stars asked for, %2 the seconds.
inline constexpr const char* NEW_PUZZLE_OUT_OF_TIME =
    "%2秒の内に難易度 %1 の問題を作れませんでした．\n"
    "盤面はそのままです．もう一度試すか，別の難易度を選んでください．";

// The puzzle of the day (ours): the same puzzle for everyone on the same
// date, its stars by the weekday; the size and the diagonal rule are the
// current settings.
inline constexpr const char* DAILY_TITLE = "今日の問題";
inline constexpr const char* DAILY_DATE = "日付：";
// %1 year, %2 month, %3 day, %4 the weekday's letter.
inline constexpr const char* DAILY_DATE_FORMAT = "%1年%2月%3日（%4）";
// Monday first.
inline constexpr const char* DAILY_WEEKDAYS[7] = {"月", "火", "水", "木", "金", "土", "日"};
inline constexpr const char* DAILY_STARS = "難易度：";
inline constexpr const char* DAILY_NOTE = "同じ日の同じ盤なら，だれが作っても同じ問題です．\n"
                                          "難易度は曜日で決まります（月曜の★1つから金曜の★5つまで，土日は★5つ）．";

// The desktop entry's name and the version (the project's, from the build).
inline constexpr const char* APP_VERSION = DOLKAMINE_VERSION;

// What "dolkamine --version" and "dolkamine --help" print on standard output.
inline constexpr const char* COMMAND_LINE_VERSION = "dolkamine " DOLKAMINE_VERSION "\n";
inline constexpr const char* COMMAND_LINE_HELP =
    "使い方：dolkamine [Qtのオプション] [FILE.dlk]\n"
    "数字を置くパズルの盤を開きます．FILE.dlk を指定すると，そのデータを読み込みます．\n"
    "\n"
    "  -h, --help     この説明を表示して終了します．\n"
    "  -V, --version  バージョンを表示して終了します．\n"
    "  --resume       前回の続き（閉じたときや止まったときのゲーム）から始めます．\n"
    "  --             これより後はオプションではなく，ファイル名です．\n"
    "\n"
    "Qt の標準のオプション（-platform など）も使えます．\n"
    "詳しくは man 6 dolkamine を見てください．\n";

// The journal of the game (ours).
inline constexpr const char* RESUME_NONE = "前回の続きはありません．";
inline constexpr const char* JOURNAL_FAILED =
    "ゲームの記録を書けません（%1）．\nゲームはこのまま続けられますが，前回の続きは古いままです．";

}  // namespace apptexts
