// SPDX-License-Identifier: MIT
// What one print job knows while it runs, shared by the job (app/printing)
// and the view's printing members.
#pragma once

#include <functional>

struct CPrintInfo {
    // The page goes to the print preview, or straight to the printer the
    // next print uses, without a dialog.
    bool preview = false;
    bool direct = false;

    // Pages count from 1. maxPage 0: no page count was set, and the job ends
    // after page 1.
    unsigned currentPage = 1;
    unsigned maxPage = 0;
    bool continuePrinting = true;

    // Asks for the printer: shows the print dialog, or for a preview or a
    // direct print takes the printer without asking. False when the user
    // cancelled. Set by whoever runs the job; none: nothing to ask.
    std::function<bool(CPrintInfo&)> askForPrinter;
};
