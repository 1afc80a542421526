// The baseline of the title window benchmark: a bare Qt program that shows a
// main window with the same 400 x 400 picture, the same menu bar, icon and
// frame as the title window, and nothing else.

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quibb Suspectra      www.quibb.example"));
    window.setWindowIcon(QIcon(QStringLiteral(":/bare/suspectra.ico")));
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/bare/title.jpg")));
    picture->setFixedSize(400, 400);
    window.setCentralWidget(picture);

    QMenuBar *bar = window.menuBar();
    bar->setNativeMenuBar(false);
    bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit Quibb Suspectra"));
    QMenu *online = bar->addMenu(QStringLiteral("Online"));
    online->addAction(QStringLiteral("Friend Search Service"));
    online->addSeparator();
    online->addAction(QStringLiteral("Free Downloads"));
    online->addAction(QStringLiteral("Quibb Daily News"));
    online->addAction(QStringLiteral("Trial Downloads"))->setVisible(false);
    online->addSeparator();
    online->addAction(QStringLiteral("Publisher Home"));
    online->addAction(QStringLiteral("Publisher Catalog"));
    online->addAction(QStringLiteral("Publisher Store"));
    bar->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About Quibb Suspectra..."));
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    window.show();
    return app.exec();
}
