// The texts that the board window, the printed page and the command line
// show, UTF-8. The trailing full-width spaces
// (U+3000) are part of each message: they blank what a longer message left.
#pragma once

#include <cstdint>

#include "solver/solver.h"

namespace texts {

// Status line messages, indexed by g_status (STATUS_NONE .. STATUS_SOLVED).
inline constexpr const char* STATUS_MESSAGE[7] = {
    "　　　　　　　　　　　　　　　　　　　　　　　",
    "同列または同枠内に同じ数字があります　　　　　",
    "このプログラムでは解けません　　　　　　　　　",
    "問題が正常に読み込めません  　　　　　　　　　",
    "自動解析中！　しばらくお待ちください　　　　　",
    "この問題には別解があります．○＝　　　　　　　　　",
    "解けました．　難易度＝　　　　　　　　　　　　　　",
};
inline constexpr int STATUS_MESSAGE_COUNT = 7;

// Star ratings, one to five stars.
inline constexpr const char* STARS[5] = {
    "★☆☆☆☆",
    "★★☆☆☆",
    "★★★☆☆",
    "★★★★☆",
    "★★★★★",
};

// The star string for a difficulty counter.
constexpr const char* starsFor(int32_t difficulty)
{
    return STARS[starCount(difficulty) - 1];
}

// The application name, also the title banner's text.
inline constexpr const char* APP_NAME = "簡易ドルカミーネ";

// The main window's title and the document's name.
inline constexpr const char* WINDOW_TITLE = "解答ツール";
inline constexpr const char* DOCUMENT_NAME = "ドルカミーネ";

}  // namespace texts
