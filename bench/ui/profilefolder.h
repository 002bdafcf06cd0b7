#pragma once

// A folder of generated profile files for the desktop program's rows: the
// tests' fixture profiles (RGB, Gray, CMYK, links, abstract ones, one of
// several languages) in turn, count of them.

#include "color/entryfixtures.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

class ProfileFolder {
public:
    explicit ProfileFolder(int count)
    {
        int written = 0;
        for (int i = 0; written < count; ++i) {
            const entrytest::Fixture& fixture = entrytest::fixtures()[size_t(i) % entrytest::fixtures().size()];
            if (fixture.description.isEmpty() || fixture.fileName.endsWith(QLatin1String(".txt")))
                continue;
            QFile file(dir_.filePath(QStringLiteral("profile%1_%2").arg(written, 3, 10, QLatin1Char('0')).arg(fixture.fileName)));
            if (!file.open(QIODevice::WriteOnly) || file.write(fixture.bytes) != fixture.bytes.size())
                std::fprintf(stderr, "ui_bench: cannot write %s\n", qPrintable(file.fileName()));
            ++written;
        }
    }
    QString path() const { return dir_.path(); }
private:
    QTemporaryDir dir_;
};
