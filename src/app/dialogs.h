// SPDX-License-Identifier: MIT
// The five dialogs of the program, built from templates in dialog units: the
// size confirmation (131), the About box (100), the rules (132) and the two
// operation helps (133, 134). Dialog units turn into pixels through the
// dialog font's metrics: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>

#include <vector>

// Template ids.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_SIZE_CONFIRM = 131;
constexpr int IDD_RULES = 132;
constexpr int IDD_SETUP_HELP = 133;
constexpr int IDD_ANSWER_HELP = 134;

struct DialogControl {
    enum Kind { Static, Icon, OkButton, CancelButton };
    Kind kind;
    const char* text;  // UTF-8; null for the icon
    int x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
    int id;
    const char* title;
    int cx, cy;  // client area, dialog units
    std::vector<DialogControl> controls;
};

// The template of id (one of the five above); null for any other id.
const DialogTemplate* dialogTemplate(int id);

// The dialogs' font: "ＭＳ Ｐゴシック" at 9 points (12 pixels at 96 dots per
// inch), or a proportional Japanese Gothic where that is missing.
QFont dialogFont();

// The base units of a font: its average character width (over the Latin
// alphabet, rounded) and its height, in pixels.
QSize dialogBaseUnits(const QFont& font);

// A rectangle in dialog units converted with the base units, rounding as the
// window system does.
QRect dialogUnitsToPixels(const QRect& units, QSize baseUnits);

// Room beside a title in a window manager's title bar: its icon, buttons and
// margins, in pixels.
constexpr int TITLE_BAR_ROOM = 150;

// The client width a dialog of the given width needs so that a window
// manager's title bar shows all of title; width itself when that is enough.
int dialogWidthForTitle(const QString& title, int width);

// A modal dialog made from a template: static texts (plain text, one line,
// left-aligned), the program icon, OK as the default button and, in the size question,
// "ｷｬﾝｾﾙ". OK ends it with IDOK; Cancel, Esc and the close box with IDCANCEL.
// The controls are named "static0", "static1", ..., "icon", "IDOK", "IDCANCEL".
class CDialog : public QDialog {
    Q_OBJECT
public:
    CDialog(int templateId, QWidget* parent);
    int DoModal();
    int templateId() const { return templateId_; }

private:
    int templateId_;
};

class CSizeConfirmDlg : public CDialog {
    Q_OBJECT
public:
    explicit CSizeConfirmDlg(QWidget* parent = nullptr) : CDialog(IDD_SIZE_CONFIRM, parent) {}
};

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr) : CDialog(IDD_ABOUTBOX, parent) {}
};

class CRulesDlg : public CDialog {
    Q_OBJECT
public:
    explicit CRulesDlg(QWidget* parent = nullptr) : CDialog(IDD_RULES, parent) {}
};

class CSetupHelpDlg : public CDialog {
    Q_OBJECT
public:
    explicit CSetupHelpDlg(QWidget* parent = nullptr) : CDialog(IDD_SETUP_HELP, parent) {}
};

class CAnswerHelpDlg : public CDialog {
    Q_OBJECT
public:
    explicit CAnswerHelpDlg(QWidget* parent = nullptr) : CDialog(IDD_ANSWER_HELP, parent) {}
};
