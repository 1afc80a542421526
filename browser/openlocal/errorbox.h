#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

class QWidget;

namespace suspectra {

// The open-local-page operation's box for a failure: the prompt and title it is
// given, the buttons Abort, Retry and Ignore with Abort the default, and the
// critical icon. Modal; returns the button the user chose.
class ErrorBox
{
public:
    virtual ~ErrorBox() = default;
    virtual QMessageBox::StandardButton ask(const QString &prompt, const QString &title) = 0;
};

// The ErrorBox as a message box over the given window.
class MessageErrorBox : public ErrorBox
{
public:
    explicit MessageErrorBox(QWidget *owner);
    QMessageBox::StandardButton ask(const QString &prompt, const QString &title) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace suspectra
