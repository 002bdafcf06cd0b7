/*
 * Writes small files with chosen contents and checks which format detectFileType() picks for them.
 * The table pins down the limits of the decision: the minimum length, the binary signatures, the
 * magic words, and how the first line is judged as text. A second test separates files that cannot
 * be opened from those that open but match nothing.
 */
#include "convert/detect.h"
#include "support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The explicit length keeps zero bytes: built from the bare literal, "II\x2A\x00" would end after
// three bytes.
QByteArray bytes(const char* data, int size)
{
    return QByteArray(data, size);
}

// Padded to 40 bytes, so only the leading bytes decide.
QByteArray padded(const QByteArray& head)
{
    // The filler is a control byte, so a head with an unknown signature cannot pass as text:
    // "MM\x00\x2C" gets 36 of them and stays Unhandled. The head must not be longer than 40 bytes.
    return head + QByteArray(40 - head.size(), '\x01');
}

struct DetectCase {
    // Also serves as the file's name in the temporary folder, so it must not contain a slash.
    const char* name;
    QByteArray content;
    FileFormat expected;
};

TEST(DetectFileType, LeadingBytesAndFirstLineDecide)
{
    // Several rows sit on either side of a limit. Text of 14 bytes is Unhandled and of 15 is Csv,
    // while the 11-byte reset marker is accepted despite its length. In the two last rows 40
    // harmless bytes come first, so the comma or control byte at position 41 has no effect. A
    // comma also outranks a TAB: a line that starts with a TAB is Csv with a comma and Unhandled
    // without one.
    const DetectCase cases[] = {
        {"empty file", QByteArray(), FileFormat::Unhandled},
        {"14 bytes of text with a comma", "Name,L,a,b,c,d", FileFormat::Unhandled},
        {"15 bytes of text with a comma", "Name,L,a,b,c,de", FileFormat::Csv},
        {"11-byte reset marker", "$$CPV$RESET", FileFormat::Control},
        {"reset marker in a longer file", padded("$$CPV$RESET"), FileFormat::Control},
        {"short file like the marker", "$$CPV", FileFormat::Unhandled},
        {"short JPEG", bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), FileFormat::Unhandled},
        {"TIFF II", padded(bytes("II\x2A\x00", 4)), FileFormat::Tiff},
        {"TIFF MM", padded(bytes("MM\x00\x2A", 4)), FileFormat::Tiff},
        {"BigTIFF II", padded(bytes("II\x2B\x00", 4)), FileFormat::Tiff},
        {"BigTIFF MM", padded(bytes("MM\x00\x2B", 4)), FileFormat::Tiff},
        {"MM then text", "MM is not TIFF but plain words 12 3.5\n", FileFormat::Cgats},
        {"MM then other binary", padded(bytes("MM\x00\x2C", 4)), FileFormat::Unhandled},
        {"JPEG", padded(bytes("\xFF\xD8\xFF\xE1", 4)), FileFormat::Jpeg},
        {"PNG", padded(bytes("\x89PNG\r\n\x1A\n", 8)), FileFormat::Png},
        {"OpenEXR", padded(bytes("\x76\x2F\x31\x01\x02\x00\x00\x00", 8)), FileFormat::OpenExr},
        {"WebP", padded(bytes("RIFF\x24\x00\x00\x00WEBPVP8 ", 16)), FileFormat::Webp},
        {"WAV is RIFF too", padded(bytes("RIFF\x24\x08\x00\x00WAVEfmt ", 16)), FileFormat::Webp},
        {"bare WEBP", padded("WEBPVP8L"), FileFormat::Webp},
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< >>\nendobj\n", FileFormat::Pdf},
        {"CGATS by magic", "CGATS.17\nORIGINATOR \"x\"\n", FileFormat::Cgats},
        {"CGATS magic beats the comma", "CGATS.17,with,commas,in,line\n", FileFormat::Cgats},
        {"IT8 by magic", "IT8.7/2\nORIGINATOR \"x\"\n", FileFormat::Cgats},
        {"CSV header", "Name,L,a,b\nRed,53.2,80.1,67.2\n", FileFormat::Csv},
        {"CSV with a TAB in its first line", "Name,\tL,a,b\nRed,53.2,80.1,67.2\n", FileFormat::Csv},
        {"CSV after a leading TAB", "\tName,L,a,b\nRed,53.2,80.1,67.2\n", FileFormat::Csv},
        {"words and numbers", "SAMPLE_ID RGB_R RGB_G 12 3.5\n", FileFormat::Cgats},
        {"DEL counts as text", "SAMPLE_ID\x7FRGB_R RGB_G 12 3.5\n", FileFormat::Cgats},
        {"leading TAB without a comma", "\tSAMPLE_ID RGB_R RGB_G 12\n", FileFormat::Unhandled},
        {"empty first line", "\nName,L,a,b\nRed,53.2,80.1,67.2\n", FileFormat::Unhandled},
        {"first line ends at CR", "SAMPLE_ID RGB_R\r,a,b,c,d,e,f\n", FileFormat::Cgats},
        {"Latin-1 letter", "Caf\xE9 noir, blanc et rouge\n", FileFormat::Unhandled},
        {"control byte", "SAMPLE\x01ID RGB_R RGB_G 12 3.5\n", FileFormat::Unhandled},
        {"comma beyond the 40th byte", "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklm,n\n", FileFormat::Cgats},
        {"binary beyond the 40th byte", "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklm\x01\n", FileFormat::Cgats},
    };
    QTemporaryDir dir;
    for (const DetectCase& c : cases) {
        // The names carry no format extension, so the content alone has to decide.
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        apptest::writeFile(path, c.content);
        EXPECT_EQ(detectFileType(path), c.expected) << c.name;
    }
}

TEST(DetectFileType, WhatCannotBeOpenedIsUnreadable)
{
    QTemporaryDir dir;
    EXPECT_EQ(detectFileType(dir.filePath(QStringLiteral("missing.jpg"))), FileFormat::Unreadable);
    // A folder and an empty path give the same answer as a missing file. An empty file that can be
    // opened is Unhandled instead, as the first row of the table above shows.
    EXPECT_EQ(detectFileType(dir.path()), FileFormat::Unreadable);
    EXPECT_EQ(detectFileType(QString()), FileFormat::Unreadable);
}

}  // namespace
