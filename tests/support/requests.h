// SPDX-License-Identifier: MIT
// Test helpers for the view's repaint requests: the three kinds the board
// window makes, and a printer for readable failures.
#pragma once

#include <ostream>

#include "platform/screen.h"

// Found by GoogleTest beside the type (which lives in the global namespace).
inline void PrintTo(const RepaintRequest& r, std::ostream* os)
{
    *os << (r.call == RepaintRequest::REDRAW_WINDOW ? "RedrawWindow(" : "InvalidateRect(");
    if (r.whole)
        *os << "all";
    else
        *os << r.rect.left << "," << r.rect.top << "," << r.rect.right << "," << r.rect.bottom;
    *os << ", flags " << r.flags << ")";
}

// RedrawWindow(r, RDW_INVALIDATE): r painted later, background kept.
inline RepaintRequest repaintRect(const CRect& r)
{
    RepaintRequest q;
    q.call = RepaintRequest::REDRAW_WINDOW;
    q.whole = false;
    q.rect = r;
    q.flags = RDW_INVALIDATE;
    return q;
}

// InvalidateRect(nullptr, false): the whole client area, background kept.
inline RepaintRequest repaintAll()
{
    RepaintRequest q;
    q.call = RepaintRequest::INVALIDATE_RECT;
    q.whole = true;
    q.flags = 0;
    return q;
}

// RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW).
inline RepaintRequest paintAllNow()
{
    RepaintRequest q;
    q.call = RepaintRequest::REDRAW_WINDOW;
    q.whole = true;
    q.flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
    return q;
}
