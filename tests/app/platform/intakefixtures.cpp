#include "intakefixtures.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace intaketest {

bool Tree::make() const
{
    if (!QDir().mkpath(folder()))
        return false;
    for (const QString& path : {file(), blanks()}) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write("x") != 1)
            return false;
    }
    return true;
}

std::vector<Sample> samples(const Tree& t, bool existing)
{
    auto uri = [](const QString& path) { return QUrl::fromLocalFile(path).toEncoded(); };
    const QByteArray root = QFile::encodeName(t.root);
    auto ifExisting = [existing](const QStringList& paths) { return existing ? paths : QStringList(); };

    std::vector<Sample> list;
    // Files, Nautilus and Dolphin: CRLF lines, percent-encoded names.
    list.push_back({"uri_list_files", Form::UriList,
                    uri(t.file()) + "\r\n" + uri(t.blanks()) + "\r\n" + uri(t.folder()) + "\r\n",
                    {t.file(), t.blanks(), t.folder()}});
    // What may share a drop with local files, and must not come out.
    list.push_back({"uri_list_mixed", Form::UriList,
                    "# a comment\n"
                    "http://example.org/a.jpg\n"
                    "sftp://example.org/home/u/b.jpg\n"
                    "smb://server/share/c.jpg\n"
                    "file://otherhost" + uri(t.file()).mid(7) + "\n"
                    "file://localhost" + uri(t.blanks()).mid(7) + "\n"
                    "file:relative/d.jpg\n"
                    "file:///%zz\n" +
                    uri(t.file()) + "%00\n" +
                    uri(t.file()) + "?query\n" +
                    uri(t.file()) + "#fragment\n"
                    "file://" + root + "/with blanks.png\n" +  // blanks not encoded: no URI
                    uri(t.missing()) + "\n" +                   // the worker finds it missing
                    uri(t.root) + "/sub/../a.jpg\n" +           // cleaned
                    uri(t.file()) + "\n" +                      // twice
                    "   \n",
                    {t.blanks(), t.missing(), t.file()}});
    // GNOME Files, Nemo and Caja: "copy" or "cut", then one URI a line, no
    // end of line after the last.
    list.push_back({"gnome_copy", Form::GnomeCopiedFiles,
                    "copy\n" + uri(t.file()) + "\n" + uri(t.folder()), {t.file(), t.folder()}});
    list.push_back({"gnome_cut", Form::GnomeCopiedFiles, "cut\n" + uri(t.blanks()) + "\n", {t.blanks()}});
    list.push_back({"gnome_other_verb", Form::GnomeCopiedFiles, "move\n" + uri(t.file()) + "\n", {}});
    list.push_back({"gnome_uri_first", Form::GnomeCopiedFiles, uri(t.file()) + "\n" + uri(t.blanks()), {}});
    // An editor's or a terminal's text: absolute paths (blanks as they are)
    // and file URIs of existing files; prose, relative and missing paths do
    // not come out.
    list.push_back({"plain_paths", Form::PlainText,
                    QFile::encodeName(t.file()) + "\n  " + QFile::encodeName(t.blanks()) + "  \r\n" +
                        uri(t.folder()) + "\n" + QFile::encodeName(t.missing()) + "\n" +
                        "a.jpg\n~/a.jpg\nSome words about /things.\n" + root + "/./a.jpg\n",
                    ifExisting({t.file(), t.blanks(), t.folder()})});
    list.push_back({"plain_not_utf8", Form::PlainText, root + "/\xff\xfe.jpg\n", {}});
    return list;
}

}  // namespace intaketest
