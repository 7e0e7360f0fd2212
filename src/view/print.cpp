// SPDX-License-Identifier: MIT
// The board view's part in printing: the job (app/printing) asks it for the
// printer and for each page; the page itself is print/printpage's.
#include "view/view.h"

#include "print/printpage.h"
#include "view/printinfo.h"

bool CDolkamineView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo->askForPrinter)
        return true;
    return pInfo->askForPrinter(*pInfo);
}

// No page count is set: the job stops after page 1.
bool CDolkamineView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CDolkamineView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// The window's picture plays no part: the page has its own fixed drawing.
void CDolkamineView::OnPrint(CDC* pDC, CPrintInfo*) { drawPrintedPage(pDC); }

void CDolkamineView::OnEndPrinting(CDC*, CPrintInfo*) {}
