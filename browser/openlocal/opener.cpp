/*
 * Turns the Opener's filter notation into Qt name filters and drives Qt's file dialog. The setters
 * only store the title and filter. Each showOpen builds a new modal dialog from them, starts it on
 * the file chosen last, and raises a FormsError on cancel or on a path that is too long, keeping
 * the earlier file name in both cases.
 */
#include "opener.h"

#include "formserror.h"

#include <QFileDialog>

namespace suspectra {

QStringList nameFiltersFromFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    // A display name left without patterns at the end offers nothing.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(u';')) {
            const QString trimmed = pattern.trimmed();
            // Empty pieces, as from a trailing or doubled ";", are left out.
            if (!trimmed.isEmpty())
                patterns << trimmed;
        }
        nameFilters << QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), patterns.join(u' '));
    }
    return nameFilters;
}

FileDialogOpener::FileDialogOpener(QWidget *window)
    : m_window(window)
{
}

void FileDialogOpener::setDialogTitle(const QString &title)
{
    m_title = title;
}

void FileDialogOpener::setFilter(const QString &filter)
{
    m_filter = filter;
}

void FileDialogOpener::showOpen()
{
    QFileDialog dialog(m_window, m_title);
    // Qt's own dialog on every desktop: the portal dialogs of some desktops
    // cannot start an open dialog on a given file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFiltersFromFilter(m_filter));
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);

    if (dialog.exec() != QDialog::Accepted)
        throw forms::FormsError(CancelError, QStringLiteral("Cancel was selected."));

    const QString chosen = dialog.selectedFiles().value(0);
    // Example: a path of 260 characters is refused, while one of 259 is kept.
    if (chosen.size() > MaxFileNameLength)
        throw forms::FormsError(
            FileNameTooLongError,
            QStringLiteral("The file name is too long: the dialog takes at most %1 characters")
                .arg(MaxFileNameLength));
    m_fileName = chosen;
}

QString FileDialogOpener::fileName() const
{
    return m_fileName;
}

} // namespace suspectra
