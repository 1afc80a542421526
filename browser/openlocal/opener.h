#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace suspectra {

// The browser window's open-file dialog, as the open-local-page operation uses
// it. Every member may fail with a forms::FormsError.
class Opener
{
public:
    // What showOpen raises when the user cancels.
    static constexpr qint32 CancelError = 32755;

    virtual ~Opener() = default;

    // Shown as the dialog's title; stays set for later uses.
    virtual void setDialogTitle(const QString &title) = 0;
    // Entries of a display name and its patterns, all separated by "|", the
    // patterns of one entry by ";" (as "WebPages|*.htm; *.html"). The dialog
    // lists only files that match; stays set for later uses.
    virtual void setFilter(const QString &filter) = 0;
    // Returns once the user has chosen a file; raises CancelError when the user
    // cancels, and an error of the dialog's own when it cannot take the choice.
    virtual void showOpen() = 0;
    // The full path of the file chosen last, empty until one is chosen.
    virtual QString fileName() const = 0;
};

// Turns a filter in the Opener's notation into QFileDialog's name filters:
// "WebPages|*.htm; *.html" becomes "WebPages (*.htm *.html)".
QStringList nameFiltersFromFilter(const QString &filter);

// The Opener on Qt's own file dialog, shown modal over the given window. It
// keeps its title, filter and file name for as long as it lives, so each use
// starts on the file chosen last.
class FileDialogOpener : public Opener
{
public:
    // Raised by showOpen for a chosen path that does not fit the dialog's file
    // name capacity of 260 characters, the terminating zero included.
    static constexpr qint32 FileNameTooLongError = 20476;
    static constexpr int MaxFileNameLength = 259;

    explicit FileDialogOpener(QWidget *window);

    void setDialogTitle(const QString &title) override;
    void setFilter(const QString &filter) override;
    void showOpen() override;
    QString fileName() const override;

private:
    QPointer<QWidget> m_window;
    QString m_title;
    QString m_filter;
    QString m_fileName;
};

} // namespace suspectra
