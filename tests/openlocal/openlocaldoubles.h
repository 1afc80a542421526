#pragma once

// Test doubles for what the open-local-page operation works with. Each one
// writes what it is asked to do into a shared journal, so that a test reads the
// whole run in order.

#include "errorbox.h"
#include "formserror.h"
#include "opener.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace suspectra::test {

// An open-file dialog whose user does what the script says. A member fails as
// often as failures are queued for it; each show takes the next choice, and
// once the choices run out the user cancels.
class ScriptedOpener : public Opener
{
public:
    enum Member { DialogTitle, Filter, ShowOpen, FileName };

    explicit ScriptedOpener(QStringList *journal)
        : m_journal(journal)
    {
    }

    void setDialogTitle(const QString &title) override
    {
        note(QStringLiteral("title ") + title);
        failIfQueued(DialogTitle);
        m_title = title;
    }
    void setFilter(const QString &filter) override
    {
        note(QStringLiteral("filter ") + filter);
        failIfQueued(Filter);
        m_filter = filter;
    }
    void showOpen() override
    {
        note(QStringLiteral("show from '%1'").arg(m_fileName));
        failIfQueued(ShowOpen);
        if (choices.isEmpty())
            throw forms::FormsError(CancelError, QStringLiteral("Cancel was selected."));
        m_fileName = choices.takeFirst();
    }
    QString fileName() const override
    {
        failIfQueued(FileName);
        return m_fileName;
    }

    QString title() const { return m_title; }
    QString filter() const { return m_filter; }

    QStringList choices;
    mutable QMap<Member, QList<forms::FormsError>> failures;

private:
    void note(const QString &entry) const
    {
        if (m_journal)
            m_journal->append(entry);
    }
    void failIfQueued(Member member) const
    {
        auto it = failures.find(member);
        if (it != failures.end() && !it->isEmpty())
            throw it->takeFirst();
    }

    QStringList *m_journal;
    QString m_title, m_filter, m_fileName;
};

// An error box whose user gives the answers in turn. Once they run out it
// answers Abort and counts the box as one too many.
class ScriptedErrorBox : public ErrorBox
{
public:
    explicit ScriptedErrorBox(QStringList *journal, QList<QMessageBox::StandardButton> answers = {})
        : answers(std::move(answers))
        , m_journal(journal)
    {
    }

    QMessageBox::StandardButton ask(const QString &prompt, const QString &title) override
    {
        prompts << prompt;
        titles << title;
        if (m_journal)
            m_journal->append(QStringLiteral("box ") + prompt);
        if (answers.isEmpty()) {
            ++unexpected;
            return QMessageBox::Abort;
        }
        return answers.takeFirst();
    }

    QList<QMessageBox::StandardButton> answers;
    QStringList prompts, titles;
    int unexpected = 0;

private:
    QStringList *m_journal;
};

} // namespace suspectra::test
