// The browser program as the title program starts it, with a control double in
// its browser window: what it does goes, one line at a time with its process
// id first, to the file named by NAVITTO_DOUBLE_LOG.

#include "browserhost.h"
#include "fakebrowsercontrol.h"
#include "frmbrowser.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

namespace {

QFile *logFile = nullptr;

void log(const QString &line)
{
    if (logFile)
        logFile->write(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationPid()).arg(line).toUtf8());
}

class LoggingControl : public suspectra::test::FakeBrowserControl
{
public:
    using FakeBrowserControl::FakeBrowserControl;
    void Navigate(const QString &address) override
    {
        log(QStringLiteral("Navigate(%1)").arg(address));
        FakeBrowserControl::Navigate(address);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFile file(qEnvironmentVariable("NAVITTO_DOUBLE_LOG"));
    if (!file.fileName().isEmpty() && file.open(QIODevice::Append | QIODevice::Unbuffered))
        logFile = &file;

    suspectra::frmBrowser::setControlFactory([](QWidget *parent) {
        log(QStringLiteral("load"));
        return new LoggingControl(parent);
    });
    const auto arguments = suspectra::BrowserHost::parseArguments(app.arguments().mid(1));
    if (!arguments)
        return 2;
    suspectra::BrowserHost host(*arguments);
    QObject::connect(&host, &suspectra::BrowserHost::carriedOut, [](const suspectra::link::Message &m) {
        if (m.kind == suspectra::link::Kind::ShowWindow && suspectra::frmBrowser::isLoaded())
            log(QStringLiteral("shown %1").arg(suspectra::frmBrowser::instance()->txtURL()->text()));
    });
    host.start();
    const int result = app.exec();
    log(QStringLiteral("ended"));
    return result;
}
