// A library that claims to be a platform theme plugin for the names the game's
// platform asks for. The tests plant it where no plugin of the game's may come
// from; were it ever loaded, it would leave a mark in the file named by
// SUSPECTRA_PLANTED_MARK, before any of its code could be asked for a theme.
#include <QObject>

#include <cstdio>
#include <cstdlib>

namespace {

struct MarkOnLoad
{
    MarkOnLoad()
    {
        if (const char *path = std::getenv("SUSPECTRA_PLANTED_MARK")) {
            if (FILE *f = std::fopen(path, "a")) {
                std::fputs("loaded\n", f);
                std::fclose(f);
            }
        }
    }
} markOnLoad;

} // namespace

class PlantedTheme : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE
                          "plantedtheme.json")
};

#include "plantedtheme.moc"
