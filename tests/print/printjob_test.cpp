// SPDX-License-Identifier: MIT
// The window's printing: the view's printing members, the print job with its
// one page, the print dialog question, the preview, and the four File menu
// commands routed through the main window (Qt's offscreen platform).
#include "app/doc.h"
#include "app/mainframe.h"
#include "app/printing.h"
#include "board/board.h"
#include "print/printpage.h"
#include "platform/dc.h"
#include "support/qtapp.h"
#include "support/state.h"
#include "support/statecopy.h"
#include "view/printinfo.h"
#include "view/view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <regex>
#include <string>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 128, 0);

// Answers the next modal window from inside its event loop: calls answer
// with it once it is up.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                timer_.stop();
                seen_ = w;
                answer_(w);
            }
        });
        timer_.start(10);
    }
    QWidget* seen() const { return seen_; }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QWidget* seen_ = nullptr;
};

// The pages of a PDF file (its page objects).
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const std::string bytes = f.readAll().toStdString();
    const std::regex page("/Type\\s*/Page(?![a-z])");
    return static_cast<int>(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

QImage pageImage(const std::function<void(CDC*)>& draw)
{
    QImage img(1700, 1700, QImage::Format_RGB32);
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    img.fill(Qt::white);
    CDC dc(&img);
    draw(&dc);
    return img;
}

int count(const QImage& img, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += RGB(qRed(p), qGreen(p), qBlue(p)) == c;
        }
    return n;
}

class Printing : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        emptyBoard(3);
        g_board[0][0].code = GIVEN_BASE + 5;
        g_board[4][4].code = ANSWER_BASE + 2;
        g_mode = MODE_ANSWERING;
    }

    // A PDF printer writing into the test's folder.
    void pdfPrinter(QPrinter& printer, const QString& name = QStringLiteral("page.pdf"))
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir_.filePath(name));
    }
    QString path(const QString& name = QStringLiteral("page.pdf")) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(Printing, ViewPrintsThePageAndNothingElse)
{
    CDolkamineView view;
    CPrintInfo info;
    const QImage viaView = pageImage([&](CDC* dc) {
        view.OnBeginPrinting(dc, &info);
        view.OnPrint(dc, &info);
        view.OnEndPrinting(dc, &info);
    });
    EXPECT_TRUE(viaView == pageImage([](CDC* dc) { drawPrintedPage(dc); }));
    EXPECT_GT(count(viaView, BLUE), 100);
    EXPECT_GT(count(viaView, GREEN), 100);
    // Beginning and ending a job draw nothing.
    const QImage blank = pageImage([](CDC*) {});
    EXPECT_TRUE(pageImage([&](CDC* dc) {
                    view.OnBeginPrinting(dc, &info);
                    view.OnEndPrinting(dc, &info);
                }) == blank);
}

// OnPreparePrinting asks once, and the job follows its answer: a cancelled
// question prints nothing, an accepted one exactly one page; a printer that
// cannot be opened fails. Nothing of the program state changes.
TEST_F(Printing, JobAsksOnceThenPrintsOnePage)
{
    struct Case {
        const char* name;
        bool answer;
        bool writable;
        PrintResult result;
        int pages;  // -1: no file
    };
    const Case cases[] = {
        {"accepted", true, true, PrintResult::Printed, 1},
        {"cancelled", false, true, PrintResult::Cancelled, -1},
        {"unwritable", true, false, PrintResult::Failed, -1},
    };
    CDolkamineView view;
    const StateCopy before = StateCopy::take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        const QString file = c.writable ? path(QString::fromUtf8(c.name) + ".pdf") : path("missing/folder/page.pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        CPrintInfo info;
        int asked = 0;
        info.askForPrinter = [&](CPrintInfo& i) {
            ++asked;
            EXPECT_EQ(&i, &info);
            return c.answer;
        };
        EXPECT_EQ(runPrintJob(view, printer, info), c.result);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(pdfPages(file), c.pages);
        if (c.result == PrintResult::Printed) {
            EXPECT_EQ(info.currentPage, 2u);  // stopped before page 2
            EXPECT_FALSE(info.continuePrinting);
        }
    }
    EXPECT_EQ(before.differences(StateCopy::take()), "");
}

TEST_F(Printing, PageCountSetByTheViewIsHonoured)
{
    // The job itself is not bound to one page: only the unset count is.
    CDolkamineView view;
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer);
    CPrintInfo info;
    info.maxPage = 3;
    ASSERT_TRUE(printPages(view, printer, info));
    EXPECT_EQ(pdfPages(path()), 3);
}

