#include "programtree.h"

#include <QCoreApplication>
#include <QDir>

namespace suspectra::forms {

QString programFolder()
{
    return QStringLiteral(SUSPECTRA_PROGRAM_DIR);
}

QString helperFolder()
{
    return QStringLiteral(SUSPECTRA_HELPER_DIR);
}

QString configFolder()
{
    return QStringLiteral(SUSPECTRA_CONFIG_DIR);
}

QString programTreeRoot(const QString &programFile)
{
    if (!programFile.startsWith(u'/'))
        return {};
    const QString folder = programFile.left(programFile.lastIndexOf(u'/'));
    for (const QString &ours : {programFolder(), helperFolder()}) {
        const QString tail = u'/' + ours;
        if (folder.endsWith(tail)) {
            const QString root = folder.chopped(tail.size());
            return root.isEmpty() ? QStringLiteral("/") : root;
        }
    }
    return {};
}

QString programTreePath(const QString &relative)
{
    // The application's own file, as the system names it: links resolved, so
    // a link to the program elsewhere still leads into the program's tree.
    const QString root = programTreeRoot(QCoreApplication::applicationFilePath());
    if (root.isEmpty())
        return {};
    return QDir::cleanPath(root + u'/' + relative);
}

} // namespace suspectra::forms
