#pragma once

#include <QString>
#include <QWidget>

#include "twips.h"

namespace suspectra {

// Numbers of the failures the browser control raises itself.
namespace browsererrors {
constexpr qint32 InvalidPropertyValue = 380; // a size the control cannot take
constexpr qint32 InvalidAddress = 5;         // text that names no page or file
constexpr qint32 NoHistoryEntry = -2147467259; // Back or Next with nowhere to go
constexpr qint32 NotAPageFile = 75;            // a local path that is no regular file
} // namespace browsererrors

// The browser area of the browser window: it fetches, lays out and shows pages
// and keeps their history. The window uses nothing of it but these operations,
// and none of them waits for a page: each starts its work and returns. Any of
// them may fail with a suspectra::forms::FormsError.
class WebBrowserControl : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Shows what a person would type into a browser's address box: a full
    // address, one without its scheme, or the path of a local file. A local
    // path that names a folder, a FIFO, a device or a socket is refused.
    virtual void Navigate(const QString &address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    // Opens the publisher's home page.
    virtual void GoHome() = 0;
    virtual void Refresh() = 0;
    // Stops the page that is loading.
    virtual void Quit() = 0;
    // The address of the page shown; while Back or Next is still under way, the
    // address of the page it goes to.
    virtual QString LocationURL() = 0;
    // The control's size in its window, in twips.
    virtual void setWidth(float twips) = 0;
    virtual void setHeight(float twips) = 0;

protected:
    // What every control does with a size it is given: it is rounded to whole
    // pixels; a negative one, or one no widget can take, fails and leaves the
    // control as it was.
    void applyWidth(float twips);
    void applyHeight(float twips);
};

} // namespace suspectra
