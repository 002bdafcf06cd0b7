#pragma once

// Drop and paste bodies as the desktop's programs write them, each with the
// paths that must come out. The intake tests run them over a real tree; the
// fuzz target's seeds are the same bodies over a fixed root.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace intaketest {

enum class Form {
    UriList = 0,           // text/uri-list (a drop, or a paste that has it)
    GnomeCopiedFiles = 1,  // x-special/gnome-copied-files
    PlainText = 2,         // text/plain
};

struct Sample {
    const char* name;
    Form form;
    QByteArray body;
    QStringList expected;  // in order; plain-text entries only where they exist
};

// The tree the samples name under root: a file, a file with blanks, a folder
// whose name needs percent-encoding, and a name that does not exist.
struct Tree {
    QString root;
    QString file() const { return root + QStringLiteral("/a.jpg"); }
    QString blanks() const { return root + QStringLiteral("/with blanks.png"); }
    QString folder() const { return root + QStringLiteral("/Fotos é 100%"); }
    QString missing() const { return root + QStringLiteral("/missing.jpg"); }
    // Makes the file, the file with blanks and the folder.
    bool make() const;
};

// The samples over tree. With existing false (the fuzz seeds, over a root
// that need not exist) the plain-text samples expect nothing.
std::vector<Sample> samples(const Tree& tree, bool existing);

}  // namespace intaketest
