#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

class QIODevice;

namespace suspectra {

// The marker that ends a program file carrying a movie: the last 8 bytes of the
// file are this word, then the movie's length, both little-endian, and the movie
// lies immediately before them.
inline constexpr quint32 MovieTrailerMarker = 0xFA123456u;
inline constexpr int MovieTrailerSize = 8;

// Where a movie lies inside a file; length 0 means the file carries none.
struct MovieSpan
{
    qint64 offset = 0;
    qint64 length = 0;
    bool isValid() const { return length > 0; }
};

// Reads the trailer of a file of fileSize bytes. `tail` holds the file's last
// bytes (up to MovieTrailerSize; fewer when the file is shorter). Pure, so it can
// be checked on any bytes.
MovieSpan findMovie(qint64 fileSize, QByteArrayView tail);

// Reads the movie out of an open program file by its trailer.
bool readMovieFromProgram(QIODevice &program, QByteArray *movie, QString *error);

// True when `data` is a complete Qt binary resource: header, tree, names and data
// all within its bounds. A damaged movie must be refused here, since the resource
// system trusts whatever it is given.
bool isWellFormedMovie(QByteArrayView data);

// The game's movie, registered under :/game/ for as long as this object lives:
// the resource system reads the movie's bytes in place, so they are kept here
// and let go only after the movie is unregistered again.
class Movie
{
public:
    Movie() = default;
    ~Movie();
    Movie(const Movie &) = delete;
    Movie &operator=(const Movie &) = delete;

    // Finds the game's movie and registers it. With an argument (args[1]) that
    // file is the movie; without one, the movie is taken from the trailer at the
    // end of this program's own file. On failure nothing stays registered or
    // kept, and *error says why, in words for the player.
    bool load(const QStringList &args, QString *error);
    bool isLoaded() const { return m_registered; }

private:
    void release();

    QByteArray m_bytes;
    bool m_registered = false;
};

} // namespace suspectra
