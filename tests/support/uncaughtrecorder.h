#pragma once

// Records, as "<number> <description>", every failure that reaches the
// program's one place for uncaught failures while it lives, instead of showing
// a message box.

#include "formserror.h"

#include <QStringList>

namespace suspectra::test {

class UncaughtRecorder
{
public:
    explicit UncaughtRecorder(QStringList &into)
    {
        forms::setUncaughtReporter([&into](const forms::FormsError &e) {
            into << QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        });
    }
    ~UncaughtRecorder() { forms::setUncaughtReporter({}); }
    UncaughtRecorder(const UncaughtRecorder &) = delete;
    UncaughtRecorder &operator=(const UncaughtRecorder &) = delete;
};

} // namespace suspectra::test
