#pragma once

// What the tests of the two measurement-list converters share: the texts of
// CGATS/IT8 and CSV lists written by hand from rows of cells, outputs read
// back, the converters' test frame for lists, the default locale changed
// for a while, and output profiles of spaces the built-in ones lack.

#include "convertertest.h"
#include "support.h"

#include "engine.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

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

// The jobs of a list test (convertertest.h): sources named with their
// extension in in/, outputs in out/.
class ListJobs : public apptest::ConverterTest {
protected:
    ListJobs() : ConverterTest(QString(), QStringLiteral("list")) {}

    // The job's message, for a failed expectation.
    static std::string messageOf(const std::shared_ptr<TransformJobState>& job);
    // Converts the source and expects the job failed with message, leaving
    // nothing in the output folder.
    void expectFailed(const QString& name, const QByteArray& source, const QString& message);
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
