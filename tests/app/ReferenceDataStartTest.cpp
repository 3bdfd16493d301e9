// The program starts whatever reference files are missing: a copy of the
// program in a folder of its own, with the reference files beside it except
// the one left out, runs through its splash (which loads the reference data)
// to the main window and ends normally. A broken copy in the per-user settings
// folder, which the search finds first, gives way to the copy beside the
// program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

const char *const kReferenceFiles[] = {"Unicode/UnicodeData.txt", "Unicode/Blocks.txt", "Unicode/Scripts.txt",
                                       "Unicode/ArabicShaping.txt", "vendor.dat", "glyphlist.dat",
                                       "glyphnameslegacy.dat"};

// Empty when the program started and ended normally, else what went wrong.
// aErrors receives its error output.
QString RunCopy(const QString &aProgram, QString *aErrors = nullptr, const QString &aConfigHome = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!aConfigHome.isEmpty())
        env.insert("XDG_CONFIG_HOME", aConfigHome);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANE_TEST_TRACE", "1");
    env.insert("VELTRANE_TEST_CLOSE_MAIN_WINDOW", "1");
    process.setProcessEnvironment(env);
    process.start(aProgram, {});
    if (!process.waitForFinished(180000)) { // a sanitizer build on a loaded machine starts slowly
        process.kill();
        return QStringLiteral("the program did not end");
    }
    const QString trace = QString::fromUtf8(process.readAllStandardError());
    if (aErrors)
        *aErrors = trace;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !trace.contains("splash: OK"))
        return QStringLiteral("exit %1: %2").arg(process.exitCode()).arg(trace);
    return QString();
}

} // namespace

TEST(ReferenceDataStart, ProgramStartsWithEachReferenceFileMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = QFileInfo(QStringLiteral(VELTRANE_EXECUTABLE)).absolutePath();
    const QString program = dir.filePath(QStringLiteral("veltrane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRANE_EXECUTABLE), program));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Unicode")));

    // None at all: only the copies built into the program serve.
    EXPECT_EQ(RunCopy(program), QString()) << "without any reference file";

    for (const char *file : kReferenceFiles)
        ASSERT_TRUE(QFile::copy(source + u'/' + QLatin1String(file), dir.filePath(QLatin1String(file)))) << file;
    for (const char *missing : {"Unicode/UnicodeData.txt", "Unicode/Blocks.txt", "Unicode/Scripts.txt", "vendor.dat"}) {
        const QString path = dir.filePath(QLatin1String(missing));
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".aside")));
        QString errors;
        EXPECT_EQ(RunCopy(program, &errors), QString()) << "without " << missing;
        // A file whose structure stays empty is named; the vendor list has
        // its built-in copy.
        const bool named = errors.contains(QStringLiteral("reference data not loaded")) && errors.contains(QLatin1String(missing));
        EXPECT_EQ(named, QByteArray(missing) != "vendor.dat") << missing << errors.toStdString();
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".aside"), path));
    }
}

TEST(ReferenceDataStart, BrokenPerUserCopiesGiveWayToTheShippedOnes)
{
    QTemporaryDir dir;
    QTemporaryDir config;
    ASSERT_TRUE(dir.isValid() && config.isValid());
    const QString source = QFileInfo(QStringLiteral(VELTRANE_EXECUTABLE)).absolutePath();
    const QString program = dir.filePath(QStringLiteral("veltrane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRANE_EXECUTABLE), program));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Unicode")));
    for (const char *file : kReferenceFiles)
        ASSERT_TRUE(QFile::copy(source + u'/' + QLatin1String(file), dir.filePath(QLatin1String(file)))) << file;

    // Empty, or bytes that hold no entry of the format.
    static const char kGarbage[] = "\x00\xFF;;;\n\xFE\xB6 garbage ;; >\n";
    const QByteArray garbage = QByteArray(kGarbage, sizeof kGarbage - 1).repeated(40);
    const QString settings = config.filePath(QStringLiteral("Karvello/Veltrane/15.0"));
    ASSERT_TRUE(QDir().mkpath(settings + QStringLiteral("/Unicode")));
    bool empty = true;
    for (const char *file : kReferenceFiles) {
        QFile broken(settings + u'/' + QLatin1String(file));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(empty ? QByteArray() : garbage);
        empty = !empty;
    }

    QString errors;
    ASSERT_EQ(RunCopy(program, &errors, config.path()), QString());
    // Each broken copy is named once with the shipped one that was read
    // instead; nothing is left empty or falls back to the built-in copy.
    const QStringList lines = errors.split(u'\n').filter(QStringLiteral("reference data not loaded"));
    EXPECT_EQ(lines.size(), int(std::size(kReferenceFiles))) << errors.toStdString();
    for (const char *file : kReferenceFiles) {
        const QString shipped = QFileInfo(dir.filePath(QLatin1String(file))).absoluteFilePath();
        const QString expected = QStringLiteral("(%1/%2): ").arg(settings, QLatin1String(file));
        const QStringList named = lines.filter(expected);
        ASSERT_EQ(named.size(), 1) << file << "\n" << errors.toStdString();
        EXPECT_TRUE(named.first().endsWith(QStringLiteral("; \"%1\" is read instead").arg(shipped)))
            << named.first().toStdString();
    }
}