// The print dialog is shown for a print, and for a direct print when the
// printer is a PDF file (no printer installed); a preview never asks.
TEST_F(Printing, WhenThePrintDialogIsShown)
{
    struct Case {
        const char* name;
        bool preview, direct;
        bool dialog;
    };
    const Case cases[] = {
        {"print", false, false, true},
        {"direct to a PDF file", false, true, true},
        {"preview", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool accept : {false, true}) {
            QPrinter printer(QPrinter::HighResolution);
            pdfPrinter(printer, QStringLiteral("asked.pdf"));
            CPrintInfo info;
            info.preview = c.preview;
            info.direct = c.direct;
            bool wasPrintDialog = false;
            ModalAnswer answer([&](QWidget* w) {
                wasPrintDialog = qobject_cast<QPrintDialog*>(w) != nullptr;
                if (auto* d = qobject_cast<QDialog*>(w))
                    accept ? d->accept() : d->reject();
            });
            const bool result = askForPrinter(info, printer, nullptr);
            EXPECT_EQ(answer.seen() != nullptr, c.dialog);
            if (c.dialog) {
                EXPECT_TRUE(wasPrintDialog);
                EXPECT_EQ(result, accept);
            } else {
                EXPECT_TRUE(result);
            }
        }
    }
}

// The preview lays out exactly one page, drawn by the same routine: the
// givens show blue and the answers green in it.
TEST_F(Printing, PreviewShowsOnePage)
{
    CDolkamineView view;
    QPrinter printer(QPrinter::HighResolution);
    const std::unique_ptr<QPrintPreviewDialog> dialog(createPrintPreview(view, printer, nullptr));
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    dialog->resize(900, 1000);
    dialog->show();
    preview->fitToWidth();
    preview->updatePreview();
    QApplication::processEvents();
    EXPECT_EQ(preview->pageCount(), 1);
    const QImage shot = dialog->grab().toImage();
    EXPECT_GT(count(shot, BLUE), 0);
    EXPECT_GT(count(shot, GREEN), 0);
    if (const QString out = qEnvironmentVariable("DOLKAMINE_PREVIEW_SHOT"); !out.isEmpty())
        shot.save(out);

    // Its own print button prints through the same routine.
    QPrinter pdf(QPrinter::HighResolution);
    pdfPrinter(pdf);
    emit dialog->paintRequested(&pdf);
    EXPECT_EQ(pdfPages(path()), 1);
}

// The four File menu commands reach the printing through the main window:
// each opens its window (answered by cancelling), none changes the state.
TEST_F(Printing, MenuCommandsOpenTheirWindows)
{
    CDolkamineDoc doc;
    CMainFrame frame(&doc);
    frame.show();
    QApplication::processEvents();
    // The first paint reset the board; put the puzzle back.
    emptyBoard(3);
    g_board[0][0].code = GIVEN_BASE + 5;
    g_board[4][4].code = ANSWER_BASE + 2;
    const StateCopy before = StateCopy::take();

    // Direct printing opens the print dialog only without an installed printer.
    const bool noPrinter = printerSettings().outputFormat() != QPrinter::NativeFormat;
    struct Case {
        unsigned id;
        const char* window;  // the class expected, null: none
    };
    const Case cases[] = {
        {ID_FILE_PRINT, "QPrintDialog"},
        {ID_FILE_PRINT_PREVIEW, "QPrintPreviewDialog"},
        {ID_FILE_PRINT_SETUP, "QPageSetupDialog"},
        {ID_FILE_PRINT_DIRECT, noPrinter ? "QPrintDialog" : nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.id));
        if (!c.window)
            continue;  // would print on the real printer
        std::string seen;
        ModalAnswer answer([&](QWidget* w) {
            seen = w->metaObject()->className();
            // For looking at them: DOLKAMINE_PRINT_SHOTS=folder.
            if (const QString out = qEnvironmentVariable("DOLKAMINE_PRINT_SHOTS"); !out.isEmpty())
                w->grab().save(QDir(out).filePath(QString::number(c.id) + QStringLiteral(".png")));
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        EXPECT_TRUE(frame.routeCommand(c.id));
        EXPECT_EQ(seen, c.window);
    }
    EXPECT_EQ(before.differences(StateCopy::take()), "");
    frame.close();
}

}  // namespace
