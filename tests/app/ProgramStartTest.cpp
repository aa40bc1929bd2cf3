#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The program as built beside the test executables, started under the offscreen platform with a
// home and configuration folder of its own; it closes its window as soon as its event loop runs.
class ProgramStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../pelnovar2"));
        if (!QFileInfo(m_program).isExecutable())
            GTEST_SKIP() << "the program is not built";
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("home"));
        QDir(m_root.path()).mkpath(QStringLiteral("config"));
    }

    // Starts the program on the file (in the folder given, else the test's) and answers its exit code.
    int Run(const QString& file, const QString& workingDirectory = QString())
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingDirectory);
        process.start(m_program, {file, QStringLiteral("--test-quit"), QStringLiteral("--test-messages")});
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString FirstRecentFile() const
    {
        platform::Profile profile(
            m_root.filePath(QStringLiteral("config/TORVEL CORPORATION/ペルノバ２.ini")));
        return profile.GetProfileText("Recent File List", "File1");
    }

    // The shipped sample, copied under a name of the test's choosing.
    QString Document(const QString& name) const
    {
        const QString path = m_root.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../sample2010.pv1")),
            path));
        return path;
    }

    QTemporaryDir m_root;
    QString m_program;
};

TEST_F(ProgramStartTest, ADocumentNamedOnTheCommandLineIsRememberedFirstAfterQuitting)
{
    const QString first = Document(QStringLiteral("first.pv2"));
    const QString doc = Document(QStringLiteral("doc.pv2"));
    ASSERT_EQ(Run(first), 0);
    ASSERT_EQ(Run(doc), 0);
    EXPECT_EQ(FirstRecentFile(), doc);

    // A template is opened as a new document and not remembered.
    ASSERT_EQ(Run(Document(QStringLiteral("card.pvt"))), 0);
    EXPECT_EQ(FirstRecentFile(), doc);
}

// A name typed in a terminal is relative to the terminal's folder, not the program's.
TEST_F(ProgramStartTest, ARelativeNameOpensFromTheFolderTheProgramStartsIn)
{
    const QString doc = Document(QStringLiteral("doc.pv2"));
    ASSERT_EQ(Run(QStringLiteral("doc.pv2"), m_root.path()), 0);
    EXPECT_EQ(FirstRecentFile(), doc);
}

} // namespace
