// SPDX-License-Identifier: MIT
#include "app/dialogs.h"

#include "app/apptexts.h"
#include "view/commands.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

using C = DialogControl;
using namespace apptexts;

const std::vector<DialogTemplate>& templates()
{
    static const std::vector<DialogTemplate> all = {
        {IDD_SIZE_CONFIRM,
         SIZE_TITLE,
         93,
         45,
         {
             {C::OkButton, OK, 6, 24, 36, 14},
             {C::CancelButton, CANCEL, 48, 24, 36, 14},
             {C::Static, SIZE_QUESTION, 12, 9, 72, 8},
         }},
        {IDD_ABOUTBOX,
         ABOUT_TITLE,
         105,
         57,
         {
             {C::Icon, nullptr, 6, 21, 18, 20},
             {C::Static, ABOUT_LINE, 6, 6, 96, 8},
             {C::OkButton, OK, 48, 36, 32, 14},
         }},
        {IDD_RULES,
         RULES_TITLE,
         210,
         93,
         {
             {C::Static, RULES_LINES[0], 3, 6, 141, 8},
             {C::Static, RULES_LINES[1], 3, 18, 135, 8},
             {C::Static, RULES_LINES[2], 6, 27, 189, 8},
             {C::Static, RULES_LINES[3], 6, 39, 174, 8},
             {C::Static, RULES_LINES[4], 6, 51, 174, 8},
             {C::Static, RULES_LINES[5], 6, 63, 201, 8},
             {C::OkButton, OK, 79, 75, 50, 14},
         }},
        {IDD_SETUP_HELP,
         SETUP_HELP_TITLE,
         153,
         81,
         {
             {C::Static, SETUP_HELP_LINES[0], 6, 3, 144, 8},
             {C::Static, SETUP_HELP_LINES[1], 6, 15, 144, 8},
             {C::Static, SETUP_HELP_LINES[2], 6, 27, 138, 8},
             {C::Static, SETUP_HELP_LINES[3], 6, 39, 126, 8},
             {C::Static, SETUP_HELP_LINES[4], 6, 51, 126, 8},
             {C::OkButton, OK, 51, 63, 50, 14},
         }},
        {IDD_ANSWER_HELP,
         ANSWER_HELP_TITLE,
         159,
         97,
         {
             {C::Static, ANSWER_HELP_LINES[0], 6, 6, 141, 8},
             {C::Static, ANSWER_HELP_LINES[1], 6, 18, 138, 8},
             {C::Static, ANSWER_HELP_LINES[2], 6, 30, 138, 8},
             {C::Static, ANSWER_HELP_LINES[3], 6, 42, 150, 8},
             {C::Static, ANSWER_HELP_LINES[4], 6, 54, 114, 8},
             {C::Static, ANSWER_HELP_LINES[5], 6, 66, 126, 8},
             {C::OkButton, OK, 54, 78, 50, 14},
         }},
    };
    return all;
}

int mulDiv(int a, int b, int c) { return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c); }

}  // namespace

const DialogTemplate* dialogTemplate(int id)
{
    for (const DialogTemplate& t : templates())
        if (t.id == id)
            return &t;
    return nullptr;
}

QFont dialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic")});
    // 9 points at 96 dots per inch, the size the dialog units were laid out for.
    font.setPixelSize(12);
    return font;
}

QSize dialogBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int alphabet = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((alphabet / 26 + 1) / 2, fm.height());
}

QRect dialogUnitsToPixels(const QRect& units, QSize base)
{
    const int left = mulDiv(units.x(), base.width(), 4);
    const int top = mulDiv(units.y(), base.height(), 8);
    return QRect(left, top, mulDiv(units.width(), base.width(), 4), mulDiv(units.height(), base.height(), 8));
}

int dialogWidthForTitle(const QString& title, int width)
{
    // The title bar's font is the window manager's, commonly a bold sans of
    // the desktop's size; its icon, three buttons and margins take the rest
    // (openbox's default theme cut the title at 100 pixels of room).
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(title) + TITLE_BAR_ROOM;
    return needed > width ? needed : width;
}

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), templateId_(templateId)
{
    const DialogTemplate* t = dialogTemplate(templateId);
    if (!t)
        return;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setWindowTitle(QString::fromUtf8(t->title));
    const QFont font = dialogFont();
    setFont(font);
    const QSize base = dialogBaseUnits(font);
    QSize client = dialogUnitsToPixels(QRect(0, 0, t->cx, t->cy), base).size();
    // A window manager's title bar holds the title beside its icon and
    // buttons; the size question, the narrowest dialog, cut its title short
    // there. It is widened and its controls moved right by half the extra
    // width, so they keep their places relative to each other and the centre.
    // The others have room enough and keep their template's size.
    const int width = templateId == IDD_SIZE_CONFIRM ? dialogWidthForTitle(QString::fromUtf8(t->title), client.width())
                                                     : client.width();
    const int shift = (width - client.width()) / 2;
    client.setWidth(width);
    setFixedSize(client);

    int statics = 0;
    for (const DialogControl& c : t->controls) {
        const QRect r = dialogUnitsToPixels(QRect(c.x, c.y, c.cx, c.cy), base).translated(shift, 0);
        switch (c.kind) {
        case C::Static: {
            auto* label = new QLabel(this);
            label->setObjectName(QStringLiteral("static%1").arg(statics++));
            label->setTextFormat(Qt::PlainText);  // an ampersand shows as itself
            label->setText(QString::fromUtf8(c.text));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(false);
            label->setGeometry(r);
            break;
        }
        case C::Icon: {
            // An icon control takes the icon's own size, whatever the template says.
            auto* icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("icon"));
            const QPixmap pixmap(QStringLiteral(":/icon/128"));
            icon->setPixmap(pixmap);
            icon->setGeometry(QRect(r.topLeft(), pixmap.isNull() ? r.size() : pixmap.size()));
            break;
        }
        case C::OkButton:
        case C::CancelButton: {
            const bool ok = c.kind == C::OkButton;
            auto* button = new QPushButton(QString::fromUtf8(c.text), this);
            button->setObjectName(ok ? QStringLiteral("IDOK") : QStringLiteral("IDCANCEL"));
            button->setGeometry(r);
            button->setDefault(ok);
            button->setAutoDefault(ok);
            connect(button, &QPushButton::clicked, this, ok ? &QDialog::accept : &QDialog::reject);
            if (ok)
                button->setFocus();
            break;
        }
        }
    }
}

int CDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }
