#include "errorbox.h"

#include <QPushButton>

namespace suspectra {

MessageErrorBox::MessageErrorBox(QWidget *owner)
    : m_owner(owner)
{
}

QMessageBox::StandardButton MessageErrorBox::ask(const QString &prompt, const QString &title)
{
    QMessageBox box(QMessageBox::Critical, title, prompt,
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, m_owner);
    // A description is text as the failing piece gave it, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Abort);
    box.exec();
    // Esc and the close box answer Abort, the box's one rejecting button.
    return box.standardButton(box.clickedButton());
}

} // namespace suspectra
