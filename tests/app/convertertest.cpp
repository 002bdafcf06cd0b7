#include "convertertest.h"

#include "colorsupport.h"

#include "convert/worker.h"
#include "settings/profiles.h"
#include "settings/settings.h"

namespace apptest {

ConverterTest::ConverterTest(const QString& extension, const QString& defaultName)
    : extension_(extension), defaultName_(defaultName)
{
}

void ConverterTest::SetUp()
{
    ensureColorEngine();
    resetToDefaults(settings.get(), dir.filePath(QStringLiteral("icc")));
}

QString ConverterTest::sourcePath(const QString& name) const
{
    return path(QStringLiteral("in/") + name + extension_);
}

QString ConverterTest::outputPath(const QString& name) const
{
    return path(QStringLiteral("out/") + name + extension_);
}

void ConverterTest::set(const char* key, const QVariant& value)
{
    settings.get()->setValue(QLatin1String(key), value);
}

std::shared_ptr<TransformJobState> ConverterTest::convert(const QByteArray& source,
                                                          const QString& name)
{
    writeFile(sourcePath(name), source);
    auto job = model.addJob(sourcePath(name), outputPath(name), false);
    processJob(job, settings.get());
    return job;
}

QByteArray ConverterTest::embedded(const QString& name)
{
    QByteArray bytes;
    EXPECT_TRUE(embeddedProfileBytes(settings.get(), name, bytes));
    return withoutBuildTime(bytes);
}

}  // namespace apptest
