// SPDX-License-Identifier: MIT
#include "app/app.h"

#include "app/apptexts.h"
#include "app/dialogs.h"
#include "app/doc.h"
#include "app/mainframe.h"
#include "paint/paint.h"
#include "play/texts.h"
#include "view/keys.h"
#include "view/view.h"

#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>
#include <QTranslator>

#include <string_view>

const char* commandLineAnswer(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--")
            break;
        if (a == "--help" || a == "-h")
            return apptexts::COMMAND_LINE_HELP;
        if (a == "--version" || a == "-V")
            return apptexts::COMMAND_LINE_VERSION;
    }
    return nullptr;
}

CDolkamineApp::CDolkamineApp(int& argc, char** argv) : QApplication(argc, argv)
{
    initViewResources();
    // The program speaks Japanese whatever the locale, so Qt's own dialogs
    // (files, printing, message boxes) do too.
    loadQtTranslation(*this);
    setApplicationName(QString::fromUtf8(texts::APP_NAME));
    setApplicationVersion(QString::fromUtf8(apptexts::APP_VERSION));
    setDesktopFileName(QStringLiteral("dolkamine"));
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/icon/128"))));
}

CDolkamineApp::~CDolkamineApp() { ExitInstance(); }

bool CDolkamineApp::loadQtTranslation(QCoreApplication& app)
{
    // Installed once per application object; a second call finds it there.
    static const char* const kName = "dolkamineQtJapanese";
    if (app.findChild<QTranslator*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QString::fromLatin1(kName));
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;  // not installed: Qt's dialogs stay in English
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

CDolkamineApp* CDolkamineApp::instance() { return qobject_cast<CDolkamineApp*>(QCoreApplication::instance()); }

QString CDolkamineApp::dataFileArgument(const QStringList& arguments)
{
    bool optionsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!optionsEnd && a == QStringLiteral("--")) {
            optionsEnd = true;
            continue;
        }
        if (optionsEnd || !a.startsWith(QLatin1Char('-')))
            return a;
    }
    return QString();
}

bool CDolkamineApp::resumeArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--"))
            break;
        if (arguments[i] == QStringLiteral("--resume"))
            return true;
    }
    return false;
}

bool CDolkamineApp::InitInstance(const QStringList& arguments)
{
    ExitInstance();
    doc_ = std::make_unique<CDolkamineDoc>();
    m_pMainWnd = std::make_unique<CMainFrame>(doc_.get());
    // A data file named on the command line is loaded into the board as the
    // load command does; one that cannot be read shows the bad-file status.
    const QString file = dataFileArgument(arguments);
    if (!file.isEmpty())
        m_pMainWnd->view()->openDataFile(QFile::encodeName(file).toStdString());
    m_pMainWnd->show();
    // Ours: --resume starts with the game of the last sitting (when there is
    // none, the board stays as it started).
    if (file.isEmpty() && resumeArgument(arguments))
        m_pMainWnd->resumeLastGame(true);
    return true;
}

void CDolkamineApp::ExitInstance()
{
    // The program is ending: the close question was asked (or not needed)
    // when the window was closed.
    if (m_pMainWnd)
        m_pMainWnd->closeWithoutAsking();
    m_pMainWnd.reset();
    doc_.reset();
}

bool CDolkamineApp::OnCmdMsg(unsigned id, CCmdUI* cmdUI)
{
    if (cmdUI)
        return false;  // no update handlers
    switch (id) {
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_HELP_RULES: OnHelpRules(); return true;
    case ID_HELP_SETUP: OnHelpSetup(); return true;
    case ID_HELP_ANSWER: OnHelpAnswer(); return true;
    case ID_HELP_KEYS: OnHelpKeys(); return true;
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_APP_EXIT: OnAppExit(); return true;
    default: return false;
    }
}

// Each dialog lives while its handler runs, owned by the main window, and
// changes nothing.
void CDolkamineApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.DoModal();
}

void CDolkamineApp::OnHelpRules()
{
    CRulesDlg dlg(m_pMainWnd.get());
    dlg.DoModal();
}

void CDolkamineApp::OnHelpSetup()
{
    CSetupHelpDlg dlg(m_pMainWnd.get());
    dlg.DoModal();
}

void CDolkamineApp::OnHelpAnswer()
{
    CAnswerHelpDlg dlg(m_pMainWnd.get());
    dlg.DoModal();
}

// Ours: every key of the board window, a line a row of the key table.
void CDolkamineApp::OnHelpKeys()
{
    QStringList lines;
    for (const std::string& line : keyHelpLines())
        lines << QString::fromStdString(line);
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(apptexts::KEYS_TITLE), lines.join(QLatin1Char('\n')),
                    QMessageBox::Ok, m_pMainWnd.get());
    box.exec();
}

void CDolkamineApp::OnFileNew()
{
    // The one document is reused. It is never modified, so nothing asks to
    // save, and a new document resets nothing. The board changes only through
    // our new-puzzle dialog, and only once a puzzle has been made.
    if (doc_)
        doc_->OnNewDocument();
    if (m_pMainWnd)
        m_pMainWnd->newPuzzle();
}

void CDolkamineApp::OnAppExit()
{
    // Closing the last window ends the message loop; a changed board is
    // asked about first, as when the window's close box is used.
    if (m_pMainWnd)
        m_pMainWnd->close();
}
