#pragma once

// A browser control that records every operation the window calls on it, in
// order, and fails the operations a test names.

#include "formserror.h"
#include "webbrowsercontrol.h"

#include <QSet>
#include <QStringList>

namespace suspectra::test {

class FakeBrowserControl : public WebBrowserControl
{
public:
    static constexpr qint32 failureNumber = 440;

    explicit FakeBrowserControl(QWidget *parent = nullptr, const QStringList &failing = {})
        : WebBrowserControl(parent)
        , failing(failing.begin(), failing.end())
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    void Navigate(const QString &address) override
    {
        call(QStringLiteral("Navigate"), address.isNull() ? QStringLiteral("") : address);
    }
    void GoBack() override { call(QStringLiteral("GoBack")); }
    void GoForward() override { call(QStringLiteral("GoForward")); }
    void GoHome() override { call(QStringLiteral("GoHome")); }
    void Refresh() override { call(QStringLiteral("Refresh")); }
    void Quit() override { call(QStringLiteral("Quit")); }
    QString LocationURL() override
    {
        call(QStringLiteral("LocationURL"));
        return location;
    }
    void setWidth(float twips) override
    {
        call(QStringLiteral("Width"), QString::number(twips));
        applyWidth(twips);
    }
    void setHeight(float twips) override
    {
        call(QStringLiteral("Height"), QString::number(twips));
        applyHeight(twips);
    }

    // "Navigate(address)", "Width(13235)", "GoBack", ... in the order called,
    // failed calls included.
    QStringList calls;
    // Operation names ("Navigate", "Width", ...) that fail.
    QSet<QString> failing;
    // What LocationURL reports.
    QString location = QStringLiteral("http://location.example/shown.htm");

private:
    void call(const QString &operation, const QString &argument = QString())
    {
        calls << (argument.isNull() ? operation : operation + '(' + argument + ')');
        if (failing.contains(operation))
            throw forms::FormsError(failureNumber, operation + QStringLiteral(" failed"));
    }
};

} // namespace suspectra::test
