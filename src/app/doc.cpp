#include "app/doc.h"

#include "view/texts.h"

QString CDolkamineDoc::GetTitle() const { return QString::fromUtf8(texts::DOCUMENT_NAME); }
