#pragma once

#include "registry.h"
#include "sysinfoservices.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

namespace suspectra {

// A picture in a sunken border of two pixels a side. The box takes the size of
// its picture plus the border, and it can take the focus.
class PictureBox : public QWidget
{
public:
    explicit PictureBox(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }
    static constexpr int borderWidth = 2;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap m_picture;
};

// The About box: names the game, its version and what it is about, carries the
// publisher's notice, and offers OK and System Info. Every Help > About opens a
// new one; each is a top-level window of its own, with no owner and no
// task-bar button, and closes on its own.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(const SysInfoServices &services = SysInfoServices::system());
    ~frmAbout() override;

    // Starts the system information tool, or says that it is unavailable.
    // Nothing it meets goes on to the caller.
    void StartSysInfo();

    // Reads the value `SubKeyRef` of the key `KeyName` under `KeyRoot` into
    // `KeyVal` as text. False, with `KeyVal` empty, when the key or the value
    // could not be read. A value of no bytes at all raises the
    // invalid-argument error.
    bool GetKeyValue(registry::Key KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                     QString &KeyVal);

    // The box's fixed place on the screen and its client size, in pixels.
    static QPoint startPosition();
    static QSize clientSize();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void cmdOK_Click();
    void cmdSysInfo_Click();

    SysInfoServices m_services;
    PictureBox *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
};

// Help > About of every window: opens a new About box, not modal and with no
// owner, at its fixed place, and returns without waiting for it. The box
// deletes itself when it closes.
frmAbout *openAboutBox();

} // namespace suspectra
