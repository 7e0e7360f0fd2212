// SPDX-License-Identifier: MIT
#include "app/doc.h"

#include "play/texts.h"

// Decodes a program-wide UTF-8 text, so the title doesn't follow the loaded puzzle.
QString CDolkamineDoc::GetTitle() const { return QString::fromUtf8(texts::DOCUMENT_NAME); }
