#pragma once

// What the tests of the two measurement-list converters share: the texts of
// CGATS/IT8 and CSV lists written by hand from rows of cells, outputs read
// back, and a test fixture that runs lists as jobs through processJob (in
// the test's process, or in a child process under a lowered file-size
// limit).

#include "support.h"

#include "convert/jobmodel.h"

#include "engine.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace listtest {

// A CGATS text: the sheet type line, NUMBER_OF_FIELDS and NUMBER_OF_SETS
// (declaredSets, or the number of rows when negative), the columns and the
// rows, one cell a token as it is written (quote it to make it a string).
QByteArray cgatsText(const QStringList& columns, const QList<QStringList>& rows,
                     const char* sheetType = "CGATS.17", int declaredSets = -1);

// A CSV text: the cells of each row joined by commas, each row ended by
// lineEnd.
QByteArray csvText(const QList<QStringList>& rows, const char* lineEnd = "\n");

// RGB patches A1, A2, ... of count sets, values cycling through 0..255.
QByteArray rgbCgatsList(int count);
QByteArray rgbCsvList(int count);

// A CGATS output as the engine reads it back, and as its text shows it.
struct CgatsOutput {
    bool loaded = false;      // LoadCgatsFile took it
    QByteArray text;          // the file
    QStringList columns;      // the data format line, split at tabs
    QList<QStringList> rows;  // the data lines, split at tabs
    int numberOfSets = -1;
    int numberOfFields = -1;
    QString manufacturer, originator, descriptor;
    // The value of the cell of column in the row of patch, as a number.
    double number(const QString& patch, const QString& column) const;
    QString cell(const QString& patch, const QString& column) const;
};
CgatsOutput readCgatsOutput(const QString& path);

// The jobs of a list test: sources in in/, outputs in out/, settings with
// the factory defaults and the profile folders in the test's folder.
class ListJobs : public ::testing::Test {
protected:
    void SetUp() override;

    QString path(const QString& name) const { return dir.filePath(name); }
    QString sourcePath(const QString& name) const { return path(QStringLiteral("in/") + name); }
    QString outputPath(const QString& name) const { return path(QStringLiteral("out/") + name); }
    void set(const char* key, const QVariant& value);

    // Writes the source and converts it as a job.
    std::shared_ptr<TransformJobState> convert(const QString& name, const QByteArray& source);
    // The job's message, for a failed expectation.
    static std::string messageOf(const std::shared_ptr<TransformJobState>& job);
    // Converts the source and expects the job failed with message, leaving
    // nothing in the output folder.
    void expectFailed(const QString& name, const QByteArray& source, const QString& message);

    // Converts the source name in a child process of the test program with
    // these settings, under a file-size limit of limitBytes (its signal
    // ignored, so that a write past it fails); the child prints the job's
    // status and message. In the child, convertAsChild runs the job and
    // returns true; in the parent it returns false.
    apptest::ChildRun convertInChild(const QString& name, long limitBytes);
    bool convertAsChild();

    QTemporaryDir dir;
    apptest::TempSettings settings;
    TransformJobStateModel model;
    apptest::WorkerStateGuard guard;
};

// Makes the default locale locale while it lives (QLocale::setDefault), and
// the previous one again after.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale);
    ~DefaultLocale();
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale previous_;
};

// A profile of the given colour space whose tables map through PCS Lab,
// written to path: an output profile of a space the list converters may
// refuse (YCbr) or write with colorant columns (MCH6).
void writeDeviceProfile(const QString& path, cms::ColorSpaceCode space, uint32_t channels);

}  // namespace listtest
