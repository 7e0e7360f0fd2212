// The program: a main window holding the board view.
#include "view/paint.h"
#include "view/texts.h"
#include "view/view.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    initViewResources();
    QApplication::setApplicationName(QString::fromUtf8(texts::APP_NAME));

    QMainWindow frame;
    frame.setWindowTitle(QString::fromUtf8(texts::DOCUMENT_NAME) + QStringLiteral(" - ") + QString::fromUtf8(texts::WINDOW_TITLE));
    frame.setWindowIcon(QIcon(QPixmap(QStringLiteral(":/icon/128"))));
    auto* view = new CDolkamineView(&frame);
    frame.setCentralWidget(view);
    frame.show();
    return app.exec();
}
