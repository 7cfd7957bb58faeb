// Writes the example data sets into the program's Samples folder from the scenario table of Samples.cpp.
// Usage: kvl_gensamples <library file> <Samples folder>. Every file is read back and compared; a missing
// library, a message of the calculation or a failed round trip stops the build with one line saying why.
#include "data/Library.h"
#include "platform/core/Services.h"
#include "samples/Samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

QString current; // the file being made, for the failure line

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "kvl_gensamples: %s%s\n", current.isEmpty() ? "" : qPrintable(current + QStringLiteral(": ")),
                 qPrintable(why));
    std::exit(1);
}

// Nobody answers here: any message box the calculation would show means the example is not clean.
class NoMessages final : public Services {
  public:
    MsgAnswer message(const QString &text, MsgIcon, MsgButtons, const QString &) override
    {
        fail(QStringLiteral("the calculation showed a message: ") + QString(text).replace(QStringLiteral("\r\n"), " "));
    }
    void beep() override { fail(QStringLiteral("the calculation beeped")); }
    void refreshStatus() override {}
    void progress(int) override {}
    void yield() override {}
    std::optional<QString> askText(const QString &prompt, const QString &, const QString &) override
    {
        fail(QStringLiteral("the calculation asked: ") + prompt);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) fail(QStringLiteral("usage: kvl_gensamples <library file> <Samples folder>"));
    const QString library = QString::fromLocal8Bit(argv[1]), folder = QString::fromLocal8Bit(argv[2]);
    if (!QFileInfo(library).isFile()) fail(QStringLiteral("the element library is missing: ") + library);
    if (!QDir().mkpath(folder)) fail(QStringLiteral("cannot make the folder ") + folder);
    SetLibraryPath(library);
    // Examples the table no longer has would be offered by File / Open Example as if they were current.
    QStringList current_files;
    for (const SampleScenario &s : SampleScenarios())
        current_files << QString::fromLatin1(s.file);
    const QDir dir(folder);
    for (const QString &old : dir.entryList({QStringLiteral("*.kvd"), QStringLiteral("*.kvx")}, QDir::Files))
        if (!current_files.contains(old) && !QFile::remove(dir.filePath(old)))
            fail(QStringLiteral("cannot remove the old example ") + old);
    NoMessages services;
    InstallServices(&services);
    for (const SampleScenario &s : SampleScenarios()) {
        current = QString::fromLatin1(s.file);
        QString why;
        if (!BuildSample(s, s.noise, why)) fail(why);
        if (!WriteSample(s, folder, why)) fail(why);
    }
    InstallServices(nullptr);
    std::printf("kvl_gensamples: %d example data sets written to %s\n", int(SampleScenarios().size()),
                qPrintable(folder));
    return 0;
}
