#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace suspectra::forms {

// The title of every message box that has no title of its own.
inline QString applicationTitle()
{
    return QStringLiteral("QuibbSuspectra");
}

// A failure raised by a control or by the windows' own code: a signed 32-bit
// number and a description, as the failing piece gives them. Handlers either
// drop it (errorsIgnored), show it in a box of their own, or let it reach
// uncaught(), the one place that shows what no handler caught.
class FormsError : public std::exception
{
public:
    FormsError(qint32 number, QString description)
        : m_number(number)
        , m_description(std::move(description))
        , m_what(m_description.toUtf8())
    {
    }

    qint32 number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};

// Numbers of the failures our own code raises, where a platform would give its own.
namespace errors {
constexpr qint32 InvalidArgument = 5; // "Invalid procedure call or argument"
} // namespace errors

// Runs one step of a handler whose errors are ignored: a failure ends this step
// only, and nothing of it remains. Returns whether the step ran to its end.
template<typename Step>
bool errorsIgnored(Step &&step) noexcept
{
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception &) {
        return false;
    } catch (...) {
        return false;
    }
}

// The failure being handled, as a number and a description, whatever its kind;
// call it only inside a catch block. A failure of our own keeps its number; any
// other gets the number the forms runtime gives such a failure.
FormsError currentFailure();

// Shows a failure that no handler caught. The program goes on.
void reportUncaught(const FormsError &error);

// Runs an event handler that catches nothing itself: whatever failure leaves it
// is shown by reportUncaught instead of ending the program.
void runHandler(const std::function<void()> &handler) noexcept;

// Replaces how reportUncaught shows a failure (tests record it instead of
// showing a box). An empty function restores the message box.
using UncaughtReporter = std::function<void(const FormsError &)>;
void setUncaughtReporter(UncaughtReporter reporter);

} // namespace suspectra::forms
